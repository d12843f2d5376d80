#include "common/localformat.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

QString UserLcid;
QLocale LocalFormat;

void TakeUserLocale() {
  LocalFormat = QLocale();
  UserLcid = LocalFormat.name();
}

namespace kavex {

namespace {
int numberLanguage = 0;
}  // namespace

void SetNumberLanguage(int language) { numberLanguage = language == 1 ? 1 : 0; }

int NumberLanguage() { return numberLanguage; }

std::optional<double> ParseTypedNumber(const QString& text, int language, Grouping grouping) {
  const QChar decimal = language == 1 ? QLatin1Char('.') : QLatin1Char(',');
  const QChar group = language == 1 ? QLatin1Char(',') : QLatin1Char('.');
  QString t = text.trimmed();
  QString sign;
  if (t.startsWith(QLatin1Char('-')) || t.startsWith(QChar(0x2212))) sign = QStringLiteral("-");
  if (!sign.isEmpty() || t.startsWith(QLatin1Char('+'))) t.remove(0, 1);

  // Digits grouped by threes behind a first group that is no 0 (a number
  // never starts with a group of 0), with the decimal separator after them
  // or not.
  static const QRegularExpression germanGrouped(QStringLiteral("^[1-9][0-9]{0,2}(\\.[0-9]{3})+(,[0-9]*)?$"));
  static const QRegularExpression englishGrouped(QStringLiteral("^[1-9][0-9]{0,2}(,[0-9]{3})+(\\.[0-9]*)?$"));
  const bool grouped = (language == 1 ? englishGrouped : germanGrouped).match(t).hasMatch();
  if (grouped && grouping == Grouping::Ambiguous) return std::nullopt;
  if (grouped && grouping == Grouping::Accepted) t.remove(group);
  else if (!t.contains(decimal)) t.replace(group, decimal);  // a lone group separator means a decimal one
  t.replace(decimal, QLatin1Char('.'));

  static const QRegularExpression plain(QStringLiteral("^([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
  if (!plain.match(t).hasMatch()) return std::nullopt;
  bool ok = false;
  const double value = (sign + t).toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

QLocale TypedNumberFormat(int language) {
  return language == 1 ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale(QLocale::German, QLocale::Germany);
}

int NearestWholeWithin(double value, int min, int max) {
  // nearbyint rounds halves to even in the default rounding mode.
  return static_cast<int>(std::clamp(std::nearbyint(value), static_cast<double>(min), static_cast<double>(max)));
}

}  // namespace kavex
