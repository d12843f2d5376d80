#pragma once
// What both logic-board test windows share: the output pattern, the test
// requests with the RS232 message, the blink rule, the test parameter file,
// lamps, and the rule that a click or step tick needing the link while a
// request of the window waits runs when that request has ended.
#include <QColor>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "link/stoprequests.h"
#include "platform/controls.h"
#include "platform/deferredwork.h"
#include "platform/form.h"
#include "platform/inputgate.h"
#include "platform/lmdlight.h"
#include "production/testlink.h"
#include "production/testmode.h"
#include "services/pollers.h"
#include "services/progress.h"

namespace kavex {

// Colours of the test windows.
inline const QColor kSilver{192, 192, 192};
inline const QColor kLime{0, 255, 0};
inline const QColor kRed{255, 0, 0};
inline const QColor kYellow{255, 255, 0};
inline const QColor kWindowColor{255, 255, 255};

// Background colour of a panel, label or edit, as the test windows set it.
void SetColor(QWidget* w, const QColor& c);
QColor ColorOf(QWidget* w);
// Blink rule: a colour other than silver becomes silver, silver becomes lime.
void Blink(QWidget* w);
// The adjustment reminder: silver and red in turn.
void BlinkReminder(QWidget* w);

class TestBoardForm : public KavexForm {
  Q_OBJECT
 public:
  TestBoardForm(const QString& name, testmode::Family family);

  // The step and blink times (400 ms, 1 s) and the pauses of the windows
  // are multiplied by this; tests make it small so that sequences run fast.
  static double TimeScale;
  static int Scaled(int ms);

  // ---- test state ----------------------------------------------------------
  std::uint8_t OutputByte = testmode::kOutputsReleased;
  std::uint8_t TestReplyOk = 0;
  std::uint8_t KeyTestStop = 0;
  std::uint8_t RelayTestStop = 0;
  int TestStepNo = 0;
  std::uint8_t SpindleIoStop = 0;
  std::uint8_t SpindleIoError = 0;
  std::uint8_t SpindleIoDone = 0;
  std::uint8_t SpindleIoSingle = 0;
  std::uint8_t FieldPlateStop = 0;
  std::uint8_t FieldPlateError = 0;
  std::uint8_t PtcStop = 0;
  std::uint8_t PtcError = 0;
  std::uint8_t DigInStop = 0;
  std::uint8_t DigInError = 0;
  std::uint8_t AdcStop = 0;
  std::uint8_t PdpStop = 0;
  int PdpResult = 0;
  std::uint8_t BridgeStop = 0;

  // ---- controls both families have ---------------------------------------------
  TPanel* Panel17 = nullptr;  // adjustment reminder
  // key test
  TPanel* Button1 = nullptr;
  TPanel* Panel2 = nullptr;
  TPanel* Panel5 = nullptr;
  QLabel* Label9 = nullptr;
  QLabel* Label10 = nullptr;
  QLabel* Label11 = nullptr;
  QLabel* Label12 = nullptr;
  QLabel* Label13 = nullptr;
  QLabel* Label14 = nullptr;
  // relays (ledauto1..ledauto8, ledauto7/8 only on the second family)
  TPanel* Button2 = nullptr;
  TPanel* Panel3 = nullptr;
  // ledauto[n] is the lamp ledautoN: 1..8 the relays, 9 "Alle
  // Setzen/Rücksetzen", 10..13 the spindle I/O D0..D3, 14 the field plate,
  // 15 the PTC, 16..21 the digital inputs D0..D5, 22 PDP Int, 23 the brake
  // chopper.
  TLMDLight* ledauto[24] = {};
  QLabel* Label16 = nullptr;
  // spindle I/O
  TPanel* Button3 = nullptr;
  TPanel* Button4 = nullptr;
  TPanel* Panel7 = nullptr;
  // field plate
  TPanel* Panel6 = nullptr;
  TPanel* Panel8 = nullptr;
  TPanel* Panel9 = nullptr;
  // PTC
  TPanel* Panel12 = nullptr;
  TPanel* Panel10 = nullptr;
  TPanel* Panel11 = nullptr;
  // digital inputs
  TPanel* Panel15 = nullptr;
  TPanel* Panel13 = nullptr;
  TPanel* Panel14 = nullptr;
  // ADC
  TPanel* Panel18 = nullptr;
  // PDP Int
  TPanel* Panel19 = nullptr;
  TPanel* Panel20 = nullptr;
  TPanel* Panel21 = nullptr;
  // power bridge
  TPanel* Panel25 = nullptr;
  TPanel* Panel26 = nullptr;
  // write/read test, progress, close
  TPanel* SpeedButton1 = nullptr;
  // Shown while the test parameter file is not loaded ("Write/Read Test" is
  // locked then).
  QLabel* TestFileNotice = nullptr;
  QProgressBar* ProgressBar01 = nullptr;
  QLabel* Label07 = nullptr;
  QLabel* Label01 = nullptr;
  TPanel* Passoverbtn2 = nullptr;
  QLabel* Label37 = nullptr;
  QLabel* Label38 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;

  QTimer* Timer1 = nullptr;  // key test blink, 400 ms
  QTimer* Timer2 = nullptr;  // relay running light, 400 ms
  QTimer* Timer3 = nullptr;  // spindle I/O steps, 400 ms
  QTimer* Timer4 = nullptr;  // field plate blink
  QTimer* Timer5 = nullptr;  // PTC blink
  QTimer* Timer6 = nullptr;  // digital inputs blink
  QTimer* Timer7 = nullptr;  // adjustment reminder
  QTimer* Timer8 = nullptr;
  QTimer* Timer9 = nullptr;   // ADC blink
  QTimer* Timer10 = nullptr;  // PDP Int blink
  QTimer* Timer11 = nullptr;
  QTimer* Timer12 = nullptr;  // power bridge blink

  // The RS232 message.
  void rs232error();

 public slots:
  void Panel17Click();
  void Button1Click();
  void Panel2Click();
  void Timer1Timer();
  void Button2Click();
  void Panel3Click();
  void Timer2Timer();
  void Button3Click();
  void Button4Click();
  void Panel7Click();
  void Timer3Timer();
  void Panel6Click();
  void Panel8Click();
  void Panel9Click();
  void Timer4Timer();
  void Panel12Click();
  void Panel10Click();
  void Panel11Click();
  void Timer5Timer();
  void Panel15Click();
  void Panel13Click();
  void Panel14Click();
  void Timer6Timer();
  void Panel19Click();
  void Panel20Click();
  void Panel21Click();
  void Timer10Timer();
  void Panel25Click();
  void Panel26Click();
  void Timer12Timer();
  void SpeedButton1Click();
  void Passoverbtn2Click();
  virtual void Timer7Timer();
  void PDPinttest();

 protected:
  using Reply = testlink::Reply;
  // Any three-byte request; sets TestReplyOk.
  Reply SendFrame(const testmode::Frame& frame, int timeoutMs);
  // A request that stops something on the board, a line of the link's stop
  // table (link/stoprequests.h) with `data`: it goes out also after the user
  // has stopped the running test (it is that stop).
  Reply SendStop(BoardStop stop, std::uint8_t data, int timeoutMs);
  // A switching or checking request [op, data, 0D]; sets TestReplyOk.
  Reply Send(std::uint8_t opcode, std::uint8_t data, int timeoutMs);
  // An analog value [op, hi, lo].
  Reply SendValue(std::uint8_t opcode, std::uint16_t value, int timeoutMs);
  // Any three-byte request, whether the user has stopped or not.
  Reply SendNow(const testmode::Frame& frame, int timeoutMs);
  // The first family's block ADC read.
  Reply SendBlock(const testmode::Frame& frame, int timeoutMs);
  // A request has ended with `r`: sets TestReplyOk and the cut mark.
  Reply Ended(Reply r);
  // The echo rule against the opcode that was sent.
  static bool Good(const Reply& r, std::uint8_t opcode) { return testmode::EchoOk(r.answered, r.bytes, opcode); }
  // Sends [op, OutputByte, 0D] and shows the RS232 message when it fails.
  bool SendChecked(std::uint8_t opcode, int timeoutMs, Reply* reply = nullptr);
  // The RS232 message for a request that failed, unless the user's stop cut
  // it short (the user has stopped: no message about it).
  void Complain(const Reply& r);
  // The same for a stop's own request, from the stop's handler: the message
  // waits until the link is given back (and a box the stop came beside has
  // closed), one at a time: a stop that goes unanswered again while it waits
  // to open or is open (the user clicking the stop beside it) opens no other.
  void ComplainAfterStop(const Reply& r);
  // The last request of the window was cut short by the user's stop.
  bool LastRequestCut() const { return lastCut_; }

  // ---- the user's stop of a running test ----------------------------------------
  // A test that loops until its stop flag is set runs inside one of these:
  // once the user has stopped it (its stop panel, ESC, Esc or the close box),
  // the rest of the pass sends nothing more and shows no message; the loop
  // ends at its next check. Nests (a test started from inside another's loop).
  class RunningTest {
   public:
    RunningTest(TestBoardForm& form, std::uint8_t& stop);
    ~RunningTest();
    RunningTest(const RunningTest&) = delete;
    RunningTest& operator=(const RunningTest&) = delete;

   private:
    TestBoardForm& form_;
    std::uint8_t* outerStop_;
    bool outerTaken_;
  };
  // Sets `stop`, and when it is the running test's flag the user's stop is
  // taken: the rest of its pass sends nothing and shows no message.
  void TakeStop(std::uint8_t& stop);
  // A stop panel, declared once: a user's stop control (platform/inputgate.h),
  // whose click runs at once, also while a request of the window waits. It
  // runs `handler` (which sends nothing, or the request of the link's stop
  // table that stops its test: SendStop), then takes the user's stop of the
  // test that `stop` flags; `starts` start that test.
  template <class Form>
  void OnStopClick(QAbstractButton* b, std::uint8_t& stop, std::vector<QWidget*> starts, void (Form::*handler)()) {
    Form* self = static_cast<Form*>(this);
    DeclareStopControl(
        b, this,
        [this, self, handler, &stop] {
          (self->*handler)();
          TakeStop(stop);
        },
        std::move(starts));
  }
  // The window's "ESC": it stops whatever runs (by closing the window).
  template <class Form>
  void OnStopClick(QAbstractButton* b, void (Form::*handler)()) {
    Form* self = static_cast<Form*>(this);
    DeclareStopControl(b, this, [self, handler] { (self->*handler)(); });
  }
  // A test's verdict is for a window on screen: after a close it is not shown.
  void Verdict(const std::function<void()>& say);

  // Builds the controls both families have; `relays` is 6 or 8.
  void BuildCommon(FormLayout& f, int relays);
  // Lamp → bit of OutputByte; `litSets`: a lamp lit before the click sets
  // the bit (else clears it).
  struct LampBit {
    int lamp;
    int bit;
    bool litSets;
  };
  // The relay running light's patterns (one per relay lamp).
  std::vector<std::uint8_t> relayPatterns_;
  // Before the spindle I/O, digital-input and chopper tests (second family:
  // analog output 2 at 0 V).
  virtual void BeforeIoTest() {}
  // The single PDP Int test's time-out and whether it colours Panel19.
  virtual int PdpSingleTimeout() const = 0;
  virtual bool PdpColours() const = 0;
  void ActivateCommon();
  // What a click on lamp n does; false keeps the lamp as it was.
  virtual bool LampAction(int n, bool litBefore);
  // The handler of lamp n's click (state before the click).
  void LampClick(int n);
  std::vector<LampBit> lampBits_;
  int relays_ = 6;
  bool pdpLinkFailed_ = false;
  void FormKeyDown(int& key, Qt::KeyboardModifiers mods) override;

  // Runs f now, or, while a request of this window waits, when it has ended.
  void Run(const std::function<void()>& f);
  template <class Form>
  void OnClick(QAbstractButton* b, void (Form::*handler)()) {
    Form* self = static_cast<Form*>(this);
    connect(b, &QAbstractButton::clicked, this,
            [this, self, handler] { Run([self, handler] { (self->*handler)(); }); });
  }
  // A timer whose tick may need the link.
  QTimer* StepTimer(const char* name, int ms, const std::function<void()>& tick);
  // A timer that only blinks (or has no handler).
  QTimer* BlinkTimer(const char* name, int ms, const std::function<void()>& tick);
  void StopAllTimers();

  // A repeated test: `stop` := 0, the blink timer on, the button disabled;
  // then `step` and one pass through the window messages until `stop` is
  // set; then the verdict, the button enabled, the timer off, the stop
  // panel silver.
  void Circle(std::uint8_t& stop, QTimer* blink, QWidget* button, QWidget* stopPanel, const std::function<void()>& step,
              const std::function<void()>& verdict);
  // Runs window messages once.
  static void PumpOnce();
  // Runs window messages until done() holds; sleeps meanwhile.
  static void PumpUntil(const std::function<bool()>& done);
  // Pauses for ms (scaled) with window messages running.
  static void Pause(int ms);

  // Loads ProgramDir/Projectfiles/<fileName> into ParamImage when it is a
  // good test parameter file; otherwise says why and changes nothing. False
  // for a file shorter than its record: the activation ends there.
  bool LoadTestFile(const QString& fileName);

  // Number shown with five decimals in the interface language's format.
  static QString FormatVolts(double v);
  // A number typed in an edit (kavex::ParseTypedNumber in the interface's
  // language, no digit grouping); false when it is none, after an error box.
  static bool ParseNumber(const QString& text, double& out);

  // Result messages.
  static void Say(const QString& text, const QString& caption);

  // Closing (ESC, the Esc key, the close box) ends every running test first:
  // no loop runs on in a hidden window.
  void FormClose() override;
  // Sets every stop flag.
  virtual void StopEverything();

  std::vector<QTimer*> timers_;
  testmode::Family family_;

 private:
  void KeyVerdict(std::uint16_t word);
  void SpindleIoRun(bool single);
  // The stops of what runs on the board until its stop has gone out: the
  // power-bridge outputs (from their start on, answered or not) and the key
  // test. Each sends its request when the board may run it, so that a stop
  // clicked while the start still waits, or after it failed, is not lost;
  // `verdict`: the key test's verdict follows (its stop panel).
  void StopBridge();
  void StopKeyTest(bool verdict);
  bool bridgeMayRun_ = false;
  bool keyTestRuns_ = false;
  bool inRequest_ = false;
  bool lastCut_ = false;
  std::uint8_t* runningStop_ = nullptr;
  bool stopTaken_ = false;
  kavex::services::NoAnswerBox stopNoAnswer_{[this] { rs232error(); }};
  DeferredWork deferred_;
  // The main window's read and its write of everything.
  std::unique_ptr<kavex::services::ProgressMirror> mainWindowProgress_;
};

}  // namespace kavex
