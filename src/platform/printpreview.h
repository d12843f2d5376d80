#pragma once
// The print preview of a report. The real implementation opens Qt's preview
// window (page zoomed to fit, printing from there); tests install a double
// that records the request and paints it where they like (a PDF), so nothing
// in a test waits for a person.
#include <QString>
#include <functional>

class QPagedPaintDevice;
class QWidget;

namespace kavex {

struct PrintPreviewRequest {
  QString title;
  // The window the preview belongs to: it closes with it.
  QWidget* owner = nullptr;
  // Generates the document on a printer or another paged device.
  std::function<void(QPagedPaintDevice*)> paint;
};

using PrintPreviewHandler = std::function<void(const PrintPreviewRequest&)>;

// Opens the preview as a window of its own and returns without waiting.
void ShowPrintPreview(const PrintPreviewRequest& request);

// Replaces the preview (tests). An empty handler restores the real one.
void SetPrintPreviewHandler(PrintPreviewHandler handler);

// Generates the document into a PDF file. It is drawn into memory first and
// the file is replaced only when all of it was written: a failed write (a
// full disk) leaves the old file as it was, and `error` says why. The
// preview's print to a PDF file goes this way too (and names the file and
// the reason in a message when it fails).
bool WritePdfFile(const QString& path, const QString& title, int resolution,
                  const std::function<bool(QPagedPaintDevice*)>& paint, QString* error = nullptr);

}  // namespace kavex
