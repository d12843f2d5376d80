#pragma once
// The chart of a test run (the test-run window's and the automatic window's)
// and the run itself: the spindle of the current curve up to the speed of its
// last speed point and down again, the motor current plotted against the
// speed the converter reports, over the reference lines of the curve.
#include <QList>
#include <QPointF>
#include <array>

#include "common/curverecord.h"

class QChart;
class QLineSeries;
class QValueAxis;

namespace kavex::curves {

class SpindleCommands;

// Both phases of a run end at the latest this long after the start press.
inline constexpr int TestRunDeadline = 30000;

class TestRunPlot {
 public:
  // In legend order.
  enum Series { FullLoadVoltage, RunUp, NoLoadVoltage, VectorLow, VectorHigh, RunDown, kSeriesCount };

  // Puts title, axes and the six series into `chart`.
  explicit TestRunPlot(QChart* chart);

  void Clear();
  // Clears one series.
  void Clear(Series s);
  // Adds a point; every series keeps its points sorted by x (a point with
  // an x already present goes behind those).
  void Add(Series s, double x, double y);
  // Adds the points in one go: the series and the axes are drawn anew once.
  void Add(Series s, const QList<QPointF>& points);
  const QList<QPointF>& Points(Series s) const { return points_[s]; }
  QLineSeries* LineSeries(Series s) const { return series_[s]; }
  QValueAxis* AxisX() const { return axisX_; }
  QValueAxis* AxisCurrent() const { return axisLeft_; }
  QValueAxis* AxisVoltage() const { return axisRight_; }
  // The legend as a column right of the plot instead of a row above it: the
  // chart then fits a narrower window.
  void PlaceLegendBeside();
  // The narrowest chart whose legend shows every series title whole (in one
  // row above the plot, or in its column beside a plot of a useful width).
  int MinimumChartWidth() const;

 private:
  void Rescale();
  std::array<QList<QPointF>, kSeriesCount> points_;
  std::array<QLineSeries*, kSeriesCount> series_{};
  QChart* chart_ = nullptr;
  QValueAxis* axisX_ = nullptr;
  QValueAxis* axisLeft_ = nullptr;
  QValueAxis* axisRight_ = nullptr;
};

// The four reference lines of a curve (points 1..15).
void PlotReference(TestRunPlot& plot, const TCurveRecord& curve);

// The whole run: reference lines, set speed, start, run-up until the set
// speed is reached, stop, run-down until standstill; both bounded by
// TestRunDeadline from the start; ends at the top of a pass once the stop
// button has set the abort flag. Call it holding the link.
void RunTestRun(SpindleCommands& spindle, TestRunPlot& plot, const TCurveRecord& curve);

}  // namespace kavex::curves
