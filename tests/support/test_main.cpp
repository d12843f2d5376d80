#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
  // Headless; a test folder may give the offscreen platform a screen of its own.
  if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen:")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never the machine's own serial ports.
  qputenv("KAVEX_PORTS", "/nonexistent/kavex-port");
  // Tests never read the user's settings file: without a file of their own
  // the built-in configuration keys hold.
  QTemporaryDir settingsDir;
  qputenv("KAVEX_SETTINGS", settingsDir.filePath(QStringLiteral("kavex.ini")).toLocal8Bit());
  // Nor do they write into the user's data folder.
  QTemporaryDir dataDir;
  qputenv("KAVEX_DATA_DIR", dataDir.path().toLocal8Bit());
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
