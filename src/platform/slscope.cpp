/*
 * Stores plotted points compactly and draws each channel as min/max strokes per pixel column.
 * AddPoints caps a channel, then AddOne places each point in the shared time column, reusing the
 * last entry when another channel already put that x there, and records runs that map point
 * indices to time indices. Each addition queues a dirty rectangle through Changed, and the
 * single-shot timer later turns the queued area into one update. paintEvent records the y range it
 * drew, so the timer can tell when the whole widget must repaint. Dropping old points renumbers
 * the runs, rescans the y limits, and then frees time entries that no channel still uses.
 */
#include "platform/slscope.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/localformat.h"

namespace kavex {

// Not const, so it can be changed at run time; Changed reads it each time it starts the timer.
int TSLScope::RepaintIntervalMs = 100;

namespace {
// The left margin holds the y tick texts (drawn kLeft − 6 wide), the bottom one the x tick texts
// under the marks and the x label in its last 16 pixels, and the top one the title.
constexpr int kLeft = 64, kRight = 16, kTop = 24, kBottom = 36;
constexpr int kGrab = 4;  // pixels around a cursor that take it
// Room per tick text: about one tick per 90 pixels across, 40 up.
constexpr int kXTickSpacing = 90, kYTickSpacing = 40;
}  // namespace

// ---- compact storage ----------------------------------------------------------------------

template <class T>
void TSLScope::Chunked<T>::push_back(const T& v) {
  // Slot counted from the first chunk. It grows by one per call, so at most one new chunk is
  // needed: with head_ 100 and size_ 16284, at is 16384, which is chunk 1, slot 0.
  const std::size_t at = head_ + size_;
  if (at / kChunk >= chunks_.size()) chunks_.push_back(std::make_unique_for_overwrite<T[]>(kChunk));
  chunks_[at / kChunk][at % kChunk] = v;
  ++size_;
}

template <class T>
void TSLScope::Chunked<T>::pop_front(std::size_t n) {
  // Only the head offset moves, and a chunk is freed once head_ passes all its slots: head_ 16000
  // and n 500 give 16500, so the first chunk goes and head_ becomes 116. Emptying the array frees
  // the partly used chunk too.
  n = std::min(n, size_);
  head_ += n;
  size_ -= n;
  while (head_ >= kChunk && !chunks_.empty()) {
    chunks_.pop_front();
    head_ -= kChunk;
  }
  if (size_ == 0) clear();
}

// Six empty channels exist from the start. Mouse tracking lets mouseMoved fire with no button
// held; auto-fill is off because paintEvent fills its update area itself.
TSLScope::TSLScope(QWidget* parent) : QWidget(parent), channels_(kChannels) {
  setMouseTracking(true);
  setMinimumSize(320, 200);
  setAutoFillBackground(false);
  // Changed starts the timer only when it is idle, so all changes within one interval merge into
  // one repaint.
  repaint_.setSingleShot(true);
  connect(&repaint_, &QTimer::timeout, this, [this] {
    const auto [ymin, ymax] = DrawnY();
    // A new y range moves every trace and the axis texts.
    if (ymin != paintedYMin_ || ymax != paintedYMax_) update();
    else if (!dirty_.isEmpty()) update(dirty_);
    // Cleared either way, since a whole-widget update covers the dirty area too.
    dirty_ = QRect();
  });
}

void TSLScope::SetChannel(int channel, const QString& name, const QColor& color) {
  if (channel < 0 || channel >= kChannels) return;
  channels_[std::size_t(channel)].name = name;
  channels_[std::size_t(channel)].color = color;
}

// A null QRect leaves dirty_ unchanged but still starts the timer, so an addition outside the view
// still gets its y range check.
void TSLScope::Changed(const QRect& region) {
  dirty_ |= region;
  if (!repaint_.isActive()) repaint_.start(RepaintIntervalMs);
}

void TSLScope::AddPoint(int channel, double x, double y) {
  const QPointF p(x, y);
  AddPoints(channel, std::span(&p, 1));
}

// Needs a non-empty channel, i below its size, and a first run starting at point 0, so the
// decremented iterator is valid. With runs {0,10} and {5,40}, i 7 maps to 40 + 2 = 42.
std::int64_t TSLScope::TimeIndex(const Channel& c, std::int64_t i) const {
  // The run that holds point i: the last one that starts at or before it.
  auto run =
      std::upper_bound(c.runs.begin(), c.runs.end(), i, [](std::int64_t k, const Run& r) { return k < r.first; });
  --run;
  return run->start + (i - run->first);
}

void TSLScope::AddOne(Channel& c, double x, double y) {
  const std::int64_t end = times_.empty() ? timeBase_ : timeBase_ + std::int64_t(times_.size());
  // Where the channel's last point stands in the time column (one past it).
  const std::int64_t next = c.runs.empty() ? -1 : c.runs.back().start + (std::int64_t(c.size()) - c.runs.back().first);
  std::int64_t index;
  // Sharing needs x equal to the column's last entry and this channel not yet on that entry. If A
  // adds x 1 to an empty column it takes index 0; B adding x 1 reuses 0; A adding x 1 again gets
  // entry 1.
  if (!times_.empty() && times_.back() == x && next <= end - 1) {
    // Another channel put this x last: the point shares it.
    index = end - 1;
  } else {
    times_.push_back(x);
    index = end;
  }
  // A new run starts only where the point does not directly follow the channel's previous one in
  // the column, so a channel logged at every shared x keeps one run.
  if (next != index) c.runs.push_back({std::int64_t(c.size()), index});
  // Checked before the push, so index size − 1 is still the previous point.
  if (c.size() > 0 && x < X(c, std::int64_t(c.size()) - 1)) c.sorted = false;
  // Limits come from the float-rounded value, matching what RecomputeY would find.
  const float stored = float(y);
  if (c.ys.empty()) {
    c.yMin = c.yMax = stored;
  } else {
    c.yMin = std::min(c.yMin, double(stored));
    c.yMax = std::max(c.yMax, double(stored));
  }
  c.ys.push_back(stored);
}

void TSLScope::AddPoints(int channel, std::span<const QPointF> points) {
  if (channel < 0 || channel >= kChannels || points.empty()) return;
  Channel& c = channels_[std::size_t(channel)];
  const std::size_t max = std::size_t(kMaxPoints);
  // An oversized batch keeps only its newest kMaxPoints points.
  if (points.size() > max) points = points.subspan(points.size() - max);
  bool dropped = false;
  if (c.size() + points.size() > max) {
    // The oldest points give way, a tenth more than needed, so this is seldom.
    DropOldest(c, std::min(c.size(), c.size() + points.size() - max + max / 10));
    dropped = true;
  }
  // Starts inverted, so lo > hi when nothing was added.
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  // The line from the channel's last point to the new ones changes too.
  if (c.size() > 0) lo = hi = X(c, std::int64_t(c.size()) - 1);
  for (const QPointF& p : points) {
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) continue;
    AddOne(c, p.x(), p.y());
    lo = std::min(lo, p.x());
    hi = std::max(hi, p.x());
  }
  // Dropping shifts the whole trace, so everything repaints, after freeing the times only older
  // points used.
  if (dropped) {
    DropUnusedTimes();
    Changed(rect());
  } else if (lo <= hi && hi >= xMin_ && lo <= xMax_) {
    const QRect plot = PlotRect();
    // The strip spans the changed x values within view, 2 pixels wider each side for line width
    // and rounding, over the full plot height.
    const int left = XToPixel(std::max(lo, xMin_)), right = XToPixel(std::min(hi, xMax_));
    Changed(QRect(QPoint(left - 2, plot.top()), QPoint(right + 2, plot.bottom())));
  } else {
    // Out of view; only the y range may have changed.
    Changed(QRect());
  }
}

// Leaves the time column alone; callers free times afterwards with DropUnusedTimes.
void TSLScope::DropOldest(Channel& c, std::size_t n) {
  n = std::min(n, c.size());
  if (n == 0) return;
  c.ys.pop_front(n);
  // The runs renumbered from the first point kept.
  const std::int64_t cut = std::int64_t(n);
  std::vector<Run> kept;
  for (std::size_t k = 0; k < c.runs.size(); ++k) {
    // A run ends where the next begins; the last one ends at the old count, which is c.size() + n
    // because the ys are already popped.
    const std::int64_t end = k + 1 < c.runs.size() ? c.runs[k + 1].first : std::int64_t(c.size() + n);
    if (end <= cut) continue;
    // With runs {0,0} and {100,250} and a cut of 150, the first run ends at 100 and goes, while
    // the second loses 50 points and becomes {0,300}.
    const std::int64_t skip = std::max<std::int64_t>(0, cut - c.runs[k].first);
    kept.push_back({c.runs[k].first + skip - cut, c.runs[k].start + skip});
  }
  c.runs = std::move(kept);
  // The dropped points may have held a limit, and what remains may now be sorted.
  RecomputeY(c);
}

void TSLScope::DropUnusedTimes() {
  // Times before the first one that a channel still uses are dropped.
  std::int64_t first = timeBase_ + std::int64_t(times_.size());
  // A channel's front run has its lowest time index, since points only take the column's last
  // entry or a new one.
  for (const Channel& c : channels_)
    if (!c.runs.empty()) first = std::min(first, c.runs.front().start);
  const std::int64_t n = first - timeBase_;
  if (n <= 0) return;
  times_.pop_front(std::size_t(n));
  timeBase_ = first;
  // With no times left, the numbering restarts at 0.
  if (times_.empty()) timeBase_ = 0;
}

// Each X call searches the runs, so the order check costs about n log(runs).
void TSLScope::RecomputeY(Channel& c) {
  c.sorted = true;
  if (c.ys.empty()) {
    // An empty channel keeps no runs, so the next point opens one at point 0.
    c.runs.clear();
    return;
  }
  c.yMin = c.yMax = c.ys[0];
  for (std::size_t i = 0; i < c.ys.size(); ++i) {
    c.yMin = std::min(c.yMin, double(c.ys[i]));
    c.yMax = std::max(c.yMax, double(c.ys[i]));
  }
  double prev = X(c, 0);
  for (std::int64_t i = 1; i < std::int64_t(c.size()); ++i) {
    const double x = X(c, i);
    if (x < prev) {
      c.sorted = false;
      break;
    }
    prev = x;
  }
}

// Repaints at once, not through the timer. yMin and yMax keep old values, which YMin and YMax skip
// for empty channels.
void TSLScope::ClearChannel(int channel) {
  if (channel < 0 || channel >= kChannels) return;
  Channel& c = channels_[std::size_t(channel)];
  c.ys.clear();
  c.runs.clear();
  c.runs.shrink_to_fit();
  c.sorted = true;
  DropUnusedTimes();
  update();
}

void TSLScope::ClearAll() {
  for (int k = 0; k < kChannels; ++k) ClearChannel(k);
  if (!spans_.empty()) {
    spans_.clear();
    update();
  }
}

void TSLScope::AddSpan(double from, double to) {
  // The negated test rejects reversed spans and NaN bounds. Only the last span can absorb one:
  // with (0,5) stored, (5,8) widens it to (0,8), while (9,10) adds a new span.
  if (!(from <= to)) return;
  // Spans that follow on each other (a converter that stopped answering)
  // are one.
  if (!spans_.empty() && from >= spans_.back().first && from <= spans_.back().second + 1e-9)
    spans_.back().second = std::max(spans_.back().second, to);
  else spans_.emplace_back(from, to);
  // A span shades the full plot height, so the plot area is queued, throttled like new points.
  Changed(PlotRect());
}

int TSLScope::PointCount(int channel) const {
  return channel >= 0 && channel < kChannels ? int(channels_[std::size_t(channel)].size()) : 0;
}

// No range check: the channel and index must be valid.
QPointF TSLScope::Point(int channel, int index) const {
  const Channel& c = channels_[std::size_t(channel)];
  return QPointF(X(c, index), c.ys[std::size_t(index)]);
}

// Counts whole allocated chunks, unused slots included, plus the reserved run capacity.
std::size_t TSLScope::PointBytes() const {
  std::size_t bytes = times_.bytes();
  for (const Channel& c : channels_) bytes += c.ys.bytes() + c.runs.capacity() * sizeof(Run);
  return bytes;
}

// The order is not checked: with min ≥ max the traces are skipped and x positions fall on the
// plot's left edge.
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

// Only channels with points count; with none, the SetYRange values apply.
double TSLScope::YMin() const {
  double v = std::numeric_limits<double>::infinity();
  for (const Channel& c : channels_)
    if (!c.ys.empty()) v = std::min(v, c.yMin);
  return std::isfinite(v) ? v : yDefaultMin_;
}

double TSLScope::YMax() const {
  double v = -std::numeric_limits<double>::infinity();
  for (const Channel& c : channels_)
    if (!c.ys.empty()) v = std::max(v, c.yMax);
  return std::isfinite(v) ? v : yDefaultMax_;
}

// If all y values equal 3, the range drawn is 2 to 4.
std::pair<double, double> TSLScope::DrawnY() const {
  double ymin = YMin(), ymax = YMax();
  if (!(ymax > ymin)) {
    ymin -= 1;
    ymax += 1;
  }
  return {ymin, ymax};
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

// Column plot.left() maps to xMin_ and the rightmost column to xMax_; y is scaled by YMin and
// YMax.
std::optional<QPointF> TSLScope::PixelToAxis(const QPoint& pos) const {
  const QRect plot = PlotRect();
  if (!plot.contains(pos)) return std::nullopt;
  const double fx = double(pos.x() - plot.left()) / std::max(1, plot.width() - 1);
  const double fy = double(plot.bottom() - pos.y()) / std::max(1, plot.height() - 1);
  const double ymin = YMin(), ymax = YMax();
  return QPointF(xMin_ + fx * (xMax_ - xMin_), ymin + fy * (ymax - ymin));
}

// Clamping to −1..2 keeps far x values in int range, and painting clips them. For a plot from 64,
// 400 wide, over 0..10, x 5 gives 64 + lround(0.5 × 399) = 264.
int TSLScope::XToPixel(double x) const {
  const QRect plot = PlotRect();
  const double span = xMax_ - xMin_;
  if (!(span > 0)) return plot.left();
  const double f = (x - xMin_) / span;
  return plot.left() + int(std::lround(std::clamp(f, -1.0, 2.0) * (plot.width() - 1)));
}

// ymin maps to the bottom row, ymax to the row plot.height() − 1 above it.
double TSLScope::AxisToY(double y, const QRect& plot) const {
  const auto [ymin, ymax] = DrawnY();
  return plot.bottom() - (y - ymin) / (ymax - ymin) * (plot.height() - 1);
}

// ---- axes ---------------------------------------------------------------------------------

TSLScope::Ticks TSLScope::RoundTicks(double min, double max, int count) {
  Ticks t;
  if (!std::isfinite(min) || !std::isfinite(max)) return t;
  if (max < min) std::swap(min, max);
  const double span = max - min;
  if (!(span > 0)) {
    t.values.push_back(min);
    return t;
  }
  // The smallest step of 1, 2 or 5 times a power of ten that gives at most
  // `count` intervals.
  const double raw = span / std::max(1, count);
  // For 0..10 with count 4, raw is 2.5 and power 1; 5 is the first multiple not below 2.5, so the
  // ticks are 0, 5, 10. The slack lets an exact match win despite rounding.
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  double step = 10 * power;
  for (const double m : {1.0, 2.0, 5.0}) {
    if (m * power >= raw * (1 - 1e-9)) {
      step = m * power;
      break;
    }
  }
  // A step of 0.5 needs 1 decimal, 0.02 needs 2, and 1 or more needs none.
  t.decimals = std::max(0, -int(std::floor(std::log10(step) + 1e-9)));
  const double first = std::ceil(min / step - 1e-9);
  for (double k = first;; k += 1) {
    const double v = k * step;
    if (v > max + step * 1e-9) break;
    // Rounding leftovers near zero become exactly 0, so they print without a sign.
    t.values.push_back(std::abs(v) < step * 1e-9 ? 0.0 : v);
    if (t.values.size() > 1000) break;
  }
  return t;
}

QString TSLScope::TickText(double value, int decimals) {
  // A copy of the interface locale without group separators, so 1234.5 shows no thousands mark.
  QLocale plain = LocalFormat;
  plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
  return plain.toString(value, 'f', decimals);
}

// ---- painting ------------------------------------------------------------------------------

void TSLScope::DrawChannel(QPainter& p, const Channel& c, const QRect& plot, int fromCol, int toCol) const {
  if (c.ys.empty()) return;
  const double span = xMax_ - xMin_;
  if (!(span > 0)) return;
  const int w = plot.width();
  // Pixels per x unit: 39.9 for width 400 over 0..10.
  const double scale = (w - 1) / span;
  // An unsorted channel scans every point, because a search needs x in order.
  std::int64_t first = 0, last = std::int64_t(c.size());
  if (c.sorted) {
    // Only the points of the columns to draw, and one on each side so lines
    // reach them.
    const double xa = xMin_ + (fromCol - 1) / scale, xb = xMin_ + (toCol + 1) / scale;
    // Binary search for the first point whose x is at least x.
    auto below = [&](double x) {
      std::int64_t lo = 0, hi = std::int64_t(c.size());
      while (lo < hi) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (X(c, mid) < x) lo = mid + 1;
        else hi = mid;
      }
      return lo;
    };
    first = below(xa);
    // nextafter makes this the first point strictly beyond xb.
    last = below(std::nextafter(xb, std::numeric_limits<double>::infinity()));
    if (first > 0) --first;
    if (last < std::int64_t(c.size())) ++last;
  }
  struct Column {
    double first = 0, last = 0, min = 0, max = 0;
    bool used = false;
  };
  // Column col sits at index col + 1 and keeps the first, last, min and max y in point order.
  std::vector<Column> cols(std::size_t(w) + 2);
  // Columns -1 and w hold the points just outside the view.
  std::size_t run = std::size_t(std::upper_bound(c.runs.begin(), c.runs.end(), first,
                                                 [](std::int64_t k, const Run& r) { return k < r.first; }) -
                                c.runs.begin()) -
                    1;
  // The run holding first is found once; the loop steps to the next run as i reaches it, with no
  // search per point.
  for (std::int64_t i = first; i < last; ++i) {
    if (run + 1 < c.runs.size() && c.runs[run + 1].first <= i) ++run;
    const double fx = (Time(c.runs[run].start + (i - c.runs[run].first)) - xMin_) * scale;
    // Points left of the view gather in column −1 and those right of it in column w, so lines
    // still enter the view from outside.
    const int col = fx < 0 ? -1 : fx > w - 1 ? w : int(fx);
    Column& k = cols[std::size_t(col + 1)];
    const double y = c.ys[std::size_t(i)];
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
  // A line joins the previous column's last y to this one's first, and a vertical stroke covers
  // min to max. Columns −1 and w land outside the plot and are clipped.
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

void TSLScope::paintEvent(QPaintEvent* event) {
  // Partial paints count too.
  ++paints_;
  QPainter p(this);
  const QRect area = event->rect();
  // Qt clips painting to the update area, so the axes drawn below change only there.
  p.fillRect(area, QColor(0, 0, 0));
  const QRect plot = PlotRect();
  const auto [ymin, ymax] = DrawnY();
  // Kept for the timer, which repaints everything when the range moves.
  paintedYMin_ = ymin;
  paintedYMax_ = ymax;
  // Grid lines and tick marks at round values.
  const Ticks xt = RoundTicks(xMin_, xMax_, std::max(2, plot.width() / kXTickSpacing));
  const Ticks yt = RoundTicks(ymin, ymax, std::max(2, plot.height() / kYTickSpacing));
  const double xspan = xMax_ - xMin_;
  for (const double v : xt.values) {
    const int x = xspan > 0 ? XToPixel(v) : plot.left();
    p.setPen(QColor(48, 48, 48));
    p.drawLine(x, plot.top(), x, plot.bottom());
    p.setPen(QColor(200, 200, 200));
    p.drawLine(x, plot.bottom(), x, plot.bottom() + 4);
    p.drawText(QRect(x - 40, plot.bottom() + 4, 80, 14), Qt::AlignCenter, TickText(v, xt.decimals));
  }
  for (const double v : yt.values) {
    const int y = int(std::lround(AxisToY(v, plot)));
    p.setPen(QColor(48, 48, 48));
    p.drawLine(plot.left(), y, plot.right(), y);
    p.setPen(QColor(200, 200, 200));
    p.drawLine(plot.left() - 4, y, plot.left(), y);
    p.drawText(QRect(0, y - 7, kLeft - 6, 14), Qt::AlignRight | Qt::AlignVCenter, TickText(v, yt.decimals));
  }
  p.setPen(QColor(96, 96, 96));
  p.drawRect(plot.adjusted(0, 0, -1, -1));
  p.setPen(QColor(220, 220, 220));
  p.drawText(QRect(0, 0, width(), kTop), Qt::AlignCenter, title_);
  p.drawText(QRect(plot.left(), height() - 16, plot.width(), 16), Qt::AlignCenter, xLabel_);
  p.save();
  // The y label is rotated a quarter turn and centred on the plot's vertical middle.
  p.translate(10, plot.center().y());
  p.rotate(-90);
  p.drawText(QRect(-plot.height() / 2, -8, plot.height(), 16), Qt::AlignCenter, yLabel_);
  p.restore();
  // Keeps spans, the outer columns and clamped cursors off the axes.
  p.setClipRect(plot & area);
  for (const auto& [from, to] : spans_) {
    if (to < xMin_ || from > xMax_) continue;
    // At least two pixels wide, so a short gap shows too.
    const int left = XToPixel(std::max(from, xMin_));
    const int right = std::max(left + 2, XToPixel(std::min(to, xMax_)));
    p.fillRect(QRect(QPoint(left, plot.top()), QPoint(right, plot.bottom())), QColor(96, 96, 96));
  }
  // The plot columns the update area touches, one wider each side, clamped to the plot.
  const int fromCol = std::max(0, area.left() - plot.left() - 1);
  const int toCol = std::min(plot.width() - 1, area.right() - plot.left() + 1);
  for (const Channel& c : channels_) DrawChannel(p, c, plot, fromCol, toCol);
  for (const Cursor& c : cursors_) {
    const int x = XToPixel(c.x);
    p.setPen(QPen(c.color, 1, Qt::DashLine));
    p.drawLine(x, plot.top(), x, plot.bottom());
  }
}

void TSLScope::mousePressEvent(QMouseEvent* event) {
  // Any press first ends a drag; only a left press can start one.
  dragging_ = -1;
  if (event->button() == Qt::LeftButton) {
    const int px = event->position().toPoint().x();
    // The nearest cursor within kGrab pixels wins; strict < keeps the first of equally near ones.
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
    // Clamped into the plot at its vertical centre, so PixelToAxis always gives a value and
    // dragging past an edge pins the cursor at xMin_ or xMax_.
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
