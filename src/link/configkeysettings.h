#pragma once
// The configuration keys as settings of the program.
//
// The converter enters configuration mode (and automatic mode) only when the
// request carries the two-byte key of its generation. The keys are kept in
// the program's settings file (INI format, group "ConfigKeys", entries
// ConfigKeyDefault, ConfigKeyAlt, ConfigKeyGen2004, ConfigKeyGen2003 and
// ConfigKeyGen2002, each two hexadecimal bytes such as "4B 58"). An entry
// that is missing gives the built-in value of common/configkeys.h; so does
// an entry that is not two bytes, never a part of it, and the program says
// so once at start (BadConfigKeysReport).
//
// The settings file is KAVEX_SETTINGS when that is set, else the user's
// kavex.ini (QSettings' user scope). Tests point it at a file of their own
// with SetSettingsFile.
//
// The keys are guard values of the converter firmware: never put them into
// a trace, a log or a message.
#include <QString>
#include <QStringList>

#include "common/configkeys.h"

namespace kavex {

struct ConfigKeySet {
  ConfigKey Default = kConfigKeyDefault;  // newest generation
  ConfigKey Alt = kConfigKeyAlt;          // types 0741, 0745, 0871
  ConfigKey Gen2004 = kConfigKeyGen2004;  // older generation (found by the older-generation probe)
  ConfigKey Gen2003 = kConfigKeyGen2003;  // chosen in the generation dialog only
  ConfigKey Gen2002 = kConfigKeyGen2002;  // chosen in the generation dialog only
};

// The keys as the settings give them (read from the file at each call).
ConfigKeySet ConfigKeys();
// The same; `bad` gets the names of the entries that are there but are not
// two hexadecimal bytes (their built-in key holds).
ConfigKeySet ReadConfigKeys(QStringList* bad);
// The message about such entries: the settings file and the entries' names,
// never a value (a wrong value may be a key with a typing error).
QString BadConfigKeysText(const QString& file, const QStringList& bad);
// That message for the settings file in use when it has such entries, else
// empty.
QString BadConfigKeysReport();
// The message at start about a settings file that is there but cannot be
// read (no permission, a folder, not an INI file): the file, the reason,
// and that the built-in keys and folders are used. A file that KAVEX_SETTINGS
// names and that is not there is made (empty), and the message says so, or
// why it could not be made. Empty when the file reads, and when the user's
// own file (no KAVEX_SETTINGS) is not there yet. In the reasons' language
// (common/filemessage.h).
QString SettingsFileReport();

// The settings file in use, and overriding it (an empty path goes back to
// KAVEX_SETTINGS or the user's file).
QString SettingsFile();
void SetSettingsFile(const QString& path);

// Writes one key into the settings file (a tool for set-up and tests).
// `name` is one of the entry names above; false for an unknown name.
bool StoreConfigKey(const QString& name, ConfigKey key);

// The key sent with configuration-mode and automatic-mode requests.
ConfigKey ActiveConfigKey();
void SetActiveConfigKey(ConfigKey key);
// ActiveConfigKey := the default key (at program start).
void UseDefaultConfigKey();

// Parses two bytes as "4B 58", "4B,58", "4B58" or "0x4B 0x58" (blanks, tabs
// and commas between the bytes); false for anything else, also for text
// that only contains such a key.
bool ParseConfigKey(const QString& text, ConfigKey* key);

}  // namespace kavex
