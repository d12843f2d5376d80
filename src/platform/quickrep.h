#pragma once
// A small banded report engine: pages of named items at fixed positions,
// painted with QPainter on a printer, a PDF writer or an image.
//
// Positions and sizes are pixels at 96 per inch, measured from the band's
// top left corner; each band prints on a page of its own, inside the page
// margins. Every item keeps its layout text and colour; Generate first
// resets every item to its layout, then runs BeforePrint (which writes the
// fields), then paints.
//
//   TQuickRep rep(parent);
//   rep.setObjectName("QuickRep1");
//   int page = rep.AddBand("DetailBand1", 259.3);
//   rep.AddLabel(page, "QRLabel3", 264, 8, "Kavex Settings", {14, true, true, Qt::blue});
//   rep.BeforePrint = [&] { rep["QRLabel4"].Text = ...; };
//   rep.ExportToPdf("settings.pdf");
#include <QColor>
#include <QFont>
#include <QHash>
#include <QObject>
#include <QRect>
#include <QString>
#include <deque>
#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QImage;
class QWidget;

namespace kavex {

// Font and colour of a text item; the family is the report's base font.
struct TQRStyle {
  double PointSize = 10;
  bool Bold = false;
  bool Underline = false;
  QColor Color = Qt::black;
};

struct TQRItem {
  enum class Kind {
    Label,         // text, left-aligned unless said otherwise
    SysData,       // date and time of the generation
    Shape,         // rectangle filled with Fill, black outline
    VerticalText,  // text written bottom to top inside Rect
  };
  QString Name;
  Kind ItemKind = Kind::Label;
  QRect Rect;  // pixels at 96 dpi within the band
  Qt::Alignment Align = Qt::AlignLeft;
  TQRStyle Style;
  QString Text;        // what prints
  QString LayoutText;  // what prints where the generation wrote nothing
  // A text that is wider than Rect is printed smaller (down to
  // TQuickRep::kMinFitPointSize) and, if still too wide, cut with an
  // ellipsis, so that it never runs into the next column.
  bool FitToWidth = false;
  // With FitToWidth: a text too wide for one line at the least size takes
  // this many lines (below Rect, in room the layout leaves free).
  int MaxLines = 1;
  QColor Fill;  // shapes
  QColor LayoutFill;
};

struct TQRBand {
  QString Name;
  double HeightMm = 0;
  std::vector<TQRItem*> Items;
};

class TQuickRep : public QObject {
  Q_OBJECT
 public:
  explicit TQuickRep(QObject* parent = nullptr);
  ~TQuickRep() override;

  // Page: A4 portrait with these margins on all four sides.
  static constexpr double kMarginMm = 10;
  static constexpr double kBandWidthMm = 190;
  static constexpr double kPixelsPerInch = 96;
  // The smallest size a text that must fit its cell is printed in.
  static constexpr double kMinFitPointSize = 6.5;
  // The width of a band (the page inside its margins) in layout pixels.
  static int BandWidthPixels();

  QString ReportTitle;
  QString FontFamily = QStringLiteral("Arial");
  double FontSize = 10;

  // Runs at every generation, after the reset to the layout texts.
  std::function<void()> BeforePrint;

  // A band of its own page; returns its index.
  int AddBand(const QString& name, double heightMm);
  const std::vector<TQRBand>& Bands() const { return bands_; }

  // A text item whose text is its layout text.
  TQRItem& AddLabel(int band, const QString& name, int x, int y, const QString& text, const TQRStyle& style = {},
                    int width = 0);
  TQRItem& AddSysData(int band, const QString& name, int x, int y, int width, const TQRStyle& style = {});
  TQRItem& AddShape(int band, const QString& name, const QRect& rect, const QColor& fill);
  TQRItem& AddVerticalText(int band, const QString& name, const QRect& rect, const QString& text,
                           const TQRStyle& style = {});

  // The item of that name, or nullptr.
  TQRItem* Item(const QString& name);
  const TQRItem* Item(const QString& name) const;
  // The item of that name; the name must exist.
  TQRItem& operator[](const QString& name);

  // Every item back to its layout text and colour.
  void ResetToLayout();
  // Reset, date of generation, BeforePrint: the content of the pages.
  void Prepare();
  // Paints the prepared pages, one band a page, A4 with the margins. False
  // when the device could not be painted on.
  bool Paint(QPagedPaintDevice* device) const;
  // Prepare, then Paint: one generation.
  bool Generate(QPagedPaintDevice* device);
  // Paints band `band` (prepared) with its top left corner at (0, 0),
  // `scale` device pixels to a layout pixel.
  void PaintBand(QPainter& painter, int band, double scale) const;
  // One generation into a PDF file (A4, 96 dpi); the file is replaced only
  // when the whole document was written. False (`error` says why) when it
  // could not be written.
  bool ExportToPdf(const QString& path, QString* error = nullptr);
  // Opens the preview window of the report (generation on demand); printing
  // starts from there.
  void Preview(QWidget* owner);

 private:
  std::vector<TQRBand> bands_;
  std::deque<TQRItem> items_;
  QHash<QString, TQRItem*> byName_;
  TQRItem& Add(int band, TQRItem item);
  QFont FontOf(const TQRStyle& style) const;
};

}  // namespace kavex
