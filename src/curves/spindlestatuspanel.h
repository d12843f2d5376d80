#pragma once
// The status display of the spindle windows: the panel Panel3 with the
// headings "Status" and "Error" and the 16 + 16 check boxes of the two words
// (CheckBox1..16, CheckBox21..36) with their fixed English captions
// (LabelS1..16, LabelE1..16).
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>

class QCheckBox;
class QWidget;

namespace kavex::curves {

class SpindleCommands;

// After a stop, asks the converter's status now and then (when the link is
// free) until the spindle stands, the converter does not answer, a minute
// has passed or the window is hidden: the status display of the window
// shows the stopped spindle, not the last bits of the running one.
class StatusFollower : public QObject {
 public:
  StatusFollower(SpindleCommands& spindle, QWidget* window);
  void Start();

 private:
  void Tick();
  SpindleCommands& spindle_;
  QWidget* window_;
  QTimer timer_;
  QElapsedTimer since_;
};

struct StatusPanel {
  QWidget* Panel3 = nullptr;
  std::array<QCheckBox*, 16> Status{};
  std::array<QCheckBox*, 16> Error{};
  void Fillstatus(std::uint16_t word) const;
  void Fillfehler(std::uint16_t word) const;
};

// The caption beside status bit `bit`; the test run shows bits 7 and 8 the
// other way round.
QString SpindleStatusCaption(int bit, bool swap7and8);
QString SpindleErrorCaption(int bit);

// Builds Panel3 as a child of `parent`.
StatusPanel BuildStatusPanel(QWidget* parent, bool swap7and8);

}  // namespace kavex::curves
