/*
 * Paints a lamp as an outlined ellipse or rectangle; setters store the colour, state or shape and
 * schedule a repaint, the colour and state only when they change.
 */
#include "platform/light.h"

#include <QPainter>

namespace kavex {

TLight::TLight(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent, false); }

void TLight::SetLightColor(const QColor& c) {
  if (c == lightColor_) return;
  lightColor_ = c;
  update();
}

void TLight::SetActive(bool on) {
  if (on == active_) return;
  active_ = on;
  update();
}

void TLight::SetShape(Shape s) {
  shape_ = s;
  update();
}

void TLight::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
  // When Lit() is false the face is the palette's button colour, darkened, so lightColor_ shows
  // only while Lit() holds.
  const QColor face = Lit() ? lightColor_ : palette().color(QPalette::Button).darker(115);
  p.setPen(QPen(palette().color(QPalette::Dark), 1.0));
  p.setBrush(face);
  if (shape_ == Shape::Round) p.drawEllipse(r);
  else p.drawRect(r);
}

}  // namespace kavex
