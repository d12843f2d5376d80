// The main of the test programs that need no window (common, link): a
// QCoreApplication, so they link Qt Core and no window library.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QtMessageHandler previousHandler = nullptr;
void Quiet(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
  if (msg.startsWith(QStringLiteral("QStandardPaths:"))) return;
  if (previousHandler) previousHandler(type, ctx, msg);
}
}  // namespace

int main(int argc, char** argv) {
  previousHandler = qInstallMessageHandler(Quiet);
  // Never the machine's own serial ports.
  qputenv("KAVEX_PORTS", "/nonexistent/kavex-port");
  // Tests never read the user's settings file: without a file of their own
  // the built-in configuration keys hold.
  QTemporaryDir settingsDir;
  qputenv("KAVEX_SETTINGS", settingsDir.filePath(QStringLiteral("kavex.ini")).toLocal8Bit());
  // Nor do they write into the user's data folder.
  QTemporaryDir dataDir;
  qputenv("KAVEX_DATA_DIR", dataDir.path().toLocal8Bit());
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
