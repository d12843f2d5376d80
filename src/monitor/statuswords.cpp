/*
 * Puts the status and error words on columns of check boxes, sets their captions, and gives the
 * consoles' error indicator.
 */
#include "monitor/statuswords.h"

#include <QCheckBox>

#include "platform/controls.h"

namespace kavex::monitor {

// Both columns fill the same way; the two names only tell the words apart.
void Fillstatus(std::span<QCheckBox* const, status::kBits> boxes, std::uint16_t word) { SetCheckedByBits(boxes, word); }
void Fillfehler(std::span<QCheckBox* const, status::kBits> boxes, std::uint16_t word) { SetCheckedByBits(boxes, word); }

void SetStatusCaptions(std::span<QCheckBox* const, status::kBits> boxes, status::CaptionSet set, int language) {
  // Null entries are skipped, so a column may leave some boxes unbuilt.
  for (int n = 0; n < status::kBits; ++n)
    if (QCheckBox* box = boxes[std::size_t(n)]) box->setText(status::StatusCaption(set, language, n));
}

void SetErrorCaptions(std::span<QCheckBox* const, status::kBits> boxes, status::CaptionSet set, int language,
                      bool dcMotor) {
  for (int n = 0; n < status::kBits; ++n)
    if (QCheckBox* box = boxes[std::size_t(n)]) box->setText(status::ErrorCaption(set, language, n, dcMotor));
}

Indicator ConsoleErrorIndicator(std::uint16_t errorWord) {
  // Any nonzero error word, whichever bits are set, gives the red indicator.
  if (errorWord == 0) return {Green(), QStringLiteral("OK !")};
  return {Red(), QStringLiteral("Störung !")};
}

}  // namespace kavex::monitor
