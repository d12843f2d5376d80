#pragma once
// What every test program sets before its application starts: never the
// machine's own serial ports, the user's settings file or data folder; and
// the link's waits that know the simulated converters (answer_guard.h).
#include <QFile>
#include <QTemporaryDir>

#include "support/core/answer_guard.h"

class TestEnvironment {
 public:
  TestEnvironment() {
    qputenv("KAVEX_PORTS", "/nonexistent/kavex-port");
    // An empty settings file of their own: the built-in configuration keys
    // hold, and the start has nothing to say about the file.
    const QString settings = settingsDir_.filePath(QStringLiteral("kavex.ini"));
    QFile(settings).open(QIODevice::WriteOnly);
    qputenv("KAVEX_SETTINGS", settings.toLocal8Bit());
    qputenv("KAVEX_DATA_DIR", dataDir_.path().toLocal8Bit());
    GuardAnswersOfSimulatedConverters();
  }

 private:
  QTemporaryDir settingsDir_;
  QTemporaryDir dataDir_;
};
