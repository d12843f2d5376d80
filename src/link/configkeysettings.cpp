#include "link/configkeysettings.h"

#include <QRegularExpression>
#include <QSettings>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "common/linkstate.h"

namespace kavex {

namespace {

QString& OverridePath() {
  static QString path;
  return path;
}

std::unique_ptr<QSettings> OpenSettings() {
  return std::make_unique<QSettings>(SettingsFile(), QSettings::IniFormat);
}

const QString kGroup = QStringLiteral("ConfigKeys");

}  // namespace

QString SettingsFile() {
  if (!OverridePath().isEmpty()) return OverridePath();
  const QByteArray env = qgetenv("KAVEX_SETTINGS");
  if (!env.isEmpty()) return QString::fromLocal8Bit(env);
  // The user-scope INI file QSettings would choose for "kavex/kavex".
  QSettings user(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("kavex"), QStringLiteral("kavex"));
  return user.fileName();
}

void SetSettingsFile(const QString& path) { OverridePath() = path; }

bool ParseConfigKey(const QString& text, ConfigKey* key) {
  QString t = text.trimmed();
  t.remove(QRegularExpression(QStringLiteral("0[xX]")));
  t.remove(QLatin1Char(' '));
  t.remove(QLatin1Char(','));
  static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{4}$"));
  if (!hex.match(t).hasMatch()) return false;
  bool ok1 = false, ok2 = false;
  const int b1 = t.mid(0, 2).toInt(&ok1, 16);
  const int b2 = t.mid(2, 2).toInt(&ok2, 16);
  if (!ok1 || !ok2) return false;
  if (key) *key = ConfigKey{static_cast<std::uint8_t>(b1), static_cast<std::uint8_t>(b2)};
  return true;
}

ConfigKeySet ConfigKeys() {
  ConfigKeySet keys;
  auto settings = OpenSettings();
  settings->beginGroup(kGroup);
  auto read = [&](const char* name, ConfigKey& into) {
    const QVariant v = settings->value(QLatin1String(name));
    if (!v.isValid()) return;
    // QSettings turns "4B, 58" into a list.
    const QString text = v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(' ')) : v.toString();
    ConfigKey k{};
    if (ParseConfigKey(text, &k)) into = k;
  };
  read("ConfigKeyDefault", keys.Default);
  read("ConfigKeyAlt", keys.Alt);
  read("ConfigKeyGen2004", keys.Gen2004);
  read("ConfigKeyGen2003", keys.Gen2003);
  read("ConfigKeyGen2002", keys.Gen2002);
  settings->endGroup();
  return keys;
}

bool StoreConfigKey(const QString& name, ConfigKey key) {
  static const QStringList names = {QStringLiteral("ConfigKeyDefault"), QStringLiteral("ConfigKeyAlt"),
                                    QStringLiteral("ConfigKeyGen2004"), QStringLiteral("ConfigKeyGen2003"),
                                    QStringLiteral("ConfigKeyGen2002")};
  if (!names.contains(name)) return false;
  auto settings = OpenSettings();
  settings->beginGroup(kGroup);
  settings->setValue(name, ByteToHex(key[0]) + QLatin1Char(' ') + ByteToHex(key[1]));
  settings->endGroup();
  settings->sync();
  return settings->status() == QSettings::NoError;
}

ConfigKey ActiveConfigKey() { return ConfigKey{ConfigKey1, ConfigKey2}; }

void SetActiveConfigKey(ConfigKey key) {
  ConfigKey1 = key[0];
  ConfigKey2 = key[1];
}

void UseDefaultConfigKey() { SetActiveConfigKey(ConfigKeys().Default); }

}  // namespace kavex
