#include "curves/testrunplot.h"

#include <QFontMetrics>
#include <QPen>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>

#include "common/eventpump.h"
#include "curves/spindlecommands.h"

namespace kavex::curves {

namespace {
struct SeriesLook {
  const char* title;
  Qt::GlobalColor colour;
  bool voltageAxis;
};
constexpr SeriesLook kLook[TestRunPlot::kSeriesCount] = {
    {"Voltage full scale [V]", Qt::blue, true},  {"Current [A]", Qt::red, false},
    {"Voltage free wheel [V]", Qt::green, true}, {"Vector low", Qt::cyan, false},
    {"Vector high", Qt::magenta, false},         {"Current down [A]", Qt::red, false},
};
constexpr int kLineWidth = 3;
constexpr int kPlotPoints = 15;
constexpr int kStartSettleMs = 10;

// An axis from 0 to a little above `max` in round steps (1, 2 or 5 times a
// power of ten, about five of them); an axis with nothing to show reads 0 to
// 5 in whole steps. The axis is touched only when its scale changes, so a
// run that adds point after point does not lay the chart out each time.
void ScaleAxis(QValueAxis* axis, double max) {
  double top = 5;
  int ticks = 6;
  if (max > 0) {
    const double wanted = max * 1.05;
    const double magnitude = std::pow(10.0, std::floor(std::log10(wanted / 5)));
    double step = 10 * magnitude;
    for (double m : {1.0, 2.0, 5.0})
      if (m * magnitude * 5 >= wanted) {
        step = m * magnitude;
        break;
      }
    ticks = static_cast<int>(std::ceil(wanted / step)) + 1;
    top = step * (ticks - 1);
  }
  if (axis->min() != 0 || axis->max() != top) axis->setRange(0, top);
  if (axis->tickCount() != ticks) axis->setTickCount(ticks);
}
}  // namespace

int TestRunPlot::MinimumChartWidth() const {
  // Per legend entry: the marker, the blanks around it and the title.
  const QFontMetrics fm(chart_->legend()->font());
  int width = 0;
  int widest = 0;
  for (const QLineSeries* s : series_) {
    const int entry = fm.horizontalAdvance(s->name()) + fm.height() + 24;
    width += entry;
    widest = std::max(widest, entry);
  }
  // Beside the plot: the widest entry, and room for the plot with its two
  // value axes.
  constexpr int kPlotWidth = 360;
  if (chart_->legend()->alignment() & (Qt::AlignLeft | Qt::AlignRight)) width = widest + kPlotWidth;
  const QMargins m = chart_->margins();
  return width + m.left() + m.right() + 40;
}

void TestRunPlot::PlaceLegendBeside() { chart_->legend()->setAlignment(Qt::AlignRight); }

TestRunPlot::TestRunPlot(QChart* chart) : chart_(chart) {
  chart->setTitle(QStringLiteral("Voltage/Current Diagram"));
  chart->legend()->setVisible(true);
  axisX_ = new QValueAxis(chart);
  axisX_->setTitleText(QStringLiteral("rpm"));
  axisX_->setLabelFormat(QStringLiteral("%.0f"));
  axisLeft_ = new QValueAxis(chart);
  axisLeft_->setTitleText(QStringLiteral("Current [A]"));
  axisLeft_->setLabelFormat(QStringLiteral("%g"));
  axisRight_ = new QValueAxis(chart);
  axisRight_->setTitleText(QStringLiteral("Voltage [V]"));
  axisRight_->setLabelFormat(QStringLiteral("%g"));
  chart->addAxis(axisX_, Qt::AlignBottom);
  chart->addAxis(axisLeft_, Qt::AlignLeft);
  chart->addAxis(axisRight_, Qt::AlignRight);
  for (int i = 0; i < kSeriesCount; ++i) {
    auto* s = new QLineSeries(chart);
    s->setName(QString::fromLatin1(kLook[i].title));
    QPen pen(QColor(kLook[i].colour));
    pen.setWidth(kLineWidth);
    s->setPen(pen);
    s->setPointsVisible(false);
    s->setPointLabelsVisible(false);
    chart->addSeries(s);
    s->attachAxis(axisX_);
    s->attachAxis(kLook[i].voltageAxis ? axisRight_ : axisLeft_);
    series_[static_cast<std::size_t>(i)] = s;
  }
  Rescale();
}

void TestRunPlot::Clear() {
  for (int i = 0; i < kSeriesCount; ++i) {
    points_[static_cast<std::size_t>(i)].clear();
    series_[static_cast<std::size_t>(i)]->clear();
  }
  Rescale();
}

void TestRunPlot::Clear(Series s) {
  points_[static_cast<std::size_t>(s)].clear();
  series_[static_cast<std::size_t>(s)]->clear();
  Rescale();
}

void TestRunPlot::Add(Series s, double x, double y) { Add(s, QList<QPointF>{QPointF(x, y)}); }

void TestRunPlot::Add(Series s, const QList<QPointF>& points) {
  QList<QPointF>& list = points_[static_cast<std::size_t>(s)];
  for (const QPointF& point : points) {
    const auto at =
        std::upper_bound(list.begin(), list.end(), point.x(), [](double v, const QPointF& p) { return v < p.x(); });
    list.insert(at, point);
  }
  series_[static_cast<std::size_t>(s)]->replace(list);
  Rescale();
}

void TestRunPlot::Rescale() {
  double maxX = 0, maxCurrent = 0, maxVoltage = 0;
  for (int i = 0; i < kSeriesCount; ++i) {
    for (const QPointF& p : points_[static_cast<std::size_t>(i)]) {
      maxX = std::max(maxX, p.x());
      double& m = kLook[i].voltageAxis ? maxVoltage : maxCurrent;
      m = std::max(m, p.y());
    }
  }
  ScaleAxis(axisX_, maxX);
  ScaleAxis(axisLeft_, maxCurrent);
  ScaleAxis(axisRight_, maxVoltage);
}

void PlotReference(TestRunPlot& plot, const TCurveRecord& c) {
  // Each line in one go: drawn point by point, the chart takes long enough
  // to hold up a stop the user clicks right after the start.
  QList<QPointF> full, noLoad, low, high;
  for (int p = 0; p < kPlotPoints; ++p) {
    const double x = c.Speed[p] * 10.0;
    full << QPointF(x, c.VoltageFullLoad[p] / 10);
    noLoad << QPointF(x, c.VoltageNoLoad[p] / 10);
    low << QPointF(x, c.VectorNoLoad[p] / 1000.0);
    high << QPointF(x, c.VectorFull[p] / 1000.0);
  }
  plot.Add(TestRunPlot::FullLoadVoltage, full);
  plot.Add(TestRunPlot::NoLoadVoltage, noLoad);
  plot.Add(TestRunPlot::VectorLow, low);
  plot.Add(TestRunPlot::VectorHigh, high);
}

namespace {
// One pass: a sample into `series`, then the status query. True when the
// phase ends by `bit` or by the deadline.
bool Pass(SpindleCommands& s, TestRunPlot& plot, TestRunPlot::Series series, std::uint16_t bit, std::int64_t t0) {
  const double current = s.SpindelStrom();
  const double speed = s.Solldrehzahl();
  plot.Add(series, speed, current);
  const std::int64_t t = TickCount();
  s.fragestatus();
  if ((s.StatusWord & bit) != 0 && s.ReplyOk == 1) return true;
  return t - t0 > TestRunDeadline;
}
}  // namespace

void RunTestRun(SpindleCommands& s, TestRunPlot& plot, const TCurveRecord& curve) {
  // The run lets the user act between its requests: Stop is taken at once.
  kavex::SequenceScope sequence(kavex::Sharing::LendBetweenRequests);
  const std::int64_t t0 = TickCount();
  plot.Clear();
  PlotReference(plot, curve);
  s.AbortFlag = 0;
  // A stop pressed while the run got ready ends it before anything is sent.
  kavex::LetUserAct();
  if (s.AbortFlag) return;
  s.setdrehzahl(curve.Speed[kPlotPoints - 1] * 10);
  // A stop pressed while the set speed waited for its answer has gone out:
  // the spindle must not be started after it.
  if (s.AbortFlag) return;
  s.startspindel();
  Sleep(kStartSettleMs);
  for (;;) {
    if (s.AbortFlag) return;
    if (Pass(s, plot, TestRunPlot::RunUp, kBitSpeedReached, t0)) break;
  }
  s.stopspindel();
  for (;;) {
    if (s.AbortFlag) return;
    if (Pass(s, plot, TestRunPlot::RunDown, kBitZeroSpeed, t0)) return;
  }
}

}  // namespace kavex::curves
