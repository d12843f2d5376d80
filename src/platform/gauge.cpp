/*
 * Setters store a value and schedule a repaint; paintEvent draws the background, then a bar rising
 * from the bottom in proportion to progress over maximum, then a grey border.
 */
#include "platform/gauge.h"

#include <QPainter>
#include <algorithm>

namespace kavex {

TGauge::TGauge(QWidget* parent) : QWidget(parent) {}

void TGauge::SetMaxValue(int max) {
  max_ = max;
  update();
}
void TGauge::SetProgress(int value) {
  if (value == progress_) return;
  progress_ = value;
  update();
}
void TGauge::SetForeColor(const QColor& c) {
  if (c == fore_) return;
  fore_ = c;
  update();
}

void TGauge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), back_);
  if (max_ <= 0) return;
  const double share = std::clamp(double(progress_) / double(max_), 0.0, 1.0);
  // Progress 25 of 100 at height 160 gives a 40-pixel bar starting at y 120.
  const int h = static_cast<int>(share * height());
  p.fillRect(QRect(0, height() - h, width(), h), fore_);
  p.setPen(Qt::darkGray);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace kavex
