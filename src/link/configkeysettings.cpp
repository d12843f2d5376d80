/*
 * Reads, checks and stores the two-byte configuration keys in an INI settings file, and keeps the
 * key in force for the whole program. SettingsFile picks the file from a test override, then
 * KAVEX_SETTINGS, then the user-scope QSettings location. Every read and store opens a fresh
 * QSettings on that path, so the next call sees changes to the file. ParseConfigKey is the one
 * validator: ReadConfigKeys runs it on each entry, keeps the built-in value where an entry is
 * missing or malformed, and collects the malformed names for BadConfigKeysReport.
 * SettingsFileReport checks the file at start and may create one that is named but missing.
 */
#include "link/configkeysettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "common/filemessage.h"
#include "common/hextext.h"

namespace kavex {

namespace {

// A function-local static, so the override is ready whenever a caller first touches it; empty
// means no override.
QString& OverridePath() {
  static QString path;
  return path;
}

// Each call opens a new QSettings on the current SettingsFile, so a changed override or
// environment takes effect at the next read or store.
std::unique_ptr<QSettings> OpenSettings() { return std::make_unique<QSettings>(SettingsFile(), QSettings::IniFormat); }

const QString kGroup = QStringLiteral("ConfigKeys");

}  // namespace

QString SettingsFile() {
  if (!OverridePath().isEmpty()) return OverridePath();
  // The environment wins only when non-empty; a KAVEX_SETTINGS set to nothing falls through to the
  // user file.
  const QByteArray env = qgetenv("KAVEX_SETTINGS");
  if (!env.isEmpty()) return QString::fromLocal8Bit(env);
  // The user-scope INI file QSettings would choose for "kavex/kavex".
  QSettings user(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("kavex"), QStringLiteral("kavex"));
  return user.fileName();
}

void SetSettingsFile(const QString& path) { OverridePath() = path; }

bool ParseConfigKey(const QString& text, ConfigKey* key) {
  static const QRegularExpression separators(QStringLiteral("[ \\t,]+"));
  // Runs of blanks, tabs and commas split the text and empty pieces are skipped: "4B, 58" gives
  // two parts, "4B58" one, and three or more parts fail below.
  const QStringList parts = text.split(separators, Qt::SkipEmptyParts);
  // Each part: an optional "0x", then exactly its hexadecimal digits.
  auto digitsOf = [](QString part, int count) -> QString {
    if (part.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) part.remove(0, 2);
    // Anchored at both ends: "$" alone would let a trailing line break through.
    static const QRegularExpression hex(QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Fa-f]+")));
    // "0x4B" with count 2 gives "4B"; "4B5" with count 4 fails the size test and yields an empty
    // string, which the caller reads as invalid.
    return part.size() == count && hex.match(part).hasMatch() ? part : QString();
  };
  QString digits;
  if (parts.size() == 1) {
    digits = digitsOf(parts[0], 4);
  } else if (parts.size() == 2) {
    const QString first = digitsOf(parts[0], 2), second = digitsOf(parts[1], 2);
    if (!first.isEmpty() && !second.isEmpty()) digits = first + second;
  }
  // Empty digits stands for every rejection: wrong part count, wrong length, a non-hex character,
  // or one bad part of two.
  if (digits.isEmpty()) return false;
  // A null key only validates; with a key, "4B58" is split into its first and second two digits
  // and each is read as base 16.
  if (key) {
    *key = ConfigKey{static_cast<std::uint8_t>(digits.mid(0, 2).toInt(nullptr, 16)),
                     static_cast<std::uint8_t>(digits.mid(2, 2).toInt(nullptr, 16))};
  }
  return true;
}

ConfigKeySet ReadConfigKeys(QStringList* bad) {
  ConfigKeySet keys;
  auto settings = OpenSettings();
  settings->beginGroup(kGroup);
  auto read = [&](const char* name, ConfigKey& into) {
    const QString entry = QLatin1String(name);
    // A missing entry is neither parsed nor reported as bad, so the ConfigKeySet default stays.
    if (!settings->contains(entry)) return;
    const QVariant v = settings->value(entry);
    // QSettings turns "4B, 58" into a list.
    const QString text = v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(' ')) : v.toString();
    ConfigKey k{};
    // Only a whole valid key replaces the default; a malformed one leaves it and records the entry
    // name, never its value.
    if (ParseConfigKey(text, &k)) into = k;
    else if (bad) bad->append(entry);
  };
  read("ConfigKeyDefault", keys.Default);
  read("ConfigKeyAlt", keys.Alt);
  read("ConfigKeyGen2004", keys.Gen2004);
  read("ConfigKeyGen2003", keys.Gen2003);
  read("ConfigKeyGen2002", keys.Gen2002);
  settings->endGroup();
  return keys;
}

ConfigKeySet ConfigKeys() { return ReadConfigKeys(nullptr); }

QString BadConfigKeysText(const QString& file, const QStringList& bad) {
  const bool one = bad.size() == 1;
  // Language 0 gives the German text; the verb and noun follow whether one entry or several are
  // bad.
  if (ReasonLanguage() == 0)
    return QStringLiteral("Einstellungsdatei %1:\n%2 %3 keine zwei Hexadezimal-Bytes (wie 4B 58); %4 verwendet.")
        .arg(
            QDir::toNativeSeparators(file), bad.join(QStringLiteral(", ")),
            one ? QStringLiteral("ist") : QStringLiteral("sind"),
            one ? QStringLiteral("der eingebaute Schlüssel wird") : QStringLiteral("die eingebauten Schlüssel werden"));
  return QStringLiteral("Settings file %1:\n%2 %3 not two hexadecimal bytes (such as 4B 58); the built-in %4 used.")
      .arg(QDir::toNativeSeparators(file), bad.join(QStringLiteral(", ")),
           one ? QStringLiteral("is") : QStringLiteral("are"),
           one ? QStringLiteral("key is") : QStringLiteral("keys are"));
}

namespace {

// A settings file the user named in KAVEX_SETTINGS that is not there yet is
// made, empty, so that the program and the user have it where they expect
// it. The message says what became of it.
QString MakeNamedSettingsFile(const QString& file) {
  QString reason;
  const QFileInfo info(file);
  if (!QDir().mkpath(info.absolutePath())) {
    reason = OwnText("der Ordner %1 kann nicht angelegt werden", "the folder %1 cannot be made")
                 .arg(QDir::toNativeSeparators(info.absolutePath()));
  } else {
    QFile f(file);
    // NewOnly makes the open fail if the file appeared meanwhile, so an existing file is never
    // truncated; the error text then becomes the reason.
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) f.close();
    else reason = LocalReason(f.errorString());
  }
  if (reason.isEmpty())
    return OwnText(
               "Die Einstellungsdatei %1 gab es nicht; eine neue, leere Einstellungsdatei wurde dort angelegt.\n"
               "Bis sie Schlüssel enthält, werden die eingebauten Schlüssel und Ordner verwendet.",
               "The settings file %1 did not exist; a new, empty settings file has been made there.\n"
               "Until it holds keys, the built-in keys and folders are used.")
        .arg(QDir::toNativeSeparators(file));
  return OwnText(
             "Die Einstellungsdatei %1 gibt es nicht, und sie kann dort nicht angelegt werden: %2.\n"
             "Die eingebauten Schlüssel und Ordner werden verwendet.",
             "The settings file %1 does not exist and cannot be made there: %2.\n"
             "The built-in keys and folders are used.")
      .arg(QDir::toNativeSeparators(file), reason);
}

}  // namespace

QString SettingsFileReport() {
  const QString file = SettingsFile();
  const QFileInfo info(file);
  if (!info.exists()) {
    // The user's own file (no KAVEX_SETTINGS) is made when a setting is
    // first stored, without a word.
    const bool named = OverridePath().isEmpty() && !qgetenv("KAVEX_SETTINGS").isEmpty();
    return named ? MakeNamedSettingsFile(file) : QString();
  }
  QString reason;
  if (info.isDir()) {
    reason = IsAFolderReason();
  } else {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
      reason = LocalReason(f.errorString());
    } else {
      f.close();
      QSettings settings(file, QSettings::IniFormat);
      // allKeys makes QSettings parse the file, so that status() reflects format or access errors.
      settings.allKeys();
      if (settings.status() == QSettings::FormatError)
        reason = OwnText("kein gültiges INI-Format", "not a valid INI format");
      else if (settings.status() == QSettings::AccessError) reason = LocalReason(QStringLiteral("Permission denied"));
    }
  }
  if (reason.isEmpty()) return QString();
  return OwnText(
             "Die Einstellungsdatei %1 kann nicht gelesen werden: %2.\n"
             "Die eingebauten Schlüssel und Ordner werden verwendet.",
             "The settings file %1 cannot be read: %2.\nThe built-in keys and folders are used.")
      .arg(QDir::toNativeSeparators(file), reason);
}

QString BadConfigKeysReport() {
  QStringList bad;
  ReadConfigKeys(&bad);
  // With no bad entries the report is empty, so the caller shows nothing.
  return bad.isEmpty() ? QString() : BadConfigKeysText(SettingsFile(), bad);
}

bool StoreConfigKey(const QString& name, ConfigKey key) {
  static const QStringList names = {QStringLiteral("ConfigKeyDefault"), QStringLiteral("ConfigKeyAlt"),
                                    QStringLiteral("ConfigKeyGen2004"), QStringLiteral("ConfigKeyGen2003"),
                                    QStringLiteral("ConfigKeyGen2002")};
  // Unknown names are rejected before the file is opened, so no stray entry is ever written.
  if (!names.contains(name)) return false;
  auto settings = OpenSettings();
  settings->beginGroup(kGroup);
  // The two bytes are joined by a blank, one of the separators ParseConfigKey splits on.
  settings->setValue(name, ByteToHex(key[0]) + QLatin1Char(' ') + ByteToHex(key[1]));
  settings->endGroup();
  // sync writes at once, so a failed write shows in status and the call returns false.
  settings->sync();
  return settings->status() == QSettings::NoError;
}

namespace {
// The key in force (one for the program: it outlives a link object).
ConfigKey activeKey{};
}  // namespace

ConfigKey ActiveConfigKey() { return activeKey; }

void SetActiveConfigKey(ConfigKey key) { activeKey = key; }

// The file is read anew here, so a malformed or missing Default entry leaves the built-in default
// active.
void UseDefaultConfigKey() { SetActiveConfigKey(ConfigKeys().Default); }

}  // namespace kavex
