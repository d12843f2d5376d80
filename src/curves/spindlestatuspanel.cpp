/*
 * Builds the spindle windows' status display and keeps it current after a stop. BuildStatusPanel
 * lays out a grid of 16 status and 16 error check boxes, with captions from two fixed tables;
 * Fillstatus and Fillfehler set the boxes from a word. StatusFollower polls the converter's status
 * every 250 ms and stops polling once the spindle stands, the converter stays silent, a minute has
 * passed or the window is hidden. Start begins the polling.
 */
#include "curves/spindlestatuspanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QWidget>

#include "curves/spindlecommands.h"
#include "link/converterlink.h"
#include "platform/controls.h"

namespace kavex::curves {

namespace {
// Four polls a second, for at most 60,000 ms: about 240 ticks before the follower gives up.
constexpr int kFollowIntervalMs = 250;
constexpr qint64 kFollowLimitMs = 60000;
}  // namespace

StatusFollower::StatusFollower(SpindleCommands& spindle, QWidget* window)
    : QObject(window), spindle_(spindle), window_(window) {
  timer_.setInterval(kFollowIntervalMs);
  connect(&timer_, &QTimer::timeout, this, &StatusFollower::Tick);
}

void StatusFollower::Start() {
  // Calling Start again restarts both the minute and the timer, so a second stop press is followed
  // for a full minute again.
  since_.start();
  timer_.start();
}

void StatusFollower::Tick() {
  // The visibility check also keeps a hidden window from talking to the converter.
  if (!window_->isVisible() || since_.elapsed() > kFollowLimitMs) {
    timer_.stop();
    return;
  }
  // A poll: it skips its tick while the link is busy.
  kavex::LinkTurn turn = kavex::Link().TryTurn();
  // An empty turn means another operation holds the link; this tick is skipped, and the next one
  // comes 250 ms later.
  if (!turn) return;
  spindle_.fragestatus();
  // Polling ends on no answer (ReplyOk other than 1) or once bit 6 (zero speed) is set; as long as
  // the spindle turns and answers, polling goes on.
  if (spindle_.ReplyOk != 1 || (spindle_.StatusWord & kBitZeroSpeed) != 0) timer_.stop();
}

namespace {
// The captions are indexed by bit number, so callers must pass a bit in 0..15.
const char* const kStatus[16] = {"reserved",
                                 "Start/Stop",
                                 "reserved",
                                 "Remote",
                                 "Spindle speed",
                                 "Converter speed",
                                 "Zero speed",
                                 "Undervoltage",
                                 "Overvoltage",
                                 "Varioload",
                                 "Errorng RS232",
                                 "Spindle not ready",
                                 "Converter not ready",
                                 "Overload",
                                 "Overtemp Conv",
                                 "Overtemp spindle"};
const char* const kError[16] = {"Overload",        "Overtemp C",   "Overtemp S",    "Overt. S or C",
                                "Overvoltage",     "Undervoltage", "Underv. stop",  "Power stage off",
                                "Em. Stop active", "No spindle",   "Timeout RS232", "Diagram not valid",
                                "DC motor error",  "reserved",     "reserved",      "Encode error"};
}  // namespace

QString SpindleStatusCaption(int bit, bool swap7and8) {
  // With the swap, bit 7 gets caption 15 - 7 = 8 and bit 8 gets caption 15 - 8 = 7; every other
  // bit keeps its own.
  if (swap7and8 && (bit == 7 || bit == 8)) bit = 15 - bit;
  return QString::fromLatin1(kStatus[bit]);
}

QString SpindleErrorCaption(int bit) { return QString::fromLatin1(kError[bit]); }

// Row 0 holds the two headings, each two columns wide. Row bit + 1 holds the status box, its
// caption, the error box and its caption. Status boxes are named CheckBox1..16 and error boxes
// CheckBox21..36.
StatusPanel BuildStatusPanel(QWidget* parent, bool swap7and8) {
  StatusPanel p;
  p.Panel3 = new QWidget(parent);
  p.Panel3->setObjectName(QStringLiteral("Panel3"));
  auto* grid = new QGridLayout(p.Panel3);
  auto* l12 = new QLabel(QStringLiteral("Status"), p.Panel3);
  l12->setObjectName(QStringLiteral("Label12"));
  auto* l13 = new QLabel(QStringLiteral("Error"), p.Panel3);
  l13->setObjectName(QStringLiteral("Label13"));
  grid->addWidget(l12, 0, 0, 1, 2);
  grid->addWidget(l13, 0, 2, 1, 2);
  for (int bit = 0; bit < 16; ++bit) {
    auto* s = new QCheckBox(p.Panel3);
    s->setObjectName(QStringLiteral("CheckBox%1").arg(bit + 1));
    auto* ls = new QLabel(SpindleStatusCaption(bit, swap7and8), p.Panel3);
    ls->setObjectName(QStringLiteral("LabelS%1").arg(bit + 1));
    auto* e = new QCheckBox(p.Panel3);
    e->setObjectName(QStringLiteral("CheckBox%1").arg(bit + 21));
    auto* le = new QLabel(SpindleErrorCaption(bit), p.Panel3);
    le->setObjectName(QStringLiteral("LabelE%1").arg(bit + 1));
    grid->addWidget(s, bit + 1, 0);
    grid->addWidget(ls, bit + 1, 1);
    grid->addWidget(e, bit + 1, 2);
    grid->addWidget(le, bit + 1, 3);
    p.Status[static_cast<std::size_t>(bit)] = s;
    p.Error[static_cast<std::size_t>(bit)] = e;
  }
  return p;
}

void StatusPanel::Fillstatus(std::uint16_t word) const { kavex::SetCheckedByBits(Status, word); }
void StatusPanel::Fillfehler(std::uint16_t word) const { kavex::SetCheckedByBits(Error, word); }

}  // namespace kavex::curves
