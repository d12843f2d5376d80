#pragma once
// What every test program sets before its application starts: never the
// machine's own serial ports, the user's settings file or data folder.
#include <QTemporaryDir>

class TestEnvironment {
 public:
  TestEnvironment() {
    qputenv("KAVEX_PORTS", "/nonexistent/kavex-port");
    // Without a settings file of their own the built-in configuration keys
    // hold.
    qputenv("KAVEX_SETTINGS", settingsDir_.filePath(QStringLiteral("kavex.ini")).toLocal8Bit());
    qputenv("KAVEX_DATA_DIR", dataDir_.path().toLocal8Bit());
  }

 private:
  QTemporaryDir settingsDir_;
  QTemporaryDir dataDir_;
};
