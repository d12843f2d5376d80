#include "production/testboard.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QVariant>
#include <cmath>

#include "common/eventpump.h"
#include "common/localformat.h"
#include "link/converterlink.h"
#include "platform/inputgate.h"
#include "platform/msgbox.h"
#include "production/testfile.h"
#include "services/services.h"

namespace kavex {

namespace {
const char kColorProperty[] = "kavexColor";
}

void SetColor(QWidget* w, const QColor& c) {
  if (auto* p = qobject_cast<TPanel*>(w)) {
    p->SetColor(c);
    return;
  }
  w->setProperty(kColorProperty, c);
  const char* type = qobject_cast<QLineEdit*>(w) ? "QLineEdit" : "QLabel";
  w->setStyleSheet(QStringLiteral("%1 { background-color: %2; }").arg(QLatin1String(type), c.name()));
}

QColor ColorOf(QWidget* w) {
  if (auto* p = qobject_cast<TPanel*>(w)) return p->Color();
  return w->property(kColorProperty).value<QColor>();
}

void Blink(QWidget* w) { SetColor(w, ColorOf(w) != kSilver ? kSilver : kLime); }

void BlinkReminder(QWidget* w) { SetColor(w, ColorOf(w) == kSilver ? kRed : kSilver); }

double TestBoardForm::TimeScale = 1.0;

int TestBoardForm::Scaled(int ms) { return std::max(1, int(std::lround(ms * TimeScale))); }

TestBoardForm::TestBoardForm(const QString& name, testmode::Family family)
    : KavexForm(name), family_(family), deferred_(this, [this] { return inRequest_; }) {}

void TestBoardForm::rs232error() {
  MessageBox(QString::fromUtf8(testmode::kRs232Text), QString::fromUtf8(testmode::kRs232Caption), MB_OK);
}

// ---- requests ------------------------------------------------------------------

namespace {
// Marks a request of the window as waiting; deferred work runs after it.
// A stop's request made while another waits (it runs as that wait has been
// cut) leaves the outer one marked.
struct RequestScope {
  RequestScope(bool& flag, const std::function<void()>& after) : flag_(flag), outer_(flag), after_(after) {
    flag_ = true;
  }
  ~RequestScope() {
    flag_ = outer_;
    after_();
  }
  bool& flag_;
  bool outer_;
  std::function<void()> after_;
};
}  // namespace

TestBoardForm::Reply TestBoardForm::SendFrame(const testmode::Frame& frame, int timeoutMs) {
  if (stopTaken_) {
    // The user has stopped the running test: the rest of its pass is not sent.
    Reply r;
    r.cut = lastCut_ = true;
    TestReplyOk = 0;
    return r;
  }
  return SendNow(frame, timeoutMs);
}

TestBoardForm::Reply TestBoardForm::SendStop(BoardStop stop, std::uint8_t data, int timeoutMs) {
  const Request r = BoardStopRequest(stop, data);
  return SendNow(testmode::Frame{r[0], r[1], r[2]}, timeoutMs);
}

TestBoardForm::Reply TestBoardForm::SendNow(const testmode::Frame& frame, int timeoutMs) {
  Reply r;
  RequestScope scope(inRequest_, [this] { deferred_.WaitEnded(); });
  Link().InTurn([&] { r = testlink::Frame3(frame, timeoutMs); });
  return Ended(r);
}

TestBoardForm::Reply TestBoardForm::Ended(Reply r) {
  // The user stopped the running test while this request waited: whatever
  // ended its wait, it went unanswered because of the stop.
  if (!r.answered && stopTaken_) r.cut = true;
  TestReplyOk = r.answered ? 1 : 0;
  lastCut_ = r.cut;
  return r;
}

TestBoardForm::Reply TestBoardForm::Send(std::uint8_t opcode, std::uint8_t data, int timeoutMs) {
  return SendFrame(testmode::TestModeFrame(opcode, data), timeoutMs);
}

TestBoardForm::Reply TestBoardForm::SendValue(std::uint8_t opcode, std::uint16_t value, int timeoutMs) {
  return SendFrame(testmode::TestValueFrame(opcode, value), timeoutMs);
}

TestBoardForm::Reply TestBoardForm::SendBlock(const testmode::Frame& frame, int timeoutMs) {
  Reply r;
  if (stopTaken_) {
    r.cut = lastCut_ = true;
    TestReplyOk = 0;
    return r;
  }
  RequestScope scope(inRequest_, [this] { deferred_.WaitEnded(); });
  Link().InTurn([&] { r = testlink::Frame24(frame, timeoutMs); });
  return Ended(r);
}

void TestBoardForm::Complain(const Reply& r) {
  // No box follows the user's stop of the running test.
  if (!r.cut && !stopTaken_) rs232error();
}

void TestBoardForm::ComplainAfterStop(const Reply& r) {
  if (!r.cut) stopNoAnswer_.Tell();
}

// ---- the user's stop ------------------------------------------------------------

TestBoardForm::RunningTest::RunningTest(TestBoardForm& form, std::uint8_t& stop)
    : form_(form), outerStop_(form.runningStop_), outerTaken_(form.stopTaken_) {
  form_.runningStop_ = &stop;
  form_.stopTaken_ = false;
}

TestBoardForm::RunningTest::~RunningTest() {
  form_.runningStop_ = outerStop_;
  // A close has stopped the outer test as well.
  form_.stopTaken_ = outerTaken_ || (outerStop_ && !form_.isVisible());
}

void TestBoardForm::TakeStop(std::uint8_t& stop) {
  stop = 1;
  if (runningStop_ == &stop) stopTaken_ = true;
}

void TestBoardForm::Verdict(const std::function<void()>& say) {
  if (isVisible()) say();
}

void TestBoardForm::Run(const std::function<void()>& f) { deferred_.Run(f); }

void TestBoardForm::LampClick(int n) {
  TLMDLight* lamp = ledauto[n];
  if (!lamp) return;
  if (!inRequest_) {
    if (!LampAction(n, lamp->Active())) lamp->KeepState();
    return;
  }
  // The click waits for the request; so does the lamp's change.
  lamp->KeepState();
  deferred_.Add([this, n, lamp] {
    if (LampAction(n, lamp->Active())) lamp->SetActive(!lamp->Active());
  });
}

QTimer* TestBoardForm::StepTimer(const char* name, int ms, const std::function<void()>& tick) {
  auto* t = new QTimer(this);
  t->setObjectName(QString::fromLatin1(name));
  t->setInterval(Scaled(ms));
  connect(t, &QTimer::timeout, this, [this, t, tick] {
    // A step needs the link; while a request waits the tick is taken up
    // when it has ended.
    t->stop();
    Run([t, tick] {
      // A test step holds the link; while another operation holds it the
      // step waits for the next tick.
      if (!testlink::TryStep(tick)) t->start();
    });
  });
  timers_.push_back(t);
  return t;
}

QTimer* TestBoardForm::BlinkTimer(const char* name, int ms, const std::function<void()>& tick) {
  auto* t = new QTimer(this);
  t->setObjectName(QString::fromLatin1(name));
  t->setInterval(Scaled(ms));
  connect(t, &QTimer::timeout, this, tick);
  timers_.push_back(t);
  return t;
}

void TestBoardForm::StopAllTimers() {
  for (QTimer* t : timers_) t->stop();
}

// ---- waiting -----------------------------------------------------------------

void TestBoardForm::Circle(std::uint8_t& stop, QTimer* blink, QWidget* button, QWidget* stopPanel,
                           const std::function<void()>& step, const std::function<void()>& verdict) {
  stop = 0;
  blink->start();
  button->setEnabled(false);
  {
    const RunningTest running(*this, stop);
    do {
      step();
      PumpOnce();
    } while (stop == 0);
  }
  if (verdict) Verdict(verdict);
  button->setEnabled(true);
  blink->stop();
  SetColor(stopPanel, kSilver);
}

void TestBoardForm::PumpOnce() { RunPendingMessages(); }

void TestBoardForm::PumpUntil(const std::function<bool()>& done) {
  while (!done()) QCoreApplication::processEvents(PumpFlags() | QEventLoop::WaitForMoreEvents);
}

void TestBoardForm::Pause(int ms) { RunMessagesFor(Scaled(ms)); }

// ---- the test parameter file ----------------------------------------------------

bool TestBoardForm::LoadTestFile(const QString& fileName) {
  const testfile::Texts texts{QStringLiteral("fehler"), QStringLiteral("Fehler beim Einlesen der Datei !!"),
                              QStringLiteral("Dies ist keine gültige Parameterdatei !!"), MB_ICONEXCLAMATION};
  // Only the write/read test needs the file; the other tests run without it.
  const testfile::Loaded loaded = testfile::Load(fileName, texts, false);
  testfile::ShowReadiness(TestFileNotice, SpeedButton1, loaded == testfile::Loaded::Ok, fileName, SpeedButton1->text());
  return loaded != testfile::Loaded::Damaged;
}

// ---- numbers and messages ----------------------------------------------------------

// Volts show, and typed volts are read, in the interface language's format;
// a voltage has decimals and no digit grouping, so either separator typed
// alone is the decimal one.
QString TestBoardForm::FormatVolts(double v) {
  QLocale format = TypedNumberFormat(NumberLanguage());
  format.setNumberOptions(QLocale::OmitGroupSeparator);
  return format.toString(v, 'f', 5);
}

bool TestBoardForm::ParseNumber(const QString& text, double& out) {
  const std::optional<double> typed = ParseTypedNumber(text, NumberLanguage(), Grouping::Refused);
  const bool ok = typed.has_value();
  if (ok) out = *typed;
  if (!ok) {
    MessageBox(QStringLiteral("'%1' ist keine gültige Gleitkommazahl.").arg(text), QStringLiteral("Fehler !"),
               MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}

void TestBoardForm::Say(const QString& text, const QString& caption) { MessageBox(text, caption, MB_ICONEXCLAMATION); }

void TestBoardForm::FormClose() {
  SetStopWindow(this, false);
  StopEverything();
  StopAllTimers();
}

void TestBoardForm::StopEverything() {
  // Closing is the user's stop of whatever runs: what runs on the board
  // until its stop request gets that request now.
  StopBridge();
  StopKeyTest(false);
  if (runningStop_) stopTaken_ = true;
  KeyTestStop = 1;
  RelayTestStop = 1;
  SpindleIoStop = 1;
  FieldPlateStop = 1;
  PtcStop = 1;
  DigInStop = 1;
  AdcStop = 1;
  PdpStop = 1;
  BridgeStop = 1;
}

void TestBoardForm::FormKeyDown(int& key, Qt::KeyboardModifiers) {
  if (key == VK_ESCAPE) Close();
}

}  // namespace kavex
