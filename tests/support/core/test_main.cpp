// The main of the test programs that need no window (common, link): a
// QCoreApplication, so they link Qt Core and no window library.
#include <gtest/gtest.h>
#include <QCoreApplication>

#include "support/core/test_environment.h"

namespace {
QtMessageHandler previousHandler = nullptr;
void Quiet(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
  if (msg.startsWith(QStringLiteral("QStandardPaths:"))) return;
  if (previousHandler) previousHandler(type, ctx, msg);
}
}  // namespace

int main(int argc, char** argv) {
  previousHandler = qInstallMessageHandler(Quiet);
  const TestEnvironment environment;
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
