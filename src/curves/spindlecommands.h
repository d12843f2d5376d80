#pragma once
// The spindle routines that the test run and the automatic measurement use:
// start, stop, set speed, the status and error words, the motor current,
// the speed the converter reports and delta phi; the registers they read by
// converter type; and the clock the spindle windows pace themselves by.
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "link/requests.h"

namespace kavex::curves {

// ---- clock ------------------------------------------------------------------
// Milliseconds since some start, on the spindle windows' clock.
std::int64_t TickCount();
// Pauses for ms milliseconds of that clock. Timers and serial input run
// meanwhile; inside a sequence (a test run, a measurement) the user's input
// runs too, so a click on Stop is taken during the pause.
void Sleep(int ms);
// Tests run the clock faster: scale 50 makes 30,000 ms pass in 600 real ms.
// The link's own time-outs are not affected.
void SetTimeScale(double scale);
double TimeScale();
// Tests can run the clock in steps instead, whatever the machine's load:
// the clock then stands still but for the windows' own readings, each of
// which moves it on by `stepMs`, and Sleep moves it on by its time without
// waiting. A simulated spindle that takes its time from SteppedClockMs
// ramps in the same steps. 0 goes back to the real (scaled) clock.
void SetSteppedClock(int stepMs);
// The stepped clock as it stands, read without moving it (any thread).
double SteppedClockMs();

// Runs `f` (once, with `context` alive) as soon as no operation holds the
// link and no wait on it runs: the work a window does after its sequence
// has ended that talks to the converter itself (a curve write on closing).
void WhenLinkFree(QObject* context, std::function<void()> f);

// ---- registers ------------------------------------------------------------------
// Word addresses of the registers the routines read, by type code.
// 0875 and 0736 hold status and error at 0x860 / 0x85C and the set speed at
// 0x890; the other types hold status and error at 0x208 / 0x206 and report
// the speed (x 10 rpm) in their actual-speed register.
std::uint16_t RegStatusWord(const QString& typeCode);
std::uint16_t RegErrorWord(const QString& typeCode);
std::uint16_t RegSetSpeed(const QString& typeCode);
std::uint16_t RegMotorCurrent(const QString& typeCode);
inline constexpr std::uint16_t RegDeltaPhi = 0xC90;
// The motor-current register the automatic window always reads.
inline constexpr std::uint16_t RegMotorCurrent0875 = 0xBB6;

// ---- requests (the command bytes are the link's, link/requests.h) -------------------

// Status word bits the windows act on.
inline constexpr std::uint16_t kBitSpeedReached = 1u << 5;
inline constexpr std::uint16_t kBitZeroSpeed = 1u << 6;
inline constexpr std::uint16_t kBitNotReady = 1u << 12;

// The three request bytes of a set speed of rpm (rpm / 10, toward zero).
void SetSpeedRequest(int rpm, std::uint8_t out[3]);

// One set of spindle routines with the state of the window that owns it.
class SpindleCommands {
 public:
  // 1 when the last status query or word read was answered.
  std::uint8_t ReplyOk = 0;
  // Set by the window's stop button; the running sequence tests it, and
  // while it is set no set speed and no start of the sequence goes out.
  std::uint8_t AbortFlag = 0;
  std::uint16_t StatusWord = 0;
  std::uint16_t ErrorWord = 0;
  // The automatic window reads the current always at 0xBB6.
  bool FixedCurrentRegister = false;
  // The window's display of the two words (check boxes, summary button).
  std::function<void(std::uint16_t)> OnStatus;
  std::function<void(std::uint16_t)> OnError;

  void startspindel();
  // Sends the stop at once; while another request of the link waits for
  // its answer the stop is queued and goes out the moment that wait ends.
  void stopspindel();
  void setdrehzahl(int rpm);
  // The windows' stop button: latches the user's stop on the link (no start
  // goes out until the user starts again), AbortFlag := 1, then four stops
  // 10 ms apart, together, none waiting for the answer of the one before.
  // When it does not, one box says so afterwards: one for the four, and
  // none more while it is open.
  void StopButton();
  void fragestatus();
  void Fillstatus(std::uint16_t word) const;
  void Fillfehler(std::uint16_t word) const;
  double SpindelStrom();
  double Solldrehzahl();
  std::uint16_t DeltaPhi();
  // `samples` reads of the vector in one go, judged together after a look
  // behind the last: true when they all came whole (ReplyOk 0 else). Then
  // every value but the last is good; the last is as far as a look can
  // tell, and only what follows it confirms it.
  bool ReadVector(int samples, std::vector<std::uint16_t>& values);

  // Stop requests waiting for the link.
  int QueuedStops() const { return queuedStops_; }

 private:
  // One read-word exchange; false when not answered.
  bool ReadWord(std::uint16_t address, std::uint16_t& value);
  // Runs the 3-byte exchange `send` (whose command is `command`) and
  // afterwards the queued stops.
  bool Exchange3(std::uint8_t command, const std::function<bool()>& send);
  bool SendOneByte(std::uint8_t command);
  void SendQueuedStops();
  void RetryQueuedStops();
  void ScheduleQueuedStops();
  // The user's stop and its repeats, `count` stops that go out together:
  // their missing answers are counted, not shown.
  void SendUserStops(int count);
  // One box for the user's stops that went unanswered since the last.
  void ReportUnansweredStops();
  // A request that went unanswered is the converter's silence (not the
  // user's stop, a port error already shown, or a request not sent).
  bool UnansweredCounts() const;
  void NoResponse() const;
  QObject guard_;  // owns the retry timers of queued stops
  // The last set speed or start was not sent: the user had stopped.
  bool skipped_ = false;
  int queuedStops_ = 0;
  bool flushScheduled_ = false;
  int unansweredStops_ = 0;
  // The box about unanswered stops is open, or about to open.
  bool stopBoxPending_ = false;
};

}  // namespace kavex::curves
