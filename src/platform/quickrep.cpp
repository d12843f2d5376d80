/*
 * Keeps a report as bands, one page each. The items live in a deque so their addresses stay fixed,
 * because the band lists and the name index hold raw pointers to them. Each generation resets
 * every item to its layout text and fill, then stamps SysData items with the current time, then
 * runs BeforePrint. It then paints each band on its own A4 page, scaling 96-dpi layout pixels to
 * the device's logical dpi. Labels marked FitToWidth shrink, wrap and elide to fit their width.
 * Export and preview both generate through the print preview module.
 */
#include "platform/quickrep.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "common/localformat.h"
#include "platform/printpreview.h"

namespace kavex {

namespace {

constexpr double kMmPerInch = 25.4;

// Line height of a text of that size, in layout pixels.
int TextHeight(double pointSize) {
  // Converts points to 96-dpi pixels and adds 30% leading, rounded up: 10 pt gives 10*96/72*1.3 =
  // 17.33, so 18.
  return static_cast<int>(std::ceil(pointSize * TQuickRep::kPixelsPerInch / 72.0 * 1.3));
}

// 190 mm at 96 dpi is 718.1, truncated to 718 pixels.
int BandWidthPx() { return static_cast<int>(TQuickRep::kBandWidthMm / kMmPerInch * TQuickRep::kPixelsPerInch); }

// Makes `font` smaller until `text` fits `width` (device pixels), down to the
// smallest fitting size; a text still too wide goes on in further lines, up
// to `maxLines`, and what still does not fit is cut with an ellipsis.
QStringList FitText(const QPainter& p, QFont& font, QString text, double width, int maxLines) {
  // Trailing blanks (padded names) print nothing and need no room.
  while (text.endsWith(QLatin1Char(' '))) text.chop(1);
  // Measured on the painter's device, so widths are in device pixels, the same unit as `width`.
  QFontMetricsF fm(font, p.device());
  // Shrinks in half-point steps, clamped at the minimum: 10 pt tries 9.5, 9.0 and so on, down to
  // at most 6.5.
  while (fm.horizontalAdvance(text) > width && font.pointSizeF() > TQuickRep::kMinFitPointSize) {
    font.setPointSizeF(std::max(TQuickRep::kMinFitPointSize, font.pointSizeF() - 0.5));
    fm = QFontMetricsF(font, p.device());
  }
  QStringList lines;
  // At most maxLines - 1 lines are broken off here, and the last line takes whatever remains; with
  // maxLines 1 the loop never runs. Because the cut starts at 1, each pass takes at least one
  // character, so the loop always advances.
  while (static_cast<int>(lines.size()) < maxLines - 1 && fm.horizontalAdvance(text) > width) {
    // The longest start that fits, broken at its last blank where it has one.
    qsizetype cut = 1;
    while (cut < text.size() && fm.horizontalAdvance(text.left(cut + 1)) <= width) ++cut;
    // The search covers one character past the fitting start, so a blank right after it is found
    // too. A blank at index 0 is ignored, since it would give an empty line.
    const qsizetype blank = text.left(cut + 1).lastIndexOf(QLatin1Char(' '));
    if (blank > 0) cut = blank;
    lines << text.left(cut);
    // Trimming removes the blank the line broke at, so the next line does not start with it.
    text = text.mid(cut).trimmed();
  }
  // The last line is elided only if it still does not fit.
  lines << (fm.horizontalAdvance(text) > width ? fm.elidedText(text, Qt::ElideRight, width) : text);
  return lines;
}

}  // namespace

TQuickRep::TQuickRep(QObject* parent) : QObject(parent) {}

int TQuickRep::BandWidthPixels() { return BandWidthPx(); }
TQuickRep::~TQuickRep() = default;

int TQuickRep::AddBand(const QString& name, double heightMm) {
  // The returned index is the band's position in bands_, which Add uses to index it.
  bands_.push_back(TQRBand{name, heightMm, {}});
  return static_cast<int>(bands_.size()) - 1;
}

// push_back on a deque keeps earlier elements' addresses valid, which the raw pointers in the
// bands and in byName_ need.
TQRItem& TQuickRep::Add(int band, TQRItem item) {
  items_.push_back(std::move(item));
  TQRItem* it = &items_.back();
  // `band` must be an index returned by AddBand; it is not range-checked here.
  bands_[static_cast<std::size_t>(band)].Items.push_back(it);
  // A repeated name replaces the index entry, so the lookup finds the newest item; both items stay
  // in their bands.
  byName_.insert(it->Name, it);
  return *it;
}

TQRItem& TQuickRep::AddLabel(int band, const QString& name, int x, int y, const QString& text, const TQRStyle& style,
                             int width) {
  TQRItem item;
  item.Name = name;
  item.ItemKind = TQRItem::Kind::Label;
  // Texts run to the band's right edge unless a width is given.
  item.Rect = QRect(x, y, width > 0 ? width : BandWidthPx() - x, TextHeight(style.PointSize));
  item.Style = style;
  // Setting both fields lets ResetToLayout bring this text back at each generation.
  item.Text = item.LayoutText = text;
  return Add(band, std::move(item));
}

TQRItem& TQuickRep::AddSysData(int band, const QString& name, int x, int y, int width, const TQRStyle& style) {
  TQRItem item;
  item.Name = name;
  item.ItemKind = TQRItem::Kind::SysData;
  item.Rect = QRect(x, y, width, TextHeight(style.PointSize));
  item.Align = Qt::AlignRight;
  item.Style = style;
  return Add(band, std::move(item));
}

TQRItem& TQuickRep::AddShape(int band, const QString& name, const QRect& rect, const QColor& fill) {
  TQRItem item;
  item.Name = name;
  item.ItemKind = TQRItem::Kind::Shape;
  item.Rect = rect;
  item.Fill = item.LayoutFill = fill;
  return Add(band, std::move(item));
}

TQRItem& TQuickRep::AddVerticalText(int band, const QString& name, const QRect& rect, const QString& text,
                                    const TQRStyle& style) {
  TQRItem item;
  item.Name = name;
  item.ItemKind = TQRItem::Kind::VerticalText;
  item.Rect = rect;
  item.Style = style;
  item.Text = item.LayoutText = text;
  return Add(band, std::move(item));
}

TQRItem* TQuickRep::Item(const QString& name) { return byName_.value(name, nullptr); }
const TQRItem* TQuickRep::Item(const QString& name) const { return byName_.value(name, nullptr); }

TQRItem& TQuickRep::operator[](const QString& name) {
  TQRItem* it = Item(name);
  // In debug builds, a missing name stops the program with that name in the message.
  Q_ASSERT_X(it, "TQuickRep", qPrintable(name));
  return *it;
}

void TQuickRep::ResetToLayout() {
  for (TQRItem& it : items_) {
    it.Text = it.LayoutText;
    it.Fill = it.LayoutFill;
  }
}

void TQuickRep::Prepare() {
  ResetToLayout();
  // All SysData items get one shared timestamp, in the short format of LocalFormat.
  const QString now = LocalFormat.toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
  for (TQRItem& it : items_)
    if (it.ItemKind == TQRItem::Kind::SysData) it.Text = now;
  // BeforePrint runs last, so it can overwrite both the layout texts and the stamped time.
  if (BeforePrint) BeforePrint();
}

QFont TQuickRep::FontOf(const TQRStyle& style) const {
  QFont font(FontFamily);
  // Arial where the machine has it, else its metric twin.
  font.setFamilies({FontFamily, QStringLiteral("Liberation Sans")});
  font.setPointSizeF(style.PointSize);
  font.setBold(style.Bold);
  font.setUnderline(style.Underline);
  return font;
}

void TQuickRep::PaintBand(QPainter& p, int band, double scale) const {
  const TQRBand& b = bands_[static_cast<std::size_t>(band)];
  // Maps a layout rect to device units: a 10x20 rect at scale 1.25 becomes 12.5x25.
  const auto scaled = [scale](const QRect& r) {
    return QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale);
  };
  p.save();
  // Band height in layout pixels: 259.3 mm is 980 pixels.
  const double heightPx = b.HeightMm / kMmPerInch * kPixelsPerInch;
  p.fillRect(QRectF(0, 0, BandWidthPx() * scale, heightPx * scale), Qt::white);
  for (const TQRItem* it : b.Items) {
    const QRectF r = scaled(it->Rect);
    switch (it->ItemKind) {
      case TQRItem::Kind::Shape: {
        QPen pen(Qt::black);
        // The pen is one layout pixel wide in device units, and the rect shrinks by half a pen on
        // each side, so the outline stays inside Rect.
        pen.setWidthF(scale);
        p.setPen(pen);
        p.setBrush(it->Fill);
        const double half = scale / 2;
        p.drawRect(r.adjusted(half, half, -half, -half));
        break;
      }
      case TQRItem::Kind::VerticalText: {
        if (it->Text.isEmpty()) break;
        p.save();
        p.setFont(FontOf(it->Style));
        p.setPen(it->Style.Color);
        // After rotating -90 degrees about the bottom-left corner, x runs up the rect, so the
        // drawing rect swaps width and height.
        p.translate(r.left(), r.bottom());
        p.rotate(-90);
        p.drawText(QRectF(0, 0, r.height(), r.width()), Qt::AlignLeft | Qt::AlignVCenter, it->Text);
        p.restore();
        break;
      }
      case TQRItem::Kind::Label:
      case TQRItem::Kind::SysData: {
        if (it->Text.isEmpty()) break;
        QFont font = FontOf(it->Style);
        // Without FitToWidth, the text is one line at its style's size. A MaxLines below 1 counts
        // as 1.
        const QStringList lines =
            it->FitToWidth ? FitText(p, font, it->Text, r.width(), std::max(1, it->MaxLines)) : QStringList{it->Text};
        p.setFont(font);
        p.setPen(it->Style.Color);
        // Extra lines step down by the font's line spacing, below Rect; TextDontClip lets them be
        // drawn there.
        const double lineStep = QFontMetricsF(font, p.device()).lineSpacing();
        for (qsizetype i = 0; i < lines.size(); ++i)
          p.drawText(r.translated(0, lineStep * static_cast<double>(i)),
                     (it->Align | Qt::AlignTop).toInt() | Qt::TextSingleLine | Qt::TextDontClip, lines[i]);
        break;
      }
    }
  }
  p.restore();
}

bool TQuickRep::Paint(QPagedPaintDevice* device) const {
  device->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                    QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
  QPainter p;
  if (!p.begin(device)) return false;
  // The scale is the device's logical dpi over 96, so a device at 96 dpi gives 1 and one at 1200
  // dpi gives 12.5.
  const double scale = device->logicalDpiX() / kPixelsPerInch;
  for (std::size_t b = 0; b < bands_.size(); ++b) {
    // A new page starts before every band but the first, so n bands give n pages.
    if (b > 0) device->newPage();
    PaintBand(p, static_cast<int>(b), scale);
  }
  // The result of end() is returned, so a failure while finishing also counts as failed painting.
  return p.end();
}

bool TQuickRep::Generate(QPagedPaintDevice* device) {
  Prepare();
  return Paint(device);
}

bool TQuickRep::ExportToPdf(const QString& path, QString* error) {
  return WritePdfFile(
      path, ReportTitle, static_cast<int>(kPixelsPerInch),
      [this](QPagedPaintDevice* device) { return Generate(device); }, error);
}

void TQuickRep::Preview(QWidget* owner) {
  // The preview ignores the result of Generate, and each paint request regenerates the texts and
  // time. `this` is captured, so the report must outlive the preview window.
  ShowPrintPreview({ReportTitle, owner, [this](QPagedPaintDevice* device) { Generate(device); }});
}

}  // namespace kavex
