/*
 * Sends a report to a handler installed by tests, or to a non-modal Qt print preview that deletes
 * itself when closed. A PDF file is made in memory first and handed to WriteRecordFile only when
 * painting succeeded. When the user prints from the preview to a PDF file, the preview's own PDF
 * output is bypassed and the document is written through that same buffered path instead.
 */
#include "platform/printpreview.h"

#include <QBuffer>
#include <QPaintEngine>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <cstdint>
#include <span>

#include "common/filemessage.h"
#include "common/recordfile.h"
#include "platform/msgbox.h"

namespace kavex {
namespace {
// A function-local static that is created on first use; while it is empty, the real preview is
// shown.
PrintPreviewHandler& printPreviewHandler() {
  static PrintPreviewHandler h;
  return h;
}

// A print into a PDF file (not the preview's own drawing, not a printer).
bool PrintsToPdfFile(QPrinter* printer) {
  // paintEngine() may return null, so it is tested before its type is read.
  return printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty() &&
         printer->paintEngine() && printer->paintEngine()->type() == QPaintEngine::Pdf;
}
}  // namespace

bool WritePdfFile(const QString& path, const QString& title, int resolution,
                  const std::function<bool(QPagedPaintDevice*)>& paint, QString* error) {
  QByteArray pdf;
  QBuffer buffer(&pdf);
  buffer.open(QIODevice::WriteOnly);
  bool painted = false;
  {
    // The writer lives only inside this block, so it is gone before the bytes in `pdf` are handed
    // on.
    QPdfWriter writer(&buffer);
    writer.setResolution(resolution);
    writer.setTitle(title);
    writer.setCreator(title);
    painted = paint(&writer);
  }
  // When painting failed, nothing is written and a file already at `path` stays as it was.
  if (!painted) {
    if (error) *error = OwnText("das Dokument konnte nicht erzeugt werden", "the document could not be made");
    return false;
  }
  // The buffer's bytes go out as a byte span; a failed write is reported through `error`.
  return WriteRecordFile(
      path, std::span(reinterpret_cast<const std::uint8_t*>(pdf.constData()), std::size_t(pdf.size())), error);
}

void ShowPrintPreview(const PrintPreviewRequest& request) {
  if (printPreviewHandler()) {
    printPreviewHandler()(request);
    return;
  }
  // A normal window, not modal: the preview stays open beside the program.
  auto* dialog = new QPrintPreviewDialog(request.owner);
  // Nothing else keeps the pointer, so the dialog frees itself when it closes.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::NonModal);
  dialog->setWindowTitle(request.title);
  dialog->printer()->setDocName(request.title);
  dialog->printer()->setCopyCount(1);
  // A copy of the paint function is held by the lambda, so the preview's later paint requests do
  // not depend on `request` still being alive.
  const auto paint = request.paint;
  QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [paint](QPrinter* printer) {
    if (!PrintsToPdfFile(printer)) {
      paint(printer);
      return;
    }
    const QString path = printer->outputFileName();
    QString error;
    // The request's paint function reports nothing, so the wrapper always counts as painted; only
    // a failed file write leads to the message.
    if (!WritePdfFile(
            path, printer->docName(), printer->resolution(),
            [&paint](QPagedPaintDevice* device) {
              paint(device);
              return true;
            },
            &error))
      MessageBox(FileMessage(OwnText("Fehler beim Schreiben der Datei !!", "Error writing file !!"), path, error),
                 OwnText("Fehler !", "Error !"), MB_ICONEXCLAMATION);
  });
  // Zooms so that a whole page fits the view. If the dialog has no such child widget, this step is
  // skipped.
  if (auto* view = dialog->findChild<QPrintPreviewWidget*>()) view->fitInView();
  dialog->show();
}

void SetPrintPreviewHandler(PrintPreviewHandler h) { printPreviewHandler() = std::move(h); }

}  // namespace kavex
