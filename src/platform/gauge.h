#pragma once
// A vertical bar gauge: a bar from the bottom up to Progress of MaxValue,
// in ForeColor on BackColor, without text.
#include <QColor>
#include <QWidget>

namespace kavex {

class TGauge : public QWidget {
  Q_OBJECT
 public:
  explicit TGauge(QWidget* parent = nullptr);
  int MaxValue() const { return max_; }
  void SetMaxValue(int max);
  int Progress() const { return progress_; }
  void SetProgress(int value);
  void SetForeColor(const QColor& c);
  QSize sizeHint() const override { return {30, 160}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int max_ = 100;
  int progress_ = 0;
  QColor fore_ = QColor(0, 0, 255);
  QColor back_ = QColor(255, 255, 225);
};

}  // namespace kavex
