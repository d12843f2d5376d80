#pragma once
// A signal light: a small round or rectangular lamp that shows its light
// colour while active and the plain face colour while inactive. A light
// colour that is not valid means "no colour": the lamp stays dark even when
// active.
#include <QColor>
#include <QWidget>

namespace kavex {

class TLight : public QWidget {
  Q_OBJECT
 public:
  enum class Shape { Round, Rectangle };
  explicit TLight(QWidget* parent = nullptr);

  void SetLightColor(const QColor& c);
  QColor LightColor() const { return lightColor_; }
  void SetActive(bool on);
  bool Active() const { return active_; }
  void SetShape(Shape s);
  // True when the lamp shows a colour (active with a valid light colour).
  bool Lit() const { return active_ && lightColor_.isValid(); }

  QSize sizeHint() const override { return {20, 20}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor lightColor_;
  bool active_ = false;
  Shape shape_ = Shape::Round;
};

}  // namespace kavex
