#include "platform/slscope.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace kavex {

int TSLScope::RepaintIntervalMs = 100;

namespace {
constexpr int kLeft = 56, kRight = 12, kTop = 24, kBottom = 36;
constexpr int kTicks = 10;
constexpr int kGrab = 4;  // pixels around a cursor that take it

QString TickText(double v) { return QString::number(v, 'g', 6); }
}  // namespace

TSLScope::TSLScope(QWidget* parent) : QWidget(parent), channels_(kChannels) {
  setMouseTracking(true);
  setMinimumSize(320, 200);
  setAutoFillBackground(false);
  repaint_.setSingleShot(true);
  connect(&repaint_, &QTimer::timeout, this, [this] { update(); });
}

void TSLScope::SetChannel(int channel, const QString& name, const QColor& color) {
  if (channel < 0 || channel >= kChannels) return;
  channels_[std::size_t(channel)].name = name;
  channels_[std::size_t(channel)].color = color;
}

void TSLScope::Changed() {
  if (!repaint_.isActive()) repaint_.start(RepaintIntervalMs);
}

void TSLScope::AddPoint(int channel, double x, double y) {
  const QPointF p(x, y);
  AddPoints(channel, std::span(&p, 1));
}

void TSLScope::AddPoints(int channel, std::span<const QPointF> points) {
  if (channel < 0 || channel >= kChannels || points.empty()) return;
  Channel& c = channels_[std::size_t(channel)];
  const std::size_t max = std::size_t(kMaxPoints);
  if (points.size() > max) points = points.subspan(points.size() - max);
  if (c.points.size() + points.size() > max) {
    // The oldest points give way, a tenth more than needed, so this is seldom.
    const std::size_t drop = std::min(c.points.size(), c.points.size() + points.size() - max + max / 10);
    c.points.erase(c.points.begin(), c.points.begin() + std::ptrdiff_t(drop));
    RecomputeY(c);
  }
  for (const QPointF& p : points) {
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) continue;
    if (c.points.empty()) {
      c.yMin = c.yMax = p.y();
    } else {
      if (p.x() < c.points.back().x()) c.sorted = false;
      c.yMin = std::min(c.yMin, p.y());
      c.yMax = std::max(c.yMax, p.y());
    }
    c.points.push_back(p);
  }
  Changed();
}

void TSLScope::RecomputeY(Channel& c) {
  c.sorted = true;
  if (c.points.empty()) return;
  c.yMin = c.yMax = c.points.front().y();
  for (std::size_t i = 0; i < c.points.size(); ++i) {
    c.yMin = std::min(c.yMin, c.points[i].y());
    c.yMax = std::max(c.yMax, c.points[i].y());
    if (i > 0 && c.points[i].x() < c.points[i - 1].x()) c.sorted = false;
  }
}

void TSLScope::ClearChannel(int channel) {
  if (channel < 0 || channel >= kChannels) return;
  Channel& c = channels_[std::size_t(channel)];
  c.points.clear();
  c.points.shrink_to_fit();
  c.sorted = true;
  update();
}

void TSLScope::ClearAll() {
  for (int k = 0; k < kChannels; ++k) ClearChannel(k);
}

int TSLScope::PointCount(int channel) const {
  return channel >= 0 && channel < kChannels ? int(channels_[std::size_t(channel)].points.size()) : 0;
}

QPointF TSLScope::Point(int channel, int index) const { return channels_[std::size_t(channel)].points[std::size_t(index)]; }

QColor TSLScope::ChannelColor(int channel) const { return channels_[std::size_t(channel)].color; }

void TSLScope::SetXRange(double min, double max) {
  xMin_ = min;
  xMax_ = max;
  update();
}

void TSLScope::SetYRange(double min, double max) {
  yDefaultMin_ = min;
  yDefaultMax_ = max;
  update();
}

double TSLScope::YMin() const {
  double v = std::numeric_limits<double>::infinity();
  for (const Channel& c : channels_)
    if (!c.points.empty()) v = std::min(v, c.yMin);
  return std::isfinite(v) ? v : yDefaultMin_;
}

double TSLScope::YMax() const {
  double v = -std::numeric_limits<double>::infinity();
  for (const Channel& c : channels_)
    if (!c.points.empty()) v = std::max(v, c.yMax);
  return std::isfinite(v) ? v : yDefaultMax_;
}

void TSLScope::SetTitle(const QString& title) {
  title_ = title;
  update();
}

void TSLScope::SetAxisLabels(const QString& x, const QString& y) {
  xLabel_ = x;
  yLabel_ = y;
  update();
}

int TSLScope::AddCursor(const QString& name, const QColor& color, double x) {
  cursors_.push_back({name, color, x});
  update();
  return int(cursors_.size()) - 1;
}

double TSLScope::CursorX(int cursor) const { return cursors_[std::size_t(cursor)].x; }

void TSLScope::SetCursorX(int cursor, double x) {
  if (cursor < 0 || cursor >= CursorCount()) return;
  cursors_[std::size_t(cursor)].x = x;
  update();
  emit cursorPositionChanged(cursor, x);
}

QRect TSLScope::PlotRect() const {
  return QRect(kLeft, kTop, std::max(1, width() - kLeft - kRight), std::max(1, height() - kTop - kBottom));
}

std::optional<QPointF> TSLScope::PixelToAxis(const QPoint& pos) const {
  const QRect plot = PlotRect();
  if (!plot.contains(pos)) return std::nullopt;
  const double fx = double(pos.x() - plot.left()) / std::max(1, plot.width() - 1);
  const double fy = double(plot.bottom() - pos.y()) / std::max(1, plot.height() - 1);
  const double ymin = YMin(), ymax = YMax();
  return QPointF(xMin_ + fx * (xMax_ - xMin_), ymin + fy * (ymax - ymin));
}

int TSLScope::XToPixel(double x) const {
  const QRect plot = PlotRect();
  const double span = xMax_ - xMin_;
  if (!(span > 0)) return plot.left();
  const double f = (x - xMin_) / span;
  return plot.left() + int(std::lround(std::clamp(f, -1.0, 2.0) * (plot.width() - 1)));
}

double TSLScope::AxisToY(double y, const QRect& plot) const {
  double ymin = YMin(), ymax = YMax();
  if (!(ymax > ymin)) {
    ymin -= 1;
    ymax += 1;
  }
  return plot.bottom() - (y - ymin) / (ymax - ymin) * (plot.height() - 1);
}

void TSLScope::DrawChannel(QPainter& p, const Channel& c, const QRect& plot) const {
  if (c.points.empty()) return;
  const double span = xMax_ - xMin_;
  if (!(span > 0)) return;
  auto first = c.points.begin(), last = c.points.end();
  if (c.sorted) {
    // Only the points in view, and one on each side so lines reach the edge.
    first = std::lower_bound(c.points.begin(), c.points.end(), xMin_,
                             [](const QPointF& a, double x) { return a.x() < x; });
    last = std::upper_bound(first, c.points.end(), xMax_, [](double x, const QPointF& a) { return x < a.x(); });
    if (first != c.points.begin()) --first;
    if (last != c.points.end()) ++last;
  }
  const int w = plot.width();
  struct Column {
    double first = 0, last = 0, min = 0, max = 0;
    bool used = false;
  };
  std::vector<Column> cols(std::size_t(w) + 2);
  const double scale = (w - 1) / span;
  // Columns -1 and w hold the points just outside the view.
  for (auto it = first; it != last; ++it) {
    const double fx = (it->x() - xMin_) * scale;
    const int col = fx < 0 ? -1 : fx > w - 1 ? w : int(fx);
    Column& k = cols[std::size_t(col + 1)];
    const double y = it->y();
    if (!k.used) {
      k = {y, y, y, y, true};
    } else {
      k.last = y;
      k.min = std::min(k.min, y);
      k.max = std::max(k.max, y);
    }
  }
  p.setPen(QPen(c.color, 1));
  bool have = false;
  QPointF prev;
  for (int i = 0; i < w + 2; ++i) {
    const Column& k = cols[std::size_t(i)];
    if (!k.used) continue;
    const double x = plot.left() + (i - 1);
    const QPointF start(x, AxisToY(k.first, plot));
    if (have) p.drawLine(prev, start);
    if (k.max > k.min) p.drawLine(QPointF(x, AxisToY(k.min, plot)), QPointF(x, AxisToY(k.max, plot)));
    prev = QPointF(x, AxisToY(k.last, plot));
    have = true;
  }
}

void TSLScope::paintEvent(QPaintEvent*) {
  ++paints_;
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0));
  const QRect plot = PlotRect();
  p.setPen(QColor(96, 96, 96));
  p.drawRect(plot.adjusted(0, 0, -1, -1));
  p.setPen(QColor(220, 220, 220));
  p.drawText(QRect(0, 0, width(), kTop), Qt::AlignCenter, title_);
  const double ymin = YMin(), ymax = YMax();
  for (int t = 0; t <= kTicks; ++t) {
    const double f = double(t) / kTicks;
    const int x = plot.left() + int(f * (plot.width() - 1));
    const int y = plot.bottom() - int(f * (plot.height() - 1));
    p.setPen(QColor(48, 48, 48));
    p.drawLine(x, plot.top(), x, plot.bottom());
    p.drawLine(plot.left(), y, plot.right(), y);
    p.setPen(QColor(200, 200, 200));
    p.drawLine(x, plot.bottom(), x, plot.bottom() + 4);
    p.drawLine(plot.left() - 4, y, plot.left(), y);
    if (t % 2 == 0) {
      p.drawText(QRect(x - 30, plot.bottom() + 4, 60, 14), Qt::AlignCenter, TickText(xMin_ + f * (xMax_ - xMin_)));
      p.drawText(QRect(0, y - 7, kLeft - 6, 14), Qt::AlignRight | Qt::AlignVCenter,
                 TickText(ymin + f * (ymax - ymin)));
    }
  }
  p.drawText(QRect(plot.left(), height() - 16, plot.width(), 16), Qt::AlignCenter, xLabel_);
  p.save();
  p.translate(10, plot.center().y());
  p.rotate(-90);
  p.drawText(QRect(-plot.height() / 2, -8, plot.height(), 16), Qt::AlignCenter, yLabel_);
  p.restore();
  p.setClipRect(plot);
  for (const Channel& c : channels_) DrawChannel(p, c, plot);
  for (const Cursor& c : cursors_) {
    const int x = XToPixel(c.x);
    p.setPen(QPen(c.color, 1, Qt::DashLine));
    p.drawLine(x, plot.top(), x, plot.bottom());
  }
}

void TSLScope::mousePressEvent(QMouseEvent* event) {
  dragging_ = -1;
  if (event->button() == Qt::LeftButton) {
    const int px = event->position().toPoint().x();
    int best = kGrab + 1;
    for (int i = 0; i < CursorCount(); ++i) {
      const int d = std::abs(XToPixel(cursors_[std::size_t(i)].x) - px);
      if (d < best) {
        best = d;
        dragging_ = i;
      }
    }
  }
  QWidget::mousePressEvent(event);
}

void TSLScope::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (dragging_ >= 0 && (event->buttons() & Qt::LeftButton)) {
    const QRect plot = PlotRect();
    const QPoint inside(std::clamp(pos.x(), plot.left(), plot.right()), plot.center().y());
    if (const auto a = PixelToAxis(inside)) SetCursorX(dragging_, a->x());
  }
  emit mouseMoved(pos);
  QWidget::mouseMoveEvent(event);
}

void TSLScope::mouseReleaseEvent(QMouseEvent* event) {
  dragging_ = -1;
  QWidget::mouseReleaseEvent(event);
}

}  // namespace kavex
