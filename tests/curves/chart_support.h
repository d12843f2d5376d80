#pragma once
// What a chart shows a person: the texts its legend draws (shortened with
// "..." where they do not fit) and the labels of a value axis.
#include <QGraphicsItem>
#include <QGraphicsTextItem>
#include <QLineEdit>
#include <QStringList>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QValueAxis>

#include <functional>

namespace curvetest {

inline QStringList LegendTexts(QChart* chart) {
  QStringList texts;
  std::function<void(QGraphicsItem*)> walk = [&](QGraphicsItem* item) {
    for (QGraphicsItem* child : item->childItems()) {
      if (auto* t = dynamic_cast<QGraphicsTextItem*>(child)) texts << t->toPlainText();
      walk(child);
    }
  };
  walk(chart->legend());
  return texts;
}

// The tick labels of an axis with evenly spaced ticks, formatted as the axis
// formats them.
inline QStringList AxisLabels(const QValueAxis* axis) {
  QStringList labels;
  const int n = axis->tickCount();
  for (int i = 0; i < n; ++i) {
    const double v = axis->min() + (axis->max() - axis->min()) * i / (n - 1);
    labels << QString::asprintf(axis->labelFormat().toLatin1().constData(), v);
  }
  return labels;
}

// Whether an edit shows its whole text.
inline bool ShowsWhole(const QLineEdit* edit) {
  const QFontMetrics fm(edit->font());
  return fm.horizontalAdvance(edit->text()) + 6 <= edit->contentsRect().width();
}

}  // namespace curvetest
