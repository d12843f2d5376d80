/*
 * Gives each link-only test a fresh ConverterLink, registered as the program's link and owned by
 * the fixture, with its portError texts recorded. The program-wide image and curve state is reset
 * both before the test and after it.
 */
#include "support/core/link_fixture.h"

#include <QEventLoop>
#include <QTimer>

#include "common/curverecord.h"
#include "common/filemessage.h"
#include "common/paramimage.h"
#include "link/configkeysettings.h"
#include "support/core/linkseam.h"

void Pump(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

void ResetProgramState() {
  ParamImage = TParameterImage{};
  ParamImageBackup = TParameterImage{};
  WorkCurve = TCurveRecord{};
  DataPresent = 0;
  CurrentCurveNo = 1;
  // Reasons in German, as the program starts.
  kavex::SetReasonLanguage(0);
}

void LinkTest::SetUp() {
  ResetProgramState();
  // Points any port search this link runs at a path that does not exist, never at the machine's
  // own serial ports.
  qputenv("KAVEX_PORTS", "/nonexistent/kavex-port");
  kavex::UseDefaultConfigKey();
  owned = std::make_unique<kavex::ConverterLink>();
  link = owned.get();
  kavex::SetLink(link);
  QObject::connect(link, &kavex::ConverterLink::portError, [this](const QString& text) { portErrors.push_back(text); });
}

void LinkTest::TearDown() {
  // Closes the port while the link that holds it still exists, before `owned.reset()` destroys
  // that link.
  if (kavex::TestSeam(*link).ComPort) kavex::TestSeam(*link).ComPort->Close();
  owned.reset();
  link = nullptr;
  ResetProgramState();
}
