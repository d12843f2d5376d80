#pragma once
// The texts the language switch gives the older-map service console
// (TFormdebug) and the start/stop panel (TStartStop), and those of the two
// windows built like them, as tables by control.
#include <QString>
#include <cstdint>
#include <span>

#include "platform/texttable.h"

namespace kavex::console {

// TFormdebug: the three columns of analog-output signal names, the status
// and error bit labels (error bit 12 and 13 excepted, see below), the row
// table headings, the state panel and the file menu.
std::span<const TextRow> FormdebugTexts();

// Error bit 12 (LabelE13) of TFormdebug: the DC-motor start error on the
// types that report it there (status::DcMotorBit12), regenerative energy too
// high otherwise. Bit 13 (LabelE14) is reserved and keeps "reserviert".
QString ErrorBit12Text(bool dcMotor, int language);

// TStartStop: the word headings, the error panel and the speed labels. The
// panel captions its 32 bit boxes itself when it is activated.
std::span<const TextRow> StartStopTexts();

// The windows that are not translated, in German whatever the language:
// the newer-map service console (TForm7) shares the older-map console's
// controls, and the power-stage test's panel (Tstartform0743) those of the
// start/stop panel.
std::span<const TextRow> Form7Texts();
std::span<const TextRow> Startform0743Texts();

}  // namespace kavex::console

// Applies the tables to Formdebug and StartStop; error bit 12 follows the
// converter's type code and the image's option word of this moment.
void ApplyConsoleTexts(int language);
