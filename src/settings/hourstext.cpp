/*
 * Converts between stored (hours, minutes) counter words and their "h:mm" text, reads typed whole
 * numbers, and builds the refusal and note texts the settings dialogs show. ParseWholeNumber reads
 * both halves of ParseHoursText, and formwords wraps ParseHoursText so that the caller's words
 * change only on success. ParseSignedWholeNumber instead goes through ParseTypedNumber in the
 * interface language.
 */
#include "settings/hourstext.h"

#include <algorithm>
#include <cmath>

#include "common/localformat.h"

namespace kavex {

QString fetchwords(std::uint16_t hours, std::uint16_t minutes) {
  // Only a zero hour count is padded to two digits; any other count is printed as is, so 7 gives
  // "7", not "07".
  const QString h = hours == 0 ? QStringLiteral("00") : QString::number(hours);
  const QString m = minutes < 10 ? QStringLiteral("0%1").arg(minutes) : QString::number(minutes);
  return h + QLatin1Char(':') + m;
}

std::optional<std::uint32_t> ParseWholeNumber(const QString& text) {
  QStringView t = QStringView(text).trimmed();
  // A single '+' is dropped after trimming, so a blank between it and the digits, as in "+ 5",
  // fails the digit check below.
  if (t.startsWith(QLatin1Char('+'))) t = t.mid(1);
  if (t.isEmpty()) return std::nullopt;
  std::uint64_t value = 0;
  for (QChar c : t) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    // The value is accumulated in 64 bits and saturated after each digit, so "4294967296" stops at
    // 0xFFFFFFFF instead of wrapping.
    value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(c.unicode() - '0'), 0xFFFFFFFFu);
  }
  return static_cast<std::uint32_t>(value);
}

std::optional<THoursCounter> ParseHoursText(const QString& text) {
  if (text.isEmpty()) return THoursCounter{0, 0};
  // The first colon splits the text, and a second colon lands in the minutes part and fails the
  // digit check, so "1:2:3" is not a time. Each part is trimmed by ParseWholeNumber, so " 12 : 30
  // " reads as (12, 30).
  const qsizetype colon = text.indexOf(QLatin1Char(':'));
  if (colon < 0) return std::nullopt;  // no minutes part
  const auto hours = ParseWholeNumber(text.left(colon));
  const auto minutes = ParseWholeNumber(text.mid(colon + 1));
  if (!hours || !minutes) return std::nullopt;
  return THoursCounter{static_cast<std::uint16_t>(std::min<std::uint32_t>(*hours, 65535)),
                       static_cast<std::uint16_t>(std::min<std::uint32_t>(*minutes, 59))};
}

bool formwords(const QString& text, std::uint16_t& hours, std::uint16_t& minutes) {
  const auto pair = ParseHoursText(text);
  if (!pair) return false;
  hours = pair->Hours;
  minutes = pair->Minutes;
  return true;
}

THoursCounter BandTotal(const TOperatingHours& hours) {
  std::uint16_t h = 0;
  std::uint16_t m = 0;
  for (int band = 0; band < 3; ++band) {
    h = static_cast<std::uint16_t>(h + hours.Counter[band].Hours);
    m = static_cast<std::uint16_t>(m + hours.Counter[band].Minutes);
  }
  // The minutes of all three bands are summed before the carry: 50 + 40 + 30 = 120 adds 2 hours
  // and leaves 0 minutes.
  h = static_cast<std::uint16_t>(h + m / 60);
  return THoursCounter{h, static_cast<std::uint16_t>(m % 60)};
}

std::optional<std::int64_t> ParseSignedWholeNumber(const QString& text, int language) {
  const std::optional<double> v = ParseTypedNumber(text, language);
  // A value with a fraction is refused, not rounded; the clamp keeps the conversion to 64 bits in
  // range.
  if (!v || *v != std::trunc(*v)) return std::nullopt;
  constexpr double kLimit = 9.2e18;  // within 64 bits
  return static_cast<std::int64_t>(std::clamp(*v, -kLimit, kLimit));
}

QString NotWholeNumberText(const QString& field, const QString& text, int language) {
  const QString f = field.trimmed();
  // Language 1 gives English; every other value falls back to German, here and in the texts below.
  if (language == 1) return QStringLiteral("%1: '%2' is not a whole number.").arg(f, text);
  return QStringLiteral("%1: '%2' ist keine ganze Zahl.").arg(f, text);
}

QString OutOfRangeText(const QString& field, const QString& text, std::int64_t min, std::int64_t max, int language) {
  const QString f = field.trimmed();
  if (language == 1)
    return QStringLiteral("%1: '%2' is out of range, allowed are %3 to %4.").arg(f, text).arg(min).arg(max);
  return QStringLiteral("%1: '%2' liegt außerhalb des Bereichs, erlaubt sind %3 bis %4.")
      .arg(f, text)
      .arg(min)
      .arg(max);
}

QString NotHoursText(const QString& text, int language) {
  if (language == 1)
    return QStringLiteral("'%1' is not a time of the form h:mm (hours:minutes, for example 12:30).").arg(text);
  return QStringLiteral("'%1' ist keine Zeit der Form h:mm (Stunden:Minuten, zum Beispiel 12:30).").arg(text);
}

QString SumShownNote(const QString& stored, const QString& shown, int language) {
  if (language == 1)
    return QStringLiteral("Stored: %1. OK stores the sum of the three load bands shown here, %2.").arg(stored, shown);
  return QStringLiteral("Gespeichert: %1. OK speichert die hier angezeigte Summe der drei Lastbereiche, %2.")
      .arg(stored, shown);
}

}  // namespace kavex
