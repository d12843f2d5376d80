#pragma once
// A spindle frequency converter as seen from its serial line.
//
// Pure logic: bytes go in with the time they arrived, reply bytes come out
// with the time they are due. The clock is a millisecond count (fractions
// allowed) chosen by the caller; the model never reads a clock itself.
//
// What the converter understands (requests are unframed, low byte first):
//   06 00 00         identify          -> 16 characters, the first four are the type code
//                                          (the older generation does not answer)
//   01 lo hi         set speed (rpm/10) -> 01 lo hi; the older generation answers C1 lo hi
//   08 lo hi         set password      -> 08 lo hi; stored in block 265 word 7
//   0C lo hi         read word         -> 0C vlo vhi
//   24 / 25          start / stop      -> 24|25 slo shi (status word after the command);
//                    one byte, or the first of three when two more bytes follow
//                    within kCommandTailMs plus two byte times (they are ignored)
//   11 k1 k2         enter the boot loader -> '<' for the right key, 'N' for any other
//   10 k1 k2         configuration mode -> D0 for the right key, 'N' for any other
//   23 lo hi         read block        -> 'J' + 32 data bytes (configuration mode only)
//   22 lo hi + 32    write block       -> 'J' after the header, 'J' after the data
//                                          (configuration mode only)
//   12 k1 k2         automatic mode    -> 12 k1 k2
//   15|16|17 k1 k2   open an automatic-mode write -> D0 (automatic mode and right key)
//   22 lo hi + data  automatic-mode write (after an open; lo hi is a byte address,
//                    32 data bytes, 6 after 17) -> 'J' after the header, 'J' after the data
//   19 k1 k2         close an automatic-mode write -> 19 k1 k2
//                    (automatic-mode addresses: rows at 2336 + 30k, k 0..12, after 15;
//                    the options block at FFFF after 16; point n at (n-1) x 2 after 17;
//                    a header with any other address is answered 'N')
//   05, 26..2D x x, 2E  the power stage of 0714, 0743 and 0767 (powerstage_model.h);
//                    2E is a request of one byte
//   DD..F1 x x       test requests of a logic board's test firmware, when one
//                    is set (setTestBoard; see testmode_model.h)
//   11 k1 k2         enter the boot loader -> '<' (bootloader_model.h); a wrong key gets 'N'
// Anything the converter refuses it answers with the single byte 'N'.
// Requests it does not know go unanswered (and faults do not touch them).
//
// Configuration mode, once entered, lasts until a configuration request with
// a wrong key. Block reads and writes are refused outside it; so are writes
// beyond block 306. Writes by address need automatic mode and an open.
//
// Receive time-outs: a request whose bytes stop for more than kByteGapMs is
// forgotten. After an accepted write header the converter waits kDataWaitMs
// for the first data byte from the moment it has answered the header (a
// sender may wait for the header's answer before it sends the data); after a
// refused header it still takes a data block that follows within kByteGapMs,
// keeps none of it and answers 'N'. Data that arrive while a header's answer
// is still to go out (a header answered late) are kept and taken once it has
// gone, unless the converter is one that drops them
// (setDropsDataBeforeHeaderAnswer): it then answers the header, waits for
// data that no longer come and keeps its old block.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "bootloader_model.h"
#include "common/configkeys.h"
#include "converter_types.h"
#include "powerstage_model.h"
#include "testmode_model.h"

namespace kavex::sim {

using Bytes = std::vector<std::uint8_t>;

inline constexpr int kBlockCount = 307;
inline constexpr int kBlockSize = 32;
inline constexpr int kMemorySize = kBlockCount * kBlockSize;  // 9,824 bytes
inline constexpr int kCurveBlockCount = 256;                  // blocks 0..255 hold the 16 curves
using Block = std::array<std::uint8_t, kBlockSize>;

// Request and reply bytes.
inline constexpr std::uint8_t kCmdSetSpeed = 0x01;
inline constexpr std::uint8_t kCmdIdentify = 0x06;
inline constexpr std::uint8_t kCmdSetPassword = 0x08;
inline constexpr std::uint8_t kCmdReadWord = 0x0C;
inline constexpr std::uint8_t kCmdEnterConfig = 0x10;
inline constexpr std::uint8_t kCmdAutomaticMode = 0x12;
inline constexpr std::uint8_t kCmdOpenRowWrite = 0x15;
inline constexpr std::uint8_t kCmdOpenOptionsWrite = 0x16;
inline constexpr std::uint8_t kCmdOpenPointWrite = 0x17;
inline constexpr std::uint8_t kCmdCloseWrite = 0x19;
inline constexpr std::uint8_t kCmdWriteBlock = 0x22;
inline constexpr std::uint8_t kCmdReadBlock = 0x23;
inline constexpr std::uint8_t kCmdStartSpindle = 0x24;  // '$', one byte
inline constexpr std::uint8_t kCmdStopSpindle = 0x25;   // '%', one byte
inline constexpr std::uint8_t kReplyAck = 0x4A;         // 'J'
inline constexpr std::uint8_t kReplyRefused = 0x4E;     // 'N'
inline constexpr std::uint8_t kReplyConfigOk = 0xD0;
inline constexpr std::uint8_t kReplyOldGeneration = 0xC1;

// Receive time-outs of the converter's parser.
inline constexpr double kByteGapMs = 50.0;    // between two bytes of one request
inline constexpr double kDataWaitMs = 500.0;  // from an accepted write header to its first data byte
// After a start or stop byte: how long the converter waits whether two more
// bytes follow (plus two byte times) before it takes the byte alone.
inline constexpr double kCommandTailMs = 2.0;

enum class Generation { Newer, Older };

// A fault to inject. One struct for every kind, so tests can list them in
// tables, for example
//   {.when = Fault::When::Block, .match = 37, .onData = true, .what = Fault::What::NoReply}
// A fault looks at the answers to requests; with onData it looks at the
// answer to the data bytes of a write instead of the answer to its header.
// A write (header and data) counts as one request. All faults that match an
// answer apply to it; each counts down its `times`.
//   no answer to the Nth request      {.when = NthRequest, .match = N, .what = NoReply}
//   configuration mode refused        {.when = Command, .match = 0x10, .what = Refuse}
//   write header of block N refused   {.when = Block, .match = N, .what = Refuse}
//   header of block N not answered    {.when = Block, .match = N, .what = NoReply}
//                                     (the header is taken; the data are still awaited)
//   data of block N not acknowledged  {.when = Block, .match = N, .onData = true, .what = NoReply}
//                                     (the data are stored, the 'J' is lost)
//   data of block N refused           {.when = Block, .match = N, .onData = true, .what = Refuse}
//                                     (the data are not stored; the answer is 'N')
struct Fault {
  enum class When {
    Always,        // every request
    NthRequest,    // match = N: the Nth request received after the fault was added (1 = the next)
    Command,       // match = the request's first byte
    Block,         // match = the 16-bit number of a read-block or write-block request
                   // (for an automatic-mode write, its byte address)
    NthBootReply,  // match = N: the Nth answer of a boot loader after the fault was added
                   // (1 = the next); the boot loader's answers meet no other fault
  };
  enum class What {
    NoReply,         // the request is carried out, its answer is lost
    Delay,           // value = extra milliseconds before the answer
    WrongFirstByte,  // value = the byte sent in place of the answer's first byte
    Split,           // the answer goes out in pieces of value bytes, pauseMs between them
    Append,          // bytes are sent after the answer
    SilenceAfter,    // only the first value bytes of the answer are sent
    HangUp,          // instead of answering, the line goes dead (the transport closes the port)
    Refuse,          // the request is not carried out; the answer is the single byte 'N'
    WrongByteAt,     // byte number value of the answer is sent inverted (all bits flipped)
    Prepend,         // bytes are sent before the answer (noise on the line, a confused UART)
    Insert,          // bytes are sent inside the answer, before its byte number value
  };
  When when = When::Always;
  int match = 0;
  bool onData = false;
  What what = What::NoReply;
  int value = 0;
  int pauseMs = 0;
  Bytes bytes{};
  int times = -1;  // how many answers it affects; -1 = no limit

  // Set by the model when the fault is added (NthRequest counts from here).
  std::uint64_t addedAfter = 0;
};

// How the converter's answers reach the far end's port, as a USB adapter or
// a UART between them hands bytes over: as they are sent (back to back bytes
// together), byte by byte at the line's byte time, or each answer cut once
// after one of its bytes with a pause behind it (an adapter's latency timer
// fires in the middle). Besides, a stray byte may come before or behind an
// answer (noise on the line, a confused UART). Every answer is delivered so,
// whatever it answers; faults on single answers add to it.
struct LineDelivery {
  enum class Pieces {
    AsSent,      // back to back bytes together (see nextDelivery)
    ByteByByte,  // each byte alone, one byte time after the one before
    Split,       // each answer of two bytes or more cut once (see below)
  };
  Pieces pieces = Pieces::AsSent;
  // Split: the k-th answer is cut after its byte (k mod (n - 1)) + 1 of n, so
  // that the cut moves through every place in turn; the pause behind the
  // cut is chosen in turn between these two (pseudo-random, from `seed`).
  double gapMinMs = 1;
  double gapMaxMs = 20;
  std::uint32_t seed = 1;
  // A stray byte before or behind every `strayEvery`-th answer (the
  // strayEvery-th, 2 x strayEvery-th ... since the delivery was set),
  // `strayGapMs` apart from the answer.
  enum class Stray { None, Before, Behind };
  Stray stray = Stray::None;
  std::uint8_t strayByte = 0x55;
  int strayEvery = 1;
  double strayGapMs = 0;
  // Before: the last byte of the answer behind the stray byte comes this
  // much later than the rest (an adapter that holds it back), chosen in turn
  // between the two (pseudo-random, from `seed`); 0: with the rest.
  double strayTailMinMs = 0;
  double strayTailMaxMs = 0;
};

struct AutomaticWrite {
  std::uint8_t openCommand = 0;  // 0x15 row, 0x16 options, 0x17 point
  std::uint16_t address = 0;
  Bytes data;
};

struct Spindle {
  bool running = false;
  std::uint16_t setSpeed = 0;     // rpm / 10
  double actualSpeed = 0;         // rpm / 10
  std::uint16_t errorWord = 0;    // a converter with an error does not start
  std::uint16_t extraStatus = 0;  // bits OR-ed into the status word (remote, overload ...)
  double rampPerSecond = 2000;    // rpm / 10 per second, up and down
  // The ramp halts at this actual speed (rpm / 10) and never reaches a set
  // speed beyond it: a spindle that does not come up to speed.
  std::optional<double> stuckAt;
};

// How the converter behaves in automatic mode, as far as the automatic
// curve measurement sees it (automatic_model.cpp).
struct AutomaticKnobs {
  // Motor current at standstill in automatic mode: this many A per 0.1 V of
  // the no-load voltage of speed point 1 last received (the point table,
  // else the VoltageNoLoad row).
  double startCurrentGain = 0.02;
  // Delta phi (0875): base + rpm x perRpm while the spindle turns, ramping
  // more while it ramps, 0 at standstill.
  double deltaPhiBase = 1100;
  double deltaPhiPerRpm = 1.0 / 200;
  double deltaPhiRamping = 150;
  // Status bit 12 (not ready) from the Nth automatic-mode write on; 0 never.
  int notReadyAfter = 0;
};

// What the transport has to do now.
struct Output {
  Bytes bytes{};
  bool hangUp = false;  // close the line after these bytes
};

class ConverterModel {
 public:
  ConverterModel();
  explicit ConverterModel(const std::string& typeCode, Generation generation = Generation::Newer);

  // Identity. Setting the type code also sets the key that type and the
  // generation accept; call setConfigKey afterwards to override it.
  void setTypeCode(const std::string& code);  // exactly 4 characters
  const std::string& typeCode() const { return typeCode_; }
  Generation generation() const { return generation_; }
  // The 16 characters the converter reports; the type code it reports is the
  // first four of them. setTypeCode puts the code into the first four.
  void setIdentText(const std::string& text);  // padded with blanks or cut to 16
  const std::string& identText() const { return identText_; }
  void setConfigKey(ConfigKey key) { configKey_ = key; }
  ConfigKey configKey() const { return configKey_; }
  static ConfigKey defaultConfigKey(const std::string& typeCode, Generation generation);

  // Line settings of the converter. Only bytes sent at this baud rate are
  // understood; parity counts for the pacing alone.
  void setBaud(int baud) { baud_ = baud; }
  int baud() const { return baud_; }
  void setParity(bool parity) { parity_ = parity; }
  bool parity() const { return parity_; }
  // Pacing: every byte, in and out, takes its time on the wire.
  void setPacing(bool on) { pacing_ = on; }
  bool pacing() const { return pacing_; }
  // Some converters answer the header of a curve block (0..255) only
  // together with its data: an accepted header gets no answer of its own.
  void setSilentCurveHeaders(bool on) { silentCurveHeaders_ = on; }
  bool silentCurveHeaders() const { return silentCurveHeaders_; }
  // A converter that loses the data bytes arriving before it has answered
  // their block's header (see the receive time-outs above); by default it
  // keeps them.
  void setDropsDataBeforeHeaderAnswer(bool on) { dropsEarlyData_ = on; }
  bool dropsDataBeforeHeaderAnswer() const { return dropsEarlyData_; }
  // How the answers reach the far end (see LineDelivery). Setting it starts
  // its count of answers afresh.
  void setDelivery(const LineDelivery& delivery);
  const LineDelivery& delivery() const { return delivery_; }
  double byteTimeMs() const;

  // Memory: 307 blocks of 32 bytes.
  const Bytes& memory() const { return memory_; }
  void setMemory(const Bytes& bytes);  // throws std::invalid_argument unless 9,824 bytes
  Block block(int number) const;       // throws std::out_of_range
  void setBlock(int number, const Block& data);
  std::uint16_t word(int block, int index) const;
  void setWord(int block, int index, std::uint16_t value);
  static std::uint16_t blockSum(const Block& data);  // sum of words 0..14, carry dropped
  void fixBlockSum(int block);                       // word 15 := blockSum
  bool loadMemoryFile(const std::string& path, std::string* error = nullptr);
  bool dumpMemoryFile(const std::string& path, std::string* error = nullptr) const;

  // Registers by word address. A register set here wins over the live value
  // the spindle gives it; clearRegister gives the live value back.
  void setRegister(std::uint16_t address, std::uint16_t value);
  void clearRegister(std::uint16_t address);
  std::uint16_t readRegister(std::uint16_t address) const;
  static std::uint16_t registerAddress(const std::string& typeCode, int page, int address);
  // A register whose reads go unanswered (a converter that does not know it).
  void setRegisterSilent(std::uint16_t address, bool silent);
  bool registerSilent(std::uint16_t address) const { return silentRegisters_.count(address) != 0; }
  const LiveRegisters& liveRegisters() const;

  // Spindle.
  Spindle& spindle() { return spindle_; }
  const Spindle& spindle() const { return spindle_; }
  std::uint16_t statusWord() const;
  std::uint16_t password() const { return word(265, 7); }

  // Modes.
  bool configMode() const { return configMode_; }
  void setConfigMode(bool on) { configMode_ = on; }
  const std::vector<AutomaticWrite>& automaticWrites() const { return automaticWrites_; }
  // What automatic-mode writes left in the converter: each curve row k
  // (0..12) as its own 32 bytes (written to byte address 2336 + 30k), the
  // options block (address 0xFFFF) and the point pairs n = 1..15 (address
  // (n - 1) x 2, 6 bytes). Empty when nothing was written there. A write to
  // any other address is refused at its header.
  Bytes automaticRow(int row) const;
  Bytes automaticOptions() const;
  Bytes automaticPoint(int point) const;
  // Whether an automatic-mode write opened with `openCommand` may go to `address`.
  static bool automaticAddressValid(std::uint8_t openCommand, std::uint16_t address);
  AutomaticKnobs& automaticKnobs() { return automaticKnobs_; }

  // The spindle's clock runs this many times faster than the line's (ramps,
  // standstill); parser time-outs and reply timing stay real.
  void setTimeScale(double scale) { timeScale_ = scale > 0 ? scale : 1.0; }
  double timeScale() const { return timeScale_; }
  // The spindle's time from a clock of its own (milliseconds), in place of
  // the line's time scaled; empty: the line's.
  void setSpindleClock(std::function<double()> clock) { spindleClock_ = std::move(clock); }

  // A logic board's test firmware (testmode_model.h): with one set, the
  // converter also answers the test requests 0xDD..0xF1.
  void setTestBoard(std::optional<TestBoardModel> board) { testBoard_ = std::move(board); }
  TestBoardModel* testBoard() { return testBoard_ ? &*testBoard_ : nullptr; }
  // The power stage (powerstage_model.h); none for other types than 0714,
  // 0743 and 0767.
  PowerStageModel* powerStage();
  // The boot loaders (bootloader_model.h). enterBootLoader starts the one
  // of this type code: the row loader for 0875 and 0736, else the echo
  // loader, which talks at 38,400 baud until it is left.
  BootLoaderModel& bootLoader() { return boot_; }
  const BootLoaderModel& bootLoader() const { return boot_; }
  void enterBootLoader();

  // Faults.
  void addFault(Fault fault);
  void clearFaults() { faults_.clear(); }
  // Noise on the line: `byte` every `periodMs`, whatever the converter says
  // or is asked (periodMs 0: a quiet line). It goes out between the bytes of
  // the converter's answers, never delays them, and is no answer owed.
  void setLineNoise(std::uint8_t byte, double periodMs);
  const std::vector<Fault>& faults() const { return faults_; }

  // The line. lineBaud is the baud rate the sender uses (0: the converter's own).
  void receive(std::span<const std::uint8_t> bytes, double nowMs, int lineBaud = 0);
  // Bytes due at nowMs (and whether the line is to be hung up after them).
  Output takeDue(double nowMs);
  // When the model next has something to do: a byte due or a parser time-out.
  std::optional<double> nextDeadline() const;
  // When the bytes at the head of the queue go out, for a line that hands
  // bytes over in pieces as a UART's receive FIFO or a USB adapter does:
  // bytes that follow each other back to back on the wire go out together,
  // none later than maxHoldMs after its own due time; the last byte before
  // a pause (or before nothing) goes out at its due time. No byte is ever
  // handed over before it is due. `burstEnd` tells whether the wire goes
  // quiet after the piece.
  struct Delivery {
    double dueMs = 0;
    bool burstEnd = true;
  };
  std::optional<Delivery> nextDelivery(double maxHoldMs) const;
  // The same for the converter's answers alone (without the line's noise).
  std::optional<Delivery> nextAnswerDelivery(double maxHoldMs) const;
  // The parser's receive time-out while a request is half received.
  std::optional<double> receiveDeadline() const;
  // True while a byte still to be sent was meant to go out at most
  // `withinMs` after the last byte received before it was sent: an answer
  // the converter gives in that time, which a busy machine holds up. A lone
  // start or stop byte still waiting for its tail time counts too. With
  // `gapMs` (the rest of an answer under way) only the next byte counts, and
  // only when it goes out at most `gapMs` after the last one sent.
  bool owesAnswerWithin(double withinMs, double gapMs = 0) const;
  // The far end went away: what was still to be sent is lost and a request
  // half received is forgotten.
  void lineDropped(double nowMs);
  // Moves the spindle and the parser's time-outs on to nowMs.
  void advance(double nowMs);

  // Every request received, in order. A write is one entry: its header
  // followed by the data bytes received for it.
  const std::vector<Bytes>& requestLog() const { return log_; }
  // When each logged request was complete, on the model's clock (ms).
  const std::vector<double>& requestTimes() const { return logMs_; }
  void clearRequestLog() {
    log_.clear();
    logMs_.clear();
  }
  // Entries that will not grow any more (all but a write still taking data).
  std::size_t settledLogSize() const;
  std::uint64_t requestCount() const { return requestCount_; }
  // Bytes that arrived at a foreign baud rate or were dropped by a time-out.
  std::uint64_t ignoredBytes() const { return ignoredBytes_; }

 private:
  enum class ParseState { Idle, Frame, Data };
  struct DataPhase {
    bool accepted = false;
    bool automatic = false;
    std::uint8_t openCommand = 0;
    std::uint16_t field = 0;
    std::size_t expected = 0;
    Bytes bytes;
    std::uint64_t requestIndex = 0;
    // When the header's answer has gone out: the converter takes data from
    // then on (a converter that drops earlier data).
    double answeredMs = 0;
  };
  struct Effect {
    bool noReply = false;
    bool refuse = false;
    bool hangUp = false;
    double delayMs = 0;
    std::optional<std::uint8_t> firstByte;
    int splitEvery = 0;
    double pauseMs = 0;
    Bytes prepend;
    Bytes append;
    std::optional<int> insertAt;
    Bytes insert;
    std::optional<int> silenceAfter;
    std::optional<int> wrongByteAt;
  };
  struct Pending {
    double dueMs = 0;
    std::uint8_t byte = 0;
    bool hangUp = false;
    double askedMs = 0;     // when the last byte before it was sent came in
    bool pieceEnd = false;  // the far end gets it alone (byte by byte delivery)
  };

  void resetParser();
  void byteIn(std::uint8_t byte, double nowMs);
  void requestComplete(double doneMs);
  void dataComplete(double doneMs);
  Effect effectFor(std::uint64_t requestIndex, std::uint8_t command, std::uint16_t field, bool onData,
                   bool bootReply = false);
  std::optional<Bytes> execute(const Bytes& request, bool refused);
  void send(Bytes reply, const Effect& effect, double readyMs);
  // The line's delivery applied to one answer: its stray byte, its cut.
  struct Shaped {
    Bytes bytes;
    std::size_t answerStart = 0;        // where the answer's own bytes begin
    std::vector<double> pauseBeforeMs;  // the line's pause before each byte
  };
  Shaped shapeForLine(Bytes reply);
  std::uint16_t liveValue(std::uint16_t address, bool* known) const;
  void applyBoot(const BootOutput& out);
  // Live registers beyond the type's main set (the power-stage test's fixed
  // addresses, the console's speed word); in spindle_registers.cpp.
  std::optional<std::uint16_t> extraLiveValue(std::uint16_t address) const;
  // The consoles' digital I/O words; in console_registers.cpp.
  std::optional<std::uint16_t> consoleIoValue(std::uint16_t address) const;
  // A start or stop byte whose two following bytes did not come.
  bool loneCommandPending() const;
  // The power stage's hooks; in powerstage_model.cpp.
  bool powerStageOneByte(std::uint8_t byte) const;
  std::optional<PowerStageModel::Answer> powerStageAnswer(const Bytes& request);
  std::optional<std::uint16_t> powerStageValue(std::uint16_t address) const;
  // Automatic mode (automatic_model.cpp): the motor current at standstill,
  // delta phi, and the not-ready bit after N writes.
  std::optional<std::uint16_t> automaticStandstillCurrent() const;
  std::uint16_t deltaPhiValue() const;
  bool automaticNotReady() const;

  std::string typeCode_ = kDefaultTypeCode;
  std::string identText_;  // 16 characters
  Generation generation_ = Generation::Newer;
  ConfigKey configKey_ = kConfigKeyDefault;
  int baud_ = 115200;
  bool parity_ = false;
  bool pacing_ = false;
  bool silentCurveHeaders_ = false;
  bool dropsEarlyData_ = false;
  LineDelivery delivery_;
  std::uint64_t deliveredAnswers_ = 0;  // answers shaped since the delivery was set
  std::uint32_t deliveryRandom_ = 1;

  Bytes memory_;
  std::map<std::uint16_t, std::uint16_t> registers_;
  std::set<std::uint16_t> silentRegisters_;
  Spindle spindle_;
  double spindleClockMs_ = -1;
  bool configMode_ = false;
  bool automaticMode_ = false;
  std::optional<std::uint8_t> openWrite_;
  std::vector<AutomaticWrite> automaticWrites_;
  std::map<std::pair<std::uint8_t, std::uint16_t>, Bytes> automaticTable_;
  double timeScale_ = 1.0;
  std::function<double()> spindleClock_;
  AutomaticKnobs automaticKnobs_;
  // Ramp of the spindle over dt milliseconds of its own clock.
  void rampSpindle(double dtMs);
  // Live value of the set-speed register and motor current while ramping.
  bool ramping() const;

  std::vector<Fault> faults_;
  std::optional<TestBoardModel> testBoard_;
  mutable PowerStageModel powerStage_;  // register scripts move on as they are read

  BootLoaderModel boot_;
  int normalBaud_ = 0;  // the converter's own speed while a boot loader talks at another
  bool enterBootAfterReply_ = false;

  ParseState state_ = ParseState::Idle;
  Bytes frame_;
  DataPhase data_;
  double lastByteMs_ = 0;
  double deadlineMs_ = 0;  // parser time-out while not idle
  double rxWireMs_ = 0;    // pacing: when the last received byte finished on the wire
  double txWireMs_ = 0;    // when the last byte sent finishes on the wire
  double lastTakenDueMs_ = -1e9;  // when the last byte taken from the queue was due
  std::uint8_t noiseByte_ = 0;
  double noisePeriodMs_ = 0;
  double nextNoiseMs_ = -1;  // -1: from the next look at the clock
  std::deque<Pending> out_;

  std::vector<Bytes> log_;
  std::vector<double> logMs_;
  std::uint64_t requestCount_ = 0;
  std::uint64_t bootReplyCount_ = 0;  // answers of the boot loaders so far
  std::uint64_t ignoredBytes_ = 0;
};

// Hex text of bytes: "23 05 01".
std::string toHex(std::span<const std::uint8_t> bytes);

}  // namespace kavex::sim
