#pragma once
// An LED lamp that is lit or dark. A click toggles it: the click handler
// runs first, sees the state from before the click, and may keep that state
// (KeepState) instead of the toggle, for example when the request that the
// click made went unanswered.
#include <QColor>
#include <QWidget>

namespace kavex {

class TLMDLight : public QWidget {
  Q_OBJECT
 public:
  explicit TLMDLight(QWidget* parent = nullptr);
  bool Active() const { return active_; }
  void SetActive(bool on);
  // The colour of the lit lamp (green by default).
  // Called from a click handler: the lamp stays as it was before the click.
  void KeepState() { keep_ = true; }
  QSize sizeHint() const override { return {18, 18}; }

 signals:
  // A click, before the lamp changes state.
  void Click();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool active_ = false;
  bool keep_ = false;
  bool pressed_ = false;
  QColor lit_{0, 255, 0};
};

}  // namespace kavex
