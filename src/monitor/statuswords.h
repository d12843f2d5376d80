#pragma once
// The status word and the error word on screen: the routines that show a
// word on a column of 16 check boxes, the colours of the live indicators.
// Every live window of this folder (the start/stop panels, the consoles, the
// data logger and its viewer) shows the words through this unit; the words'
// registers and bit captions are in common/statuswords.h.
#include <QColor>
#include <QString>
#include <cstdint>
#include <span>

#include "common/statuswords.h"

class QCheckBox;

namespace kavex::monitor {

// Ticks box n when bit n of the word is set, clears it otherwise. Nothing else.
void Fillstatus(std::span<QCheckBox* const, status::kBits> boxes, std::uint16_t word);
void Fillfehler(std::span<QCheckBox* const, status::kBits> boxes, std::uint16_t word);
// Puts the captions of a set into the boxes (status or error column).
void SetStatusCaptions(std::span<QCheckBox* const, status::kBits> boxes, status::CaptionSet set, int language);
void SetErrorCaptions(std::span<QCheckBox* const, status::kBits> boxes, status::CaptionSet set, int language,
                      bool dcMotor = false);

// The colours of the live indicators.
inline QColor Green() { return QColor(0, 255, 0); }
inline QColor Red() { return QColor(255, 0, 0); }
inline QColor Grey() { return QColor(192, 192, 192); }
inline QColor Blue() { return QColor(0, 0, 255); }

// The consoles' error indicator: green "OK !" for 0, red "Störung !" else.
struct Indicator {
  QColor color;
  QString text;
};
Indicator ConsoleErrorIndicator(std::uint16_t errorWord);

}  // namespace kavex::monitor
