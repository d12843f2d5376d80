#pragma once
// A small round lamp: unlit (grey) or lit (green). The windows set its state;
// tests read it back.
#include <QColor>
#include <QLabel>

namespace kavex {

class TLMDLight : public QLabel {
 public:
  explicit TLMDLight(QWidget* parent = nullptr);
  void SetLit(bool lit);
  bool Lit() const { return lit_; }
  QColor Color() const;

 private:
  bool lit_ = false;
};

}  // namespace kavex
