#pragma once
// What the user types into a number field in the tests of typed numbers: the
// texts every field is tried with, what each means in the interface's
// language, and the four settings of the interface language and the
// system's locale they are tried under (the system's locale must not matter).
#include <QLocale>
#include <QString>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/localformat.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"

namespace typed {

// The texts every typed-number field is tried with; each field adds its
// maximum + 1.
inline std::vector<QString> Inputs(double maximum) {
  return {QStringLiteral("-5"),
          QStringLiteral("2.5"),
          QStringLiteral("2,5"),
          QStringLiteral("20.000"),
          QStringLiteral("20,000"),
          QStringLiteral("0.125"),
          QStringLiteral("0,125"),
          QStringLiteral("1e1"),
          QString(),
          QString::number(maximum + 1, 'f', 0)};
}

// What a text of Inputs() means in the interface's language (0 German, 1
// English), in a field that takes the language's digit grouping (whole
// numbers that reach the thousands) or not (decimals; where the user types
// a factor, a text in the language's grouping is refused): nothing for a
// text that is no number.
inline std::optional<double> Meant(const QString& text, int language, kavex::Grouping grouping) {
  using kavex::Grouping;
  if (text == QLatin1String("-5")) return -5;
  if (text == QLatin1String("2.5") || text == QLatin1String("2,5")) return 2.5;
  for (const int groupedIn : {0, 1}) {
    if (text != QLatin1String(groupedIn == 0 ? "20.000" : "20,000")) continue;
    if (language != groupedIn) return 20;
    if (grouping == Grouping::Ambiguous) return std::nullopt;
    return grouping == Grouping::Accepted ? 20000 : 20;
  }
  if (text == QLatin1String("0.125") || text == QLatin1String("0,125")) return 0.125;
  if (text == QLatin1String("1e1") || text.isEmpty()) return std::nullopt;
  return text.toDouble();  // the maximum + 1, plain digits
}

// A number taken by a field of whole numbers: the nearest one, a half to
// the even neighbour, within the field's range.
inline int Whole(double v, int min, int max) {
  return static_cast<int>(std::clamp(std::nearbyint(v), double(min), double(max)));
}

struct Setting {
  int language;        // of the interface
  const char* locale;  // the system's
};
inline const Setting kSettings[] = {{0, "de_DE"}, {0, "en_US"}, {1, "de_DE"}, {1, "en_US"}};

inline std::string Name(const Setting& s) {
  return std::string(s.language == 1 ? "English" : "German") + " interface, system " + s.locale;
}

// The interface in the setting's language, the system's locale the
// setting's (as the windows take it on their activation).
inline void Use(const Setting& s) {
  Formstart->LoadMessages(s.language);
  Form1->Language = s.language;
  QLocale::setDefault(QLocale(QLatin1String(s.locale)));
  TakeUserLocale();
}

}  // namespace typed
