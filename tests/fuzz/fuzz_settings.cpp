// The program's settings file: the input is the whole INI file; the program
// reads its configuration keys and its curve folder from it.
//
// The contract:
// - each key entry that is there and reads as two hexadecimal bytes ("4B 58",
//   "4B,58", "4B58", "0x4B 0x58": blanks, tabs or commas between the bytes)
//   gives exactly those two bytes;
// - an entry that is missing gives the built-in key; one that is there but
//   is anything else also gives the built-in key, never a part of what it
//   holds, and is named in the program's message, which names the file too;
// - the curve folder is the entry's text when it has one, else the program
//   folder's "Diagrams".
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <optional>

#include "common/configkeys.h"
#include "curves/curvefile.h"
#include "fuzz_check.h"
#include "link/configkeysettings.h"

namespace {

bool HexDigit(QChar c) {
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
         (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

int HexValue(QChar c) {
  const char a = char(c.unicode());
  return a <= '9' ? a - '0' : (a | 0x20) - 'a' + 10;
}

// The two bytes a text gives, by the rule above.
std::optional<kavex::ConfigKey> Reference(const QString& text) {
  QStringList parts;
  QString part;
  for (QChar c : text) {
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char(',')) {
      if (!part.isEmpty()) parts.append(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.isEmpty()) parts.append(part);
  QString digits;
  auto take = [&digits](QString p, int count) {
    if (p.size() >= 2 && p[0] == QLatin1Char('0') && (p[1] == QLatin1Char('x') || p[1] == QLatin1Char('X')))
      p.remove(0, 2);
    if (p.size() != count) return false;
    for (QChar c : p)
      if (!HexDigit(c)) return false;
    digits += p;
    return true;
  };
  const bool ok = parts.size() == 1 ? take(parts[0], 4) : parts.size() == 2 && take(parts[0], 2) && take(parts[1], 2);
  if (!ok) return std::nullopt;
  return kavex::ConfigKey{std::uint8_t(HexValue(digits[0]) * 16 + HexValue(digits[1])),
                          std::uint8_t(HexValue(digits[2]) * 16 + HexValue(digits[3]))};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QTemporaryDir dir;
  static int serial = 0;
  // A file name of its own for each of the last inputs: a file rewritten
  // within the same millisecond at the same size would look unchanged.
  const QString file = dir.filePath(QStringLiteral("kavex-%1.ini").arg(serial++ % 64));
  {
    QFile f(file);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  kavex::SetSettingsFile(file);

  QStringList bad;
  const kavex::ConfigKeySet keys = kavex::ReadConfigKeys(&bad);

  // What the file holds, entry by entry, as text.
  QSettings settings(file, QSettings::IniFormat);
  settings.beginGroup(QStringLiteral("ConfigKeys"));
  struct Entry {
    const char* name;
    kavex::ConfigKey builtIn;
    kavex::ConfigKey got;
  };
  const Entry entries[] = {{"ConfigKeyDefault", kavex::kConfigKeyDefault, keys.Default},
                           {"ConfigKeyAlt", kavex::kConfigKeyAlt, keys.Alt},
                           {"ConfigKeyGen2004", kavex::kConfigKeyGen2004, keys.Gen2004},
                           {"ConfigKeyGen2003", kavex::kConfigKeyGen2003, keys.Gen2003},
                           {"ConfigKeyGen2002", kavex::kConfigKeyGen2002, keys.Gen2002}};
  int refused = 0;
  for (const Entry& e : entries) {
    const QString name = QLatin1String(e.name);
    if (!settings.contains(name)) {
      FUZZ_CHECK(e.got == e.builtIn && !bad.contains(name));
      continue;
    }
    const QVariant v = settings.value(name);
    const QString text = v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(' ')) : v.toString();
    const std::optional<kavex::ConfigKey> expected = Reference(text);
    if (expected) {
      FUZZ_CHECK(e.got == *expected && !bad.contains(name));
    } else {
      ++refused;
      FUZZ_CHECK(e.got == e.builtIn && bad.contains(name));
    }
  }
  settings.endGroup();
  FUZZ_CHECK(bad.size() == refused);
  if (!bad.isEmpty()) {
    const QString message = kavex::BadConfigKeysText(file, bad);
    FUZZ_CHECK(message.contains(QDir::toNativeSeparators(file)));
    for (const QString& name : bad) FUZZ_CHECK(message.contains(name));
  }

  // The curve folder.
  const QString folder = settings.value(QStringLiteral("Folders/CurveFolder")).toString();
  const QString programDir = QStringLiteral("/kavex");
  FUZZ_CHECK(kavex::CurveFolder(programDir) == (folder.isEmpty() ? programDir + QStringLiteral("/Diagrams") : folder));
  kavex::SetSettingsFile(QString());
  return 0;
}
