#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "support/core/test_environment.h"

namespace {
QtMessageHandler previousHandler = nullptr;
// The offscreen platform reports window-manager requests it cannot serve; they
// say nothing about the program.
void QuietOffscreen(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
  if (msg.startsWith(QStringLiteral("This plugin does not support"))) return;
  if (msg.startsWith(QStringLiteral("QStandardPaths:"))) return;
  if (previousHandler) previousHandler(type, ctx, msg);
}
}  // namespace

int main(int argc, char** argv) {
  previousHandler = qInstallMessageHandler(QuietOffscreen);
  // Headless, on a desktop screen of 1920 x 1200 (the offscreen platform's own
  // is 800 x 800, where the larger windows would scroll); a test folder may
  // give the offscreen platform a screen of its own.
  QTemporaryDir screenDir;
  if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen:")) {
    const QString config = screenDir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (file.open(QIODevice::WriteOnly))
      file.write(R"({"screens": [{"name": "Desktop", "x": 0, "y": 0, "width": 1920, "height": 1200,)"
                 R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
  }
  const TestEnvironment environment;
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
