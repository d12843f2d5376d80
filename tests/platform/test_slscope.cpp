// The scope of the data logger and the viewer: new points do not paint,
// each pixel column draws the minimum and maximum of its points, the y axis
// follows the data, the pixel-to-axis mapping, the channel limit, the points
// that channels share an x with, the shaded spans of gaps, and ticks at
// round values.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <vector>

#include "common/localformat.h"
#include "platform/slscope.h"

namespace {
namespace slscope_test {

namespace {

using kavex::TSLScope;

class ScopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scope.resize(400, 300);
    scope.SetChannel(0, QStringLiteral("Channel0"), QColor(255, 0, 0));
    scope.SetXRange(0, 10);
    scope.show();
    QApplication::processEvents();
  }
  void TearDown() override { TSLScope::RepaintIntervalMs = 100; }
  QImage Render() {
    QImage image(scope.size(), QImage::Format_RGB32);
    scope.render(&image);
    return image;
  }
  TSLScope scope;
};

TEST_F(ScopeTest, AddingPointsDoesNotPaint) {
  TSLScope::RepaintIntervalMs = 1000000;
  QApplication::processEvents();
  const int paints = scope.PaintCount();
  for (int i = 0; i < 100000; ++i) scope.AddPoint(0, i * 1e-4, i % 7);
  QApplication::processEvents();
  EXPECT_EQ(scope.PaintCount(), paints);
  EXPECT_EQ(scope.PointCount(0), 100000);
}

TEST_F(ScopeTest, AColumnDrawsTheMinimumAndMaximumOfItsPoints) {
  // Thousands of points alternating between 0 and 10 within the first
  // second: the columns there are filled from the bottom to the top.
  std::vector<QPointF> points;
  for (int i = 0; i < 5000; ++i) points.emplace_back(i * 0.0002, (i % 2) * 10.0);
  points.emplace_back(10.0, 5.0);
  scope.AddPoints(0, points);
  EXPECT_DOUBLE_EQ(scope.YMin(), 0);
  EXPECT_DOUBLE_EQ(scope.YMax(), 10);
  const QImage image = Render();
  const QRect plot = scope.PlotRect();
  const int x = plot.left() + plot.width() / 20;  // at 0.5 s
  int red = 0;
  for (int y = plot.top(); y <= plot.bottom(); ++y)
    if (image.pixelColor(x, y) == QColor(255, 0, 0)) ++red;
  EXPECT_GT(red, plot.height() * 9 / 10);
  // Where there are no points (between 1 s and 10 s the line falls from
  // the last point to 5), the column is not filled.
  const int x2 = plot.left() + plot.width() / 2;
  red = 0;
  for (int y = plot.top(); y <= plot.bottom(); ++y)
    if (image.pixelColor(x2, y) == QColor(255, 0, 0)) ++red;
  EXPECT_LT(red, plot.height() / 4);
}

// A gap in a recording: a shaded stretch behind the traces; stretches that
// follow on each other are one, and clearing the scope removes them.
TEST_F(ScopeTest, SpansShadeTheirStretchOfTheTimeAxis) {
  scope.AddSpan(2, 3);
  scope.AddSpan(3, 4);
  scope.AddSpan(6, 7);
  ASSERT_EQ(scope.SpanCount(), 2);
  EXPECT_EQ(scope.Span(0), std::make_pair(2.0, 4.0));
  const QImage image = Render();
  const QRect plot = scope.PlotRect();
  const int y = plot.top() + plot.height() / 3;
  const QColor inside = image.pixelColor(scope.XToPixel(3.5), y);
  EXPECT_EQ(image.pixelColor(scope.XToPixel(6.5), y), inside);
  EXPECT_NE(image.pixelColor(scope.XToPixel(5.3), y), inside);
  EXPECT_NE(inside, QColor(0, 0, 0));
  scope.ClearAll();
  EXPECT_EQ(scope.SpanCount(), 0);
}

TEST_F(ScopeTest, PixelsAndAxisUnits) {
  scope.AddPoint(0, 0, -4);
  scope.AddPoint(0, 10, 6);
  const QRect plot = scope.PlotRect();
  const auto left = scope.PixelToAxis(QPoint(plot.left(), plot.bottom()));
  ASSERT_TRUE(left);
  EXPECT_DOUBLE_EQ(left->x(), 0);
  EXPECT_DOUBLE_EQ(left->y(), -4);
  const auto right = scope.PixelToAxis(QPoint(plot.right(), plot.top()));
  ASSERT_TRUE(right);
  EXPECT_DOUBLE_EQ(right->x(), 10);
  EXPECT_DOUBLE_EQ(right->y(), 6);
  EXPECT_FALSE(scope.PixelToAxis(QPoint(plot.left() - 1, plot.top())));
  EXPECT_EQ(scope.XToPixel(10), plot.right());
}

TEST_F(ScopeTest, CursorsReportTheirPositionAndChannelsKeepTheNewestPoints) {
  const int c = scope.AddCursor(QStringLiteral("Cursor1"), QColor(255, 0, 0), 10);
  std::vector<double> reported;
  QObject::connect(&scope, &TSLScope::cursorPositionChanged, [&](int, double x) { reported.push_back(x); });
  scope.SetCursorX(c, 3.5);
  EXPECT_EQ(reported, std::vector<double>{3.5});

  std::vector<QPointF> many(std::size_t(TSLScope::kMaxPoints), QPointF(0, 0));
  scope.AddPoints(1, many);
  EXPECT_EQ(scope.PointCount(1), TSLScope::kMaxPoints);
  scope.AddPoint(1, 1, 99);
  EXPECT_LE(scope.PointCount(1), TSLScope::kMaxPoints);
  EXPECT_DOUBLE_EQ(scope.Point(1, scope.PointCount(1) - 1).y(), 99);
  scope.ClearChannel(1);
  EXPECT_EQ(scope.PointCount(1), 0);
}

TEST_F(ScopeTest, ChannelsSharingTheirTimesKeepTheirOwnPointsThroughTheCap) {
  // As the logger adds them: one x for the channels of a sample; channel 2
  // is cleared for a while (its box unchecked) and comes back; two samples
  // fall on the same millisecond.
  const int samples = TSLScope::kMaxPoints + 50000;
  for (int n = 0; n < samples; ++n) {
    const double x = (n / 2) * 0.001;
    for (int k = 0; k < 3; ++k) {
      if (k == 2 && n >= 1000 && n < 3000) {
        if (scope.PointCount(2) > 0) scope.ClearChannel(2);
        continue;
      }
      scope.AddPoint(k, x, n * 10.0 + k);
    }
  }
  // Each channel holds its newest points, at most its cap.
  for (int k = 0; k < 3; ++k) {
    const int count = scope.PointCount(k);
    ASSERT_GT(count, 0) << k;
    ASSERT_LE(count, TSLScope::kMaxPoints) << k;
    const int first = samples - count;
    for (const int i : {0, 1, count / 2, count - 2, count - 1}) {
      const int n = first + i;
      EXPECT_DOUBLE_EQ(scope.Point(k, i).x(), (n / 2) * 0.001) << k << " " << i;
      EXPECT_DOUBLE_EQ(scope.Point(k, i).y(), double(float(n * 10.0 + k))) << k << " " << i;
    }
  }
  EXPECT_EQ(scope.PointCount(0), scope.PointCount(1));
  // The times are held once for the three channels.
  EXPECT_LT(scope.PointBytes(), std::size_t(TSLScope::kMaxPoints) * (8 + 3 * 4) * 12 / 10);
  scope.ClearAll();
  EXPECT_EQ(scope.PointBytes(), 0u);
}

TEST(ScopeTicks, RoundStepsInTheInterfacesNumberFormat) {
  struct Case {
    double min, max;
    int count;
    std::vector<double> ticks;
    int decimals;
  };
  const Case cases[] = {
      {0, 10, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0},
      {0, 41.29, 10, {0, 5, 10, 15, 20, 25, 30, 35, 40}, 0},
      {0, 8320, 8, {0, 2000, 4000, 6000, 8000}, 0},
      {10, 100, 4, {50, 100}, 0},
      {-3.2, 3.2, 7, {-3, -2, -1, 0, 1, 2, 3}, 0},
      {-3.2, 3.2, 6, {-2, 0, 2}, 0},
      {0, 1.7, 9, {0, 0.2, 0.4, 0.6, 0.8, 1.0, 1.2, 1.4, 1.6}, 1},
      {0, 1.7, 8, {0, 0.5, 1.0, 1.5}, 1},
      {0.001, 0.0042, 4, {0.001, 0.002, 0.003, 0.004}, 3},
      {5, 5, 4, {5}, 0},
  };
  for (const Case& c : cases) {
    const TSLScope::Ticks t = TSLScope::RoundTicks(c.min, c.max, c.count);
    ASSERT_EQ(t.values.size(), c.ticks.size()) << c.min << ".." << c.max;
    for (std::size_t i = 0; i < t.values.size(); ++i)
      EXPECT_NEAR(t.values[i], c.ticks[i], 1e-9) << c.min << ".." << c.max;
    EXPECT_EQ(t.decimals, c.decimals) << c.min << ".." << c.max;
  }
  const QLocale saved = LocalFormat;
  LocalFormat = QLocale(QLocale::German, QLocale::Germany);
  EXPECT_EQ(TSLScope::TickText(0.4, 1), QStringLiteral("0,4"));
  EXPECT_EQ(TSLScope::TickText(8000, 0), QStringLiteral("8000"));
  EXPECT_EQ(TSLScope::TickText(-2.5, 1), QStringLiteral("-2,5"));
  LocalFormat = QLocale(QLocale::English, QLocale::UnitedStates);
  EXPECT_EQ(TSLScope::TickText(0.4, 1), QStringLiteral("0.4"));
  LocalFormat = saved;
}

}  // namespace

}  // namespace slscope_test
}  // namespace
