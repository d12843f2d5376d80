#pragma once
// The scope of the data logger and the log viewer: up to six line channels
// over a time axis, axes with ticks, a y axis that scales itself to the
// data, a title, vertical cursors that can be dragged, and the mouse
// position in axis units. Each pixel column draws the minimum and maximum of
// the points that fall into it, so a channel of a million points draws in
// milliseconds. Adding points never paints: the scope repaints itself at
// most ten times a second while points come in.
#include <QColor>
#include <QPointF>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <span>
#include <vector>

namespace kavex {

class TSLScope : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kChannels = 6;
  // Points a channel holds at most; older ones give way to newer ones.
  static constexpr int kMaxPoints = 1024000;
  // Shortest time between two repaints caused by new points.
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
  QColor ChannelColor(int channel) const;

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
  struct Channel {
    QString name;
    QColor color;
    std::vector<QPointF> points;
    bool sorted = true;  // x never falls: the points in view are found by search
    double yMin = 0, yMax = 0;
  };
  struct Cursor {
    QString name;
    QColor color;
    double x = 0;
  };
  void Changed();
  void RecomputeY(Channel& c);
  void DrawChannel(QPainter& p, const Channel& c, const QRect& plot) const;
  double AxisToY(double y, const QRect& plot) const;

  std::vector<Channel> channels_;
  std::vector<Cursor> cursors_;
  double xMin_ = 0, xMax_ = 10;
  double yDefaultMin_ = 0, yDefaultMax_ = 2;
  QString title_;
  QString xLabel_, yLabel_;
  QTimer repaint_;
  int dragging_ = -1;
  int paints_ = 0;
};

}  // namespace kavex
