#include "platform/printpreview.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

namespace kavex {
namespace {
PrintPreviewHandler& printPreviewHandler() {
  static PrintPreviewHandler h;
  return h;
}
}  // namespace

void ShowPrintPreview(const PrintPreviewRequest& request) {
  if (printPreviewHandler()) {
    printPreviewHandler()(request);
    return;
  }
  // A normal window, not modal: the preview stays open beside the program.
  auto* dialog = new QPrintPreviewDialog(request.owner);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::NonModal);
  dialog->setWindowTitle(request.title);
  dialog->printer()->setDocName(request.title);
  dialog->printer()->setCopyCount(1);
  const auto paint = request.paint;
  QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                   [paint](QPrinter* printer) { paint(printer); });
  if (auto* view = dialog->findChild<QPrintPreviewWidget*>()) view->fitInView();
  dialog->show();
}

void SetPrintPreviewHandler(PrintPreviewHandler h) { printPreviewHandler() = std::move(h); }

}  // namespace kavex
