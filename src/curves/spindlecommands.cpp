#include "curves/spindlecommands.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#include "common/eventpump.h"
#include "common/registeraddress.h"
#include "common/statuswords.h"
#include "common/typecodes.h"
#include "link/converterlink.h"
#include "services/messages.h"
#include "services/services.h"

namespace kavex::curves {

namespace {
double g_scale = 1.0;
// The stepped clock: its step (0: off) and its time.
int g_step = 0;
std::atomic<std::int64_t> g_stepped{0};
QElapsedTimer& Clock() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock;
}
// The pause between two stops keeps each stop byte alone on the wire: the
// converter reads a stop byte followed at once by two more as one three-byte
// request. It is real time, whatever clock the sequence runs by (a stepped or
// faster clock would send the stops back to back); a stepped clock counts it.
constexpr int kStopSpacingMs = 10;
}  // namespace

std::int64_t TickCount() {
  if (g_step > 0) return g_stepped += g_step;
  return static_cast<std::int64_t>(static_cast<double>(Clock().nsecsElapsed()) * g_scale / 1e6);
}

void Sleep(int ms) {
  if (ms <= 0) return;
  if (g_step > 0) {
    // The stepped clock moves on at once; the user may act here all the same.
    g_stepped += ms;
    kavex::LetUserAct();
    return;
  }
  const double realMs = ms / g_scale;
  if (realMs >= 1.0) {
    kavex::PauseBetweenRequests(static_cast<int>(realMs));
    return;
  }
  // Shorter than the timers can measure (a fast clock in tests).
  std::this_thread::sleep_for(std::chrono::microseconds(static_cast<std::int64_t>(realMs * 1000.0)));
  kavex::LetUserAct();
}

void SetTimeScale(double scale) { g_scale = scale > 0 ? scale : 1.0; }
double TimeScale() { return g_scale; }

void SetSteppedClock(int stepMs) {
  g_step = std::max(0, stepMs);
  g_stepped = 0;
}

double SteppedClockMs() { return double(g_stepped.load()); }

namespace {
void WhenLinkFreeAfter(int ms, QObject* context, std::function<void()> f) {
  QTimer::singleShot(ms, context, [context, f = std::move(f)]() mutable {
    // Asked again a little later, not in a loop that keeps the link's
    // holder from running.
    constexpr int kRetryMs = 5;
    if (kavex::UserInputHeld() || kavex::Link().TurnHeld()) {
      WhenLinkFreeAfter(kRetryMs, context, std::move(f));
      return;
    }
    f();
  });
}
}  // namespace

void WhenLinkFree(QObject* context, std::function<void()> f) { WhenLinkFreeAfter(0, context, std::move(f)); }

std::uint16_t RegStatusWord(const QString& t) { return kavex::status::RegistersFor(t).status; }
std::uint16_t RegErrorWord(const QString& t) { return kavex::status::RegistersFor(t).error; }

std::uint16_t RegSetSpeed(const QString& t) {
  const kavex::types::ConverterType& type = kavex::types::TypeOf(t);
  return kavex::types::WordAddress(type, type.registers.setSpeed);
}

std::uint16_t RegMotorCurrent(const QString& t) {
  const kavex::types::ConverterType& type = kavex::types::TypeOf(t);
  return kavex::types::WordAddress(type, type.registers.motorCurrent);
}

void SetSpeedRequest(int rpm, std::uint8_t out[3]) {
  const int v = rpm / 10;
  out[0] = kavex::kCmdSetSpeed;
  out[1] = static_cast<std::uint8_t>(v & 0xFF);
  out[2] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

// ---- routines ------------------------------------------------------------------

namespace {
void ShowNoResponse() {
  kavex::services::Msg().ShowMsg(kavex::services::Msg().MsgNoResponse, kavex::services::Msg().MsgCaptionError, 0);
}
}  // namespace

bool SpindleCommands::UnansweredCounts() const {
  // The port error was shown already; a request the user's stop cut short
  // was not meant to be answered.
  return !skipped_ && !kavex::Link().PortFailed() && !kavex::Link().WaitCutByStop();
}

void SpindleCommands::NoResponse() const {
  if (UnansweredCounts()) ShowNoResponse();
}

void SpindleCommands::SendUserStops(int count) {
  // At once: nothing of the user's input, and no poller, before them.
  skipped_ = false;
  const int answered = kavex::Link().RepeatedStop(kavex::kCmdStopSpindle, count, kStopSpacingMs);
  if (g_step > 0) g_stepped += std::int64_t(kStopSpacingMs) * (count - 1);
  kavex::Link().DropReply();
  if (answered < count && UnansweredCounts()) unansweredStops_ += count - answered;
}

void SpindleCommands::ReportUnansweredStops() {
  if (unansweredStops_ == 0) return;
  unansweredStops_ = 0;
  // The repeats of one press, and a press while the box about an earlier
  // one is still open, say it once.
  if (stopBoxPending_) return;
  stopBoxPending_ = true;
  // After the link is given back, and after a box the stop was pressed
  // beside has closed.
  kavex::Link().WhenTurnEnds([this] {
    kavex::WhenLinkCanBeLent([this] {
      ShowNoResponse();
      stopBoxPending_ = false;
    });
  });
}

bool SpindleCommands::Exchange3(std::uint8_t command, const std::function<bool()>& send) {
  // Between two requests of a running sequence the user's Stop is taken.
  kavex::LetUserAct();
  // A set speed after the user's stop could start what the stop ended:
  // the window's sequence sends none once its stop button was pressed.
  skipped_ = command == kavex::kCmdSetSpeed && AbortFlag != 0;
  if (skipped_) return false;
  const bool ok = send();
  SendQueuedStops();
  return ok;
}

bool SpindleCommands::SendOneByte(std::uint8_t command) {
  kavex::LetUserAct();
  // Nor a start; the link refuses any start while the stop is latched.
  skipped_ = command == kavex::kCmdStartSpindle && AbortFlag != 0;
  if (skipped_) return false;
  const bool ok = kavex::Link().SpindleCommand(command, kavex::ConverterLink::CommandForm::OneByte);
  kavex::Link().DropReply();
  return ok;
}

void SpindleCommands::SendQueuedStops() {
  if (queuedStops_ == 0 || kavex::Link().LinkBusy()) return;
  SendUserStops(std::exchange(queuedStops_, 0));
  ReportUnansweredStops();
}

void SpindleCommands::RetryQueuedStops() {
  if (queuedStops_ > 0 && kavex::Link().LinkBusy()) {
    QTimer::singleShot(1, &guard_, [this] { RetryQueuedStops(); });
    return;
  }
  flushScheduled_ = false;
  SendQueuedStops();
}

void SpindleCommands::startspindel() {
  const bool ok = SendOneByte(kavex::kCmdStartSpindle);
  SendQueuedStops();
  // A start the link refused because the user has stopped is no fault of
  // the line.
  if (!ok && !kavex::Link().StopLatched()) NoResponse();
}

void SpindleCommands::ScheduleQueuedStops() {
  if (flushScheduled_) return;
  // Also when the wait is not one of these routines' own.
  flushScheduled_ = true;
  QTimer::singleShot(1, &guard_, [this] { RetryQueuedStops(); });
}

void SpindleCommands::stopspindel() {
  if (kavex::Link().LinkBusy()) {
    // A request of the running sequence waits for its answer: the stop goes
    // out as soon as that wait ends, never dropped.
    ++queuedStops_;
    ScheduleQueuedStops();
    return;
  }
  if (!SendOneByte(kavex::kCmdStopSpindle)) NoResponse();
}

void SpindleCommands::StopButton() {
  constexpr int kStopRepeats = 4;
  // No start goes out from here on until the user starts again.
  kavex::Link().LatchStop();
  AbortFlag = 1;
  // The repeats go out with the first, 10 ms apart, whether the converter
  // answers them or not; one box tells afterwards that it did not.
  const auto stops = [this] {
    if (kavex::Link().LinkBusy()) {
      // A request of the running sequence waits for its answer: the stops
      // go out the moment that wait ends, never dropped.
      queuedStops_ += kStopRepeats;
      ScheduleQueuedStops();
      return;
    }
    SendUserStops(kStopRepeats);
    ReportUnansweredStops();
  };
  // Pressed between two requests of the window's running sequence, the stops
  // go out in that sequence's turn; else they take one of their own.
  if (kavex::Link().TurnHeld()) stops();
  else kavex::Link().StartCommand(stops);
}

void SpindleCommands::setdrehzahl(int rpm) {
  const auto value = static_cast<std::uint16_t>(rpm / 10);
  if (!Exchange3(kavex::kCmdSetSpeed, [value] { return kavex::Link().SetSpeed(value); })) NoResponse();
}

bool SpindleCommands::ReadWord(std::uint16_t address, std::uint16_t& value) {
  kavex::Link().DropReply();
  const bool ok = Exchange3(kavex::kCmdReadWord, [address, &value] { return kavex::Link().ReadWord(address, value); });
  kavex::Link().DropReply();
  return ok;
}

void SpindleCommands::fragestatus() {
  const QString type = kavex::Link().TypeCode();
  ReplyOk = 1;
  std::uint16_t status = 0, error = 0;
  bool statusRead = false, errorRead = false, sound = false;
  {
    // Both words in one batch: what follows the status word's answer (the
    // error word's exchange, then a look after it) judges it, with no look
    // of its own.
    kavex::ConverterLink::WordBatch batch(kavex::Link());
    statusRead = ReadWord(RegStatusWord(type), status);
    errorRead = ReadWord(RegErrorWord(type), error);
    sound = batch.Sound();
  }
  if (statusRead && sound) {
    StatusWord = status;
    Fillstatus(status);
  } else {
    ReplyOk = 0;
  }
  if (errorRead && sound) {
    ErrorWord = error;
    Fillfehler(error);
  }
}

void SpindleCommands::Fillstatus(std::uint16_t word) const {
  if (OnStatus) OnStatus(word);
}

void SpindleCommands::Fillfehler(std::uint16_t word) const {
  if (OnError) OnError(word);
}

double SpindleCommands::SpindelStrom() {
  ReplyOk = 1;
  std::uint16_t w = 0;
  const std::uint16_t reg = FixedCurrentRegister ? RegMotorCurrent0875 : RegMotorCurrent(kavex::Link().TypeCode());
  if (!ReadWord(reg, w)) {
    ReplyOk = 0;
    return 0.0;
  }
  return w / 100.0;
}

double SpindleCommands::Solldrehzahl() {
  ReplyOk = 1;
  std::uint16_t w = 0;
  if (!ReadWord(RegSetSpeed(kavex::Link().TypeCode()), w)) {
    ReplyOk = 0;
    return 0.0;
  }
  return w * 10.0;
}

bool SpindleCommands::ReadVector(int samples, std::vector<std::uint16_t>& values) {
  ReplyOk = 1;
  values.clear();
  bool read = true;
  bool sound = false;
  {
    // One look after the last read judges them all.
    kavex::ConverterLink::WordBatch batch(kavex::Link());
    for (int k = 0; k < samples && read; ++k) {
      std::uint16_t w = 0;
      read = ReadWord(RegDeltaPhi, w);
      if (read) values.push_back(w);
    }
    sound = batch.Sound();
  }
  if (read && sound) return true;
  ReplyOk = 0;
  values.clear();
  return false;
}

std::uint16_t SpindleCommands::DeltaPhi() {
  ReplyOk = 1;
  std::uint16_t w = 0;
  if (!ReadWord(RegDeltaPhi, w)) {
    ReplyOk = 0;
    return 0;
  }
  return w;
}

}  // namespace kavex::curves
