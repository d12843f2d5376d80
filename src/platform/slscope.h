#pragma once
// The scope of the data logger and the log viewer: up to six line channels
// over a time axis, axes with ticks at round steps, a y axis that scales
// itself to the data, a title, vertical cursors that can be dragged, and the
// mouse position in axis units. Each pixel column draws the minimum and
// maximum of the points that fall into it, so a channel of a million points
// draws in milliseconds. Adding points never paints: while points come in,
// the scope repaints what changed at most ten times a second (with the
// logger's read-outs, which refresh as often, its window paints at most
// about twenty times a second).
//
// Points are kept compactly. The logger and the viewer add the points of all
// channels at the same x, so the x values stand once in a time column that
// the channels share, and each channel keeps its y values as floats and the
// runs of the time column they belong to. With every channel at its cap the
// points take about 32 bytes per x (8 for the time, 4 per channel).
#include <QColor>
#include <QPointF>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace kavex {

class TSLScope : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kChannels = 6;
  // Points a channel holds at most; older ones give way to newer ones.
  static constexpr int kMaxPoints = 1024000;
  // Shortest time between two repaints caused by new points (100 ms).
  static int RepaintIntervalMs;

  explicit TSLScope(QWidget* parent = nullptr);

  // ---- channels ----------------------------------------------------------------
  void SetChannel(int channel, const QString& name, const QColor& color);
  void AddPoint(int channel, double x, double y);
  void AddPoints(int channel, std::span<const QPointF> points);
  void ClearChannel(int channel);
  void ClearAll();
  int PointCount(int channel) const;
  QPointF Point(int channel, int index) const;

  // ---- spans -------------------------------------------------------------------------
  // A stretch of the time axis drawn shaded behind the traces (a gap in a
  // recording). ClearAll removes them.
  void AddSpan(double from, double to);
  int SpanCount() const { return int(spans_.size()); }
  std::pair<double, double> Span(int index) const { return spans_[std::size_t(index)]; }

  // ---- axes and title --------------------------------------------------------------
  // The fixed x range (its tick values follow it).
  void SetXRange(double min, double max);
  double XMin() const { return xMin_; }
  double XMax() const { return xMax_; }
  // The y range: scaled to the data of all channels; `min`/`max` are the
  // range shown while there are none.
  void SetYRange(double min, double max);
  double YMin() const;
  double YMax() const;
  void SetTitle(const QString& title);
  QString Title() const { return title_; }
  void SetAxisLabels(const QString& x, const QString& y);

  // ---- cursors ---------------------------------------------------------------------
  int AddCursor(const QString& name, const QColor& color, double x);
  int CursorCount() const { return int(cursors_.size()); }
  double CursorX(int cursor) const;
  // Moves a cursor and reports it (cursorPositionChanged).
  void SetCursorX(int cursor, double x);

  // ---- pixels and axis units ---------------------------------------------------------
  // The plot area inside the axes.
  QRect PlotRect() const;
  // Axis values under a widget position; nothing outside the plot area.
  std::optional<QPointF> PixelToAxis(const QPoint& pos) const;
  int XToPixel(double x) const;

  // Number of paints so far (the repaint rate can be checked).
  int PaintCount() const { return paints_; }
  // Bytes the points take now (time column and channels, reserved ones too).
  std::size_t PointBytes() const;

  // Round tick values between `min` and `max` (steps of 1, 2 or 5 times a
  // power of ten) for about `count` ticks, and the decimals their texts need.
  struct Ticks {
    std::vector<double> values;
    int decimals = 0;
  };
  static Ticks RoundTicks(double min, double max, int count);
  // The text of a tick value in the interface's number format.
  static QString TickText(double value, int decimals);

 signals:
  void cursorPositionChanged(int cursor, double x);
  // The mouse moved over the scope (pressed or not).
  void mouseMoved(const QPoint& pos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // An array in chunks: appending never moves what is there, and dropping
  // from the front frees whole chunks.
  template <class T>
  class Chunked {
   public:
    static constexpr std::size_t kChunk = 16384;
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T& operator[](std::size_t i) const {
      i += head_;
      return chunks_[i / kChunk][i % kChunk];
    }
    const T& back() const { return (*this)[size_ - 1]; }
    void push_back(const T& v);
    void pop_front(std::size_t n);
    void clear() {
      chunks_.clear();
      head_ = size_ = 0;
    }
    std::size_t bytes() const { return chunks_.size() * kChunk * sizeof(T); }

   private:
    std::deque<std::unique_ptr<T[]>> chunks_;
    std::size_t head_ = 0, size_ = 0;
  };
  // Points first .. of a channel stand at time index start .. (consecutive).
  struct Run {
    std::int64_t first;  // index of the channel's point
    std::int64_t start;  // index in the time column
  };
  struct Channel {
    QString name;
    QColor color;
    Chunked<float> ys;
    std::vector<Run> runs;
    bool sorted = true;  // x never falls: the points in view are found by search
    double yMin = 0, yMax = 0;
    std::size_t size() const { return ys.size(); }
  };
  struct Cursor {
    QString name;
    QColor color;
    double x = 0;
  };
  void Changed(const QRect& region);
  void AddOne(Channel& c, double x, double y);
  void DropOldest(Channel& c, std::size_t n);
  void DropUnusedTimes();
  std::int64_t TimeIndex(const Channel& c, std::int64_t i) const;
  double X(const Channel& c, std::int64_t i) const { return Time(TimeIndex(c, i)); }
  double Time(std::int64_t index) const { return times_[std::size_t(index - timeBase_)]; }
  void RecomputeY(Channel& c);
  // Draws the columns fromCol .. toCol of the plot (0 is its left edge).
  void DrawChannel(QPainter& p, const Channel& c, const QRect& plot, int fromCol, int toCol) const;
  double AxisToY(double y, const QRect& plot) const;
  // The y range drawn: that of the data, widened when it is a single value.
  std::pair<double, double> DrawnY() const;

  // The shared time column; entry k has the index timeBase_ + k.
  Chunked<double> times_;
  std::int64_t timeBase_ = 0;
  std::vector<Channel> channels_;
  std::vector<Cursor> cursors_;
  std::vector<std::pair<double, double>> spans_;
  double xMin_ = 0, xMax_ = 10;
  double yDefaultMin_ = 0, yDefaultMax_ = 2;
  QString title_;
  QString xLabel_, yLabel_;
  QTimer repaint_;
  QRect dirty_;
  // The y range when the scope last painted: a change repaints the axes too.
  double paintedYMin_ = 0, paintedYMax_ = 0;
  int dragging_ = -1;
  int paints_ = 0;
};

}  // namespace kavex
