/*
 * Draws a round LED in a lit or dark shade, and turns a left press and release inside it into a
 * Click. After the handler returns, the lamp toggles unless the handler called KeepState during
 * that Click.
 */
#include "platform/lmdlight.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace kavex {

TLMDLight::TLMDLight(QWidget* parent) : QWidget(parent) {
  setMinimumSize(14, 14);
  setCursor(Qt::PointingHandCursor);
}

void TLMDLight::SetActive(bool on) {
  // Skips the repaint when the state does not change.
  if (active_ == on) return;
  active_ = on;
  update();
}

void TLMDLight::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The diameter is the smaller side minus 2, so the 1-pixel outline fits: an 18x30 widget gives d
  // = 16, at (1, 7).
  const int d = std::min(width(), height()) - 2;
  p.setPen(QPen(Qt::darkGray, 1));
  // The dark lamp is the lit colour at a quarter of its brightness.
  p.setBrush(active_ ? lit_ : lit_.darker(400));
  p.drawEllipse(QRect((width() - d) / 2, (height() - d) / 2, d, d));
}

void TLMDLight::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = true;
}

void TLMDLight::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  if (!rect().contains(event->position().toPoint())) return;
  // The handler may run the message loop; the lamp may go away meanwhile.
  QPointer<TLMDLight> self(this);
  // Cleared before the emit, so only a KeepState from this click's handler counts.
  keep_ = false;
  emit Click();
  if (!self) return;
  if (!keep_) SetActive(!active_);
  keep_ = false;
}

}  // namespace kavex
