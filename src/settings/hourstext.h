#pragma once
// Operating hours as the converter counts them, (hours, minutes) word pairs,
// and their "h:mm" text; whole numbers as the settings dialogs take them from
// an edit.
//
//   fetchwords(5, 7)   -> "5:07"      fetchwords(0, 0)  -> "00:00"
//   fetchwords(3, 75)  -> "3:75"      minutes of 60 and more are shown as stored
//
//   formwords("")          -> (0, 0)
//   formwords("12:30")     -> (12, 30)
//   formwords("70000:5")   -> (65535, 5)   hours above 65,535 become 65,535
//   formwords("3:75")      -> (3, 59)      minutes above 59 become 59
//   formwords("12"), ("abc"), ("-1:00"), ("1:")   -> not a time, nothing written
#include <QString>

#include <cstdint>
#include <optional>

#include "common/curverecord.h"

namespace kavex {

// The "h:mm" text of a stored pair.
QString fetchwords(std::uint16_t hours, std::uint16_t minutes);
inline QString fetchwords(const THoursCounter& c) { return fetchwords(c.Hours, c.Minutes); }

// The pair of an "h:mm" text, or nothing when the text is not a time.
std::optional<THoursCounter> ParseHoursText(const QString& text);
// The same, writing both words only when the text is a time.
bool formwords(const QString& text, std::uint16_t& hours, std::uint16_t& minutes);

// A spindle's total time: the sum of its three load bands, hours and
// minutes each added in 16 bits, then whole hours carried out of the
// minutes (the hours wrap past 65,535).
THoursCounter BandTotal(const TOperatingHours& hours);

// A typed whole number: optional blanks around an optional '+' and decimal
// digits. Numbers longer than 32 bits come back as 0xFFFFFFFF. A sign '-',
// an empty text or any other character gives nothing.
std::optional<std::uint32_t> ParseWholeNumber(const QString& text);

// A typed whole number, read as every typed number is (kavex::ParseTypedNumber
// in the format of the interface's `language`, its grouping taken: "20.000"
// in German is 20,000); numbers beyond 64 bits stop at the limit. Nothing for
// a text that is no number or a number with a fraction ("1,5").
std::optional<std::int64_t> ParseSignedWholeNumber(const QString& text, int language);

// Refusals of a typed value, saying what is wrong, in the interface's
// language (0 German, 1 English). `field` names the field as its label does.
QString NotWholeNumberText(const QString& field, const QString& text, int language);
QString OutOfRangeText(const QString& field, const QString& text, std::int64_t min, std::int64_t max, int language);
QString NotHoursText(const QString& text, int language);
// What a total field that shows the sum of its bands, and stores it at OK,
// says of the total stored when the two differ.
QString SumShownNote(const QString& stored, const QString& shown, int language);

}  // namespace kavex
