#pragma once
// The one serial link of the program: the port, the receive handler, the
// request primitives, the four probes and the block exchanges of the
// converter memory, and what the search learned of the converter. It knows
// no window: port errors reach the user through the portError signal (the
// main window shows them), the serial terminal's trace through the traceText signal, a vanished port
// through connectionLost.
//
// Every request goes the same way: clear the receive state, send, then wait
// in a nested event loop until the reply is there, the time-out passes or
// the port fails. Timers, serial input and posted work run meanwhile; the
// user's input waits until the wait has returned (common/eventpump.h), so
// no window or message box the user opens can hold a wait open. Every send
// takes a turn on the link (see LinkTurn): a periodic poll whose tick comes
// while another operation runs skips that tick and runs when the link is
// free, a command the user started waits for a running poll cycle and then
// runs, and a second user command while one runs is not started. A
// primitive called while another exchange waits is refused (false at once,
// nothing sent), so it can never clear or overwrite the receive state of
// the exchange in progress.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "common/typecodes.h"
#include "link/answerjudge.h"
#include "link/blockwrite.h"
#include "link/comport.h"
#include "link/requests.h"

namespace kavex {

// The report of LostConnection. The link gives it as it is; the main window
// words it in the user's language, or in the words of the transfer it cut.
extern const QString kUsbRemovedReport;

// Sizes of the link's buffers (fixed for the life of the program).
inline constexpr int kTxBufferSize = 3;
inline constexpr int kBlockBufferSize = 262144;
inline constexpr int kRxBufferSize = 262144;
inline constexpr int kReplyFrameSize = 65;
inline constexpr int kBulkBlockSize = 147459;
inline constexpr int kMaxComPorts = 20;
// The longest a converter takes to answer a request (the answer to the data
// of a written block). After a request that went unanswered, its reply may
// still come until this long after it went out: the next request waits
// that long once, a bounded time that no byte on the line extends.
inline constexpr int kLongestReplyDelayMs = 500;
class ConverterLink;
class LinkClaim;

// The right to use the link for one operation (a read, a write, one poll
// cycle, a test step, a download). Empty when it was not granted. Released
// when it goes out of scope.
class LinkTurn {
 public:
  LinkTurn() = default;
  LinkTurn(LinkTurn&& other) noexcept;
  LinkTurn& operator=(LinkTurn&& other) noexcept;
  LinkTurn(const LinkTurn&) = delete;
  LinkTurn& operator=(const LinkTurn&) = delete;
  ~LinkTurn();
  explicit operator bool() const { return link_ != nullptr; }
  void Release();

 private:
  friend class ConverterLink;
  LinkTurn(ConverterLink* link, bool borrowed) : link_(link), borrowed_(borrowed) {}
  ConverterLink* link_ = nullptr;
  // Lent by a sequence between its requests: the sequence's turn goes on
  // when this one ends.
  bool borrowed_ = false;
};

// The outcome of searching the listed ports.
enum class ProbeOutcome { NotFound, Newer, Older };

// The order in which a search tries the line settings on each port: 9,600
// baud first (the main window's activation), or 115,200 baud first (the
// read's and the writes' connection).
enum class ProbeOrder { SlowLineFirst, FastLineFirst };

// What steers the next search for the converter, and what it found of the
// generation. One value: a window changes it as a whole (SetSearch).
struct SearchOptions {
  // 1 when the port is fixed (chosen by the user or kept after a search):
  // the next read or write does not search again.
  std::uint8_t fixedComPort = 0;
  // 1 for a converter of the older generation.
  int olderGeneration = 0;
  // 1 once the converter memory has been read on this line.
  std::uint8_t dataReadOnce = 0;
  SearchOptions WithFixedComPort(std::uint8_t v) const { return With(&SearchOptions::fixedComPort, v); }
  SearchOptions WithOlderGeneration(int v) const { return With(&SearchOptions::olderGeneration, v); }
  SearchOptions WithDataReadOnce(std::uint8_t v) const { return With(&SearchOptions::dataReadOnce, v); }

 private:
  template <typename T>
  SearchOptions With(T SearchOptions::*field, T v) const {
    SearchOptions o = *this;
    o.*field = v;
    return o;
  }
};

// How the converter answers the headers of curve blocks during one write:
// not yet known, at once with "J" (as the general blocks), or only after the
// data.
enum class CurveHeaderMode { Unknown, Answered, Silent };

// The line settings of the port.
struct LineSettings {
  int baud = 9600;
  int dataBits = 8;
  TParity parity = TParity::None;
  int stopBits = 1;
};

// What an exchange got back: whether the converter answered in time, and
// the reply frame as it stood then (bytes where no answer came are what
// earlier replies left).
struct LinkReply {
  bool answered = false;
  std::array<std::uint8_t, kReplyFrameSize> bytes = {};
  explicit operator bool() const { return answered; }
  std::uint8_t operator[](int i) const { return bytes[std::size_t(i)]; }
  // The word in bytes 1 and 2, low byte first (the answer of a word request).
  std::uint16_t Word() const { return static_cast<std::uint16_t>(bytes[1] | (bytes[2] << 8)); }
};

class ConverterLink : public QObject {
  Q_OBJECT
 public:
  explicit ConverterLink(QObject* parent = nullptr);
  ~ConverterLink() override;

  // ---- the receive state ---------------------------------------------------------
  // (The rest of it, and the link's diagnostics, tests read through
  // tests/support/core/linkseam.h.)
  // 1 once three bytes of a reply have come.
  std::uint8_t ReplyMin3() const { return replyMin3_; }
  // The serial terminal opens (true) or closes (false): while it is open the
  // receive handler traces every byte that is not a poller's answer.
  void SetTerminalTrace(bool on) { traceMode_ = on ? 1 : 0; }
  // Set while a primitive waits; another request during the wait is refused.
  bool LinkBusy() const { return linkBusy_; }
  // Requests refused because the link was busy (diagnostics).
  int BusyRefusals() const { return busyRefusals_; }
  // Set by the port error handler when a port operation failed (the user has
  // been told); cleared by every primitive and WaitFor at its start. A caller
  // whose request failed with this set ends without a message of its own.
  bool PortFailed() const { return portFailed_; }
  // Every byte the receive handler was given since the program started: a
  // caller that notes it before a request sees whether the converter said
  // anything at all.
  std::uint64_t BytesReceived() const { return bytesReceived_; }

  // ---- the request, the block buffer and the receive state --------------------
  // What bulk mode has received (a flash dump, the terminal's flash read),
  // read-only: kBlockBufferSize bytes from the start of the bulk buffer.
  std::span<const std::uint8_t> BulkDump() const {
    return std::span<const std::uint8_t>(blockBuffer_.get(), std::size_t(kBlockBufferSize));
  }
  // Reply bytes counted since the receive state was last cleared.
  int RxCount() const { return rxCount_; }
  // Bytes the receive handler took in since the last request went out
  // (cleared by every primitive as it sends; a complete block reply does
  // not clear it, as it does RxCount).
  int ExchangeBytes() const { return exchangeBytes_; }
  // The reply so far is forgotten: the next byte that comes is again byte 0
  // of a reply.
  void DropReply() { rxCount_ = 0; }
  // Bulk mode: the receive handler stores every byte in BulkDump until
  // kBulkBlockSize bytes are there (BulkBlockComplete, BulkCount). It is on
  // while a BulkReceiveScope lives, and from StartBulkReceive to the end of
  // the scope around it.
  bool BulkReceiveMode() const { return bulkReceiveMode_; }
  bool BulkBlockComplete() const { return bulkBlockComplete_; }
  int BulkCount() const { return bulkCount_; }
  // The reply frame as it stands now (what came since the last request went
  // out, and what earlier replies left behind it).
  LinkReply LastReply() const;

  // ---- the port ----------------------------------------------------------------------
  // True while the port is open.
  bool PortOpen() const;
  // The device of the port (used by its next opening).
  QString PortName() const;
  void SetPortName(const QString& device);
  // Opens the port on its device with its line settings; false for a missing
  // or busy port (the port error has been reported first).
  bool OpenPort();
  // The user's own opening (the port dialog, the terminal): the port error
  // flag is cleared first, so PortFailed() afterwards says whether the port
  // error handler has told the user why the port did not open.
  bool OpenPortAfresh();
  // As OpenPortAfresh, but PortFailed() stays as it was before the call;
  // `told` says whether the user has been told why the port did not open.
  bool OpenPortKeepingFailure(bool& told);
  void ClosePort();
  // The port's line settings. SetLine takes them for the next opening and
  // applies them at once while the port is open.
  LineSettings Line() const;
  void SetLine(const LineSettings& line);
  // Raises RTS and DTR (nothing on a pseudo-terminal).
  void RaiseModemLines();
  // The serial terminal's own bytes: written as they are, without a wait for
  // their answer (NoteWrittenWithoutWait). False when they could not be sent.
  bool WriteUnanswered(const QByteArray& bytes, int answerMs);

  // ---- whole exchanges: what windows use ---------------------------------------------
  // Each sets its request, sends it, waits for the answer and returns it.
  // [0C low high]: the word at `address`, from bytes 1 and 2 of the answer.
  // The answer is judged once a further byte of it could no longer come
  // (kAnswerGapMs after its last, however the port handed it over). False
  // when the answer did not come, and when more bytes came than the
  // converter's three (a stray byte before or behind them on a noisy line):
  // which three are the word is then not known, and `value` is left as it
  // was; what is left of such an answer is let come and dropped, so nothing
  // of it reaches the next exchange. Inside a WordBatch the word is taken
  // once its three bytes are there, and the batch judges it with the others.
  bool ReadWord(std::uint16_t address, std::uint16_t& value);
  // `r` and three bytes back within `timeoutMs` (a word written, a keyed
  // request, a loader's request).
  LinkReply Exchange(const Request& r, int timeoutMs = 100);
  // `r` and the first byte of the answer (the rest comes in behind it).
  LinkReply ExchangeFirst(const Request& r);
  // [command low high] of `word` and three bytes back.
  LinkReply WriteWord(std::uint8_t command, std::uint16_t word) { return Exchange(req::Word(command, word)); }
  // The speed set-point [01 low high].
  bool SetSpeed(std::uint16_t value) { return static_cast<bool>(WriteWord(kCmdSetSpeed, value)); }
  // A command byte, alone or as byte 0 of a three-byte request (`form`)
  // whose bytes 1 and 2 stay as the previous request left them (the
  // converter takes some commands with whatever follows them). Three bytes
  // back.
  enum class CommandForm {
    OneByte,     // only the command goes out
    ThreeBytes,  // the command as byte 0 of a three-byte request
    ByLine,      // three bytes at 115,200 baud, else the byte alone
  };
  LinkReply Command(std::uint8_t command, CommandForm form);
  // START or STOP of the spindle (kCmdStartSpindle, kCmdStopSpindle).
  bool SpindleCommand(std::uint8_t command, CommandForm form) { return static_cast<bool>(Command(command, form)); }
  // A stop and its repeats go out together: `command` alone, `times` times,
  // each `spacingMs` after the one before (so that each byte stands alone on
  // the wire), none waiting for the answer of the one before. Then their
  // answers, three bytes each, are waited for: a request's time after the
  // last (and as much longer as a late answer ahead of them may take).
  // Returns how many of them were answered.
  int RepeatedStop(std::uint8_t command, int times, int spacingMs);
  // A command byte as byte 0 of a three-byte request, answered within ten
  // seconds (the first byte).
  LinkReply CommandSlow(std::uint8_t command);
  // A command byte alone whose first answer byte is timed (ResponseTime()):
  // within 4 s, or within 30 ms when `fast`.
  LinkReply MeasureCommand(std::uint8_t command, bool fast);
  // A boot-loader page of `size` bytes and three bytes back.
  LinkReply BootPage(int timeoutMs, const std::uint8_t* page, int size);
  // The test mode's frames: `r` and 24 bytes back (`block`), else 3.
  LinkReply Frame(const Request& r, int timeoutMs, bool block);
  // The password [08 low high]. Neither the link's request nor its reply
  // frame nor its hex trace keeps anything of it afterwards.
  bool SetPassword(std::uint16_t value);
  // A request left out: it is not sent, but a command sent alone after it
  // carries its bytes 1 and 2, as if it had gone (the loader leaves its own
  // rows out this way).
  void LeaveOut(const Request& r) { SetRequest(r); }
  // The test mode's closing wait: the first three reply bytes are taken,
  // those behind them become the start of the next reply.
  void KeepReplyBehind3();
  // The closing wait is over: the three-byte mark (ReplyMin3) is cleared.
  void EndClosingWait() { replyMin3_ = 0; }

  // ---- the ports that could be opened ----------------------------------------------
  int ComPortCount() const { return int(comPorts_.size()); }
  QString ComPortName(int i) const { return i >= 0 && i < ComPortCount() ? comPorts_[i] : QString(); }
  const QStringList& ComPorts() const { return comPorts_; }

  // ---- the connection -------------------------------------------------------------
  // What steers the next search (see SearchOptions). The line lost clears
  // the fixed port and the memory read.
  const SearchOptions& Search() const { return search_; }
  void SetSearch(const SearchOptions& options) { search_ = options; }

  // ---- the converter, as the search found it ----------------------------------
  // The type code (the first four characters of the identification).
  const QString& TypeCode() const { return typeCode_; }
  // The identification text, and the raw reply it came from (as the data
  // logger records it).
  const QString& IdentText() const { return identText_; }
  const std::uint8_t (&IdentBytes() const)[16] { return identBytes_; }
  // 1 while a converter answers on the line.
  std::uint8_t Connected() const { return connected_; }
  // The user chose the converter's type without a search; the
  // identification stays as the last search found it.
  void SetConverterType(const QString& code) { typeCode_ = code; }
  // Back to the type the program starts with (the user left the main window).
  void ResetConverterType() { typeCode_ = QLatin1String(types::StartType().code); }

  // ---- turns --------------------------------------------------------------------
  // For periodic work (one poll cycle, one test step): the turn when the
  // link is free, else empty (skip this tick).
  LinkTurn TryTurn();
  // For a command the user started (a read, a write, a download): runs
  // `command` at once, holding the link, when the link is free; after the
  // running periodic operation when one holds it (the command is queued and
  // runs as soon as that turn ends); not at all when another command runs.
  // Turns do not nest: code that holds one calls the bodies of other
  // commands, not their entry points.
  enum class Start { Now, Queued, Refused };
  Start StartCommand(std::function<void()> command);
  // Runs `f` holding the link: in the turn that is held now (the caller's
  // own operation, or the running sequence that let the user act), else in
  // a command turn of its own. For a single request the user starts.
  void InTurn(const std::function<void()>& f);
  // Runs `f` once no operation holds the link: at once when none does, else
  // as the turn held now ends (before a queued command runs). A message box
  // that tells what a command did goes here, so that it waits for the user
  // with the link given back and a recording in the background samples
  // meanwhile.
  void WhenTurnEnds(std::function<void()> f);
  // True while a user command holds the link.
  bool CommandRunning() const { return holder_ == Holder::Command; }
  // True while any operation holds the link.
  bool TurnHeld() const { return holder_ != Holder::None; }
  // True while a command waits for its turn.
  bool CommandQueued() const { return static_cast<bool>(queued_); }

  // ---- the user's stop ----------------------------------------------------------------
  // A user's stop latches: from the moment a stop control is pressed until
  // the user starts again, no start request goes out (the single byte [24],
  // and [24 x x] as the consoles send it at 115,200 baud). Such a request
  // fails at once and is counted; nothing is sent. Latched while a
  // sequence runs (common/eventpump.h, SequenceScope), the stop ends that
  // sequence on the line: until it has ended, the link refuses every
  // further request of it but the stops, whether the stop's box is open or
  // answered, as a request the stop cut short (WaitCutByStop: its caller
  // says nothing). A transaction of it whose first request is on the line
  // (NoLendScope) may complete; a poller the sequence lends the link to
  // goes on.
  void LatchStop();
  // The user starts again (a start button, a new run or measurement).
  void ClearStopLatch();
  bool StopLatched() const { return stopLatched_; }
  // Every request that stops something (link/stoprequests.h: the spindle's
  // stop, the power stage's switch-off, a test board's stops) goes out at
  // once, whatever the line still owes of an earlier request (an answer that
  // has not come, a wait the user's stop cut short), whoever sends it.
  // True when a user's stop cut the last request's wait short: the request
  // counts as not answered, and its caller tells the user nothing about it.
  bool WaitCutByStop() const { return waitCut_; }

  // ---- judging answers by what follows them (link/answerjudge.h) ------------------
  // The answers a caller took, to be judged once what followed them is known.
  struct Answers {
    AnswerJudge::Id first = 1;
    AnswerJudge::Id last = 0;
    // A user's stop cut a wait among them: nothing of them is known to be
    // good, and their caller tells the user nothing about them.
    bool cut = false;
    // An exchange among them brought a byte no answer can own (also one that
    // took no answer): they are doubtful.
    bool doubtful = false;
  };
  // What is known of `answers` now, after a look at the line as it stands
  // (what the port holds, how long it has been quiet), without a wait.
  Verdict Judge(const Answers& answers);
  // The same after a look sized to the line, for a caller that must know
  // now (nothing follows soon): doubtful when a byte came in the look, else
  // sound, the last answer's own late rest aside.
  Verdict JudgeAfterLook(const Answers& answers);
  // Before a poller's next words: the line quiet for the look after the
  // last answer (the rest of that look is waited for, where the last answer
  // came just now), so that the answers before it are judged, and what
  // follows judges only the last. `last`: nothing follows (a recording
  // stops): the quiet until no byte of the last answer can come any more
  // (kReplyTailMs after it), which judges it too. Outside a wait.
  void LetAnswersBeJudged(bool last = false);
  // The last answer the link took (0: none yet): a caller that reads
  // several blocks or words notes it before and after.
  AnswerJudge::Id LastAnswer() const { return judge_.Last(); }

  // ---- a batch of word reads -------------------------------------------------------
  // While it lives, ReadWord takes each word as soon as its three bytes are
  // there, without a look of its own: the words of a poller's tick are
  // judged together by what follows them (Answers, Judge). A byte left over
  // from an answer (a stray byte took its place) shows in the next exchange,
  // also in the next tick's, or in the quiet after the last; a read that
  // failed after part of an answer came, a byte between two exchanges, and
  // an exchange whose answer has no fixed length make the answers before
  // doubtful. A read that failed stays failed. A user's stop cuts the
  // batch's waits and goes out at once, as everywhere. Batches nest: an
  // inner one is the outer one.
  class WordBatch {
   public:
    explicit WordBatch(ConverterLink& link);
    ~WordBatch();
    WordBatch(const WordBatch&) = delete;
    WordBatch& operator=(const WordBatch&) = delete;
    // The answers taken since the batch began (or since the last call),
    // to be judged later; the batch goes on afresh.
    Answers Taken();
    // The reads so far judged now, after a look sized to the line (for a
    // caller with nothing to follow them): true when every exchange had
    // exactly its three bytes, nothing came between them and nothing in
    // the look. The rest of a doubtful batch is let come and dropped, so
    // nothing of it reaches the next exchange. False too when a user's
    // stop cut a wait of the batch (CutByStop).
    bool Sound();
    // A user's stop cut a wait of the batch judged last: its words are not
    // known to be good, and its caller tells the user nothing about them.
    bool CutByStop() const { return cut_; }

   private:
    ConverterLink& link_;
    bool cut_ = false;
  };

  // ---- waits and block data ---------------------------------------------------------
  // The wait that every primitive uses, for callers that wait on their own
  // (for example for ReplyComplete after SendWaitAck): runs window messages,
  // the receive handler among them, until done() holds, the port fails or
  // timeoutMs have passed; costs no CPU meanwhile. Returns done() at the end,
  // false after a port failure, and false at once while the port is not open
  // (nothing comes over a port that is gone). Refused (false at once) while
  // another wait runs. expectBytes: how many bytes must still arrive before
  // done() can hold; the port then wakes the program once for them. 1 when
  // unknown.
  bool WaitFor(const std::function<bool()>& done, int timeoutMs, int expectBytes = 1);
  // The data of a block whose header the converter has just answered
  // (ExchangeFirst): sends `data` (the caller's) and waits up to
  // `timeoutMs` for the converter's answer. True only when the header's
  // answer is "J" and the data's answer, the next byte after it and a byte
  // that may trail it, is "J" (BlockAnswer); what trails that is dropped
  // before the next request. Nothing is sent after a header answered
  // otherwise.
  bool SendBlockData(std::span<const std::uint8_t> data, int timeoutMs);
  // Bulk receive: BulkDump fills from its start (BulkReceiveMode on,
  // BulkBlockComplete cleared) and `r` goes out without a wait; the caller
  // waits for BulkBlockComplete. False when the request could not be sent.
  bool StartBulkReceive(const Request& r);

  // ---- the search -------------------------------------------------------------------
  // Lists the candidate ports that open (ComPorts).
  void EnumerateComPorts();
  // Searches the listed ports for a converter, trying the line settings in
  // `order` on each, and chooses the configuration key for what it found
  // (the one in use stays when `keepKey`, unless the type needs its own).
  ProbeOutcome FindConverter(ProbeOrder order, bool keepKey);
  // The older generation's probe alone, on `device` (a test board's search):
  // true when a board answered; the port then stays open at 9,600 8N1.
  bool OlderGenerationAnswersOn(const QString& device);

  // ---- the converter memory ---------------------------------------------------------------
  // Configuration mode [10 key1 key2], answered by D0.
  bool EnterConfigMode();
  // Reads block `block` (0..306) into `out` (32 bytes). False when the block
  // was not answered with "J" and 32 bytes.
  bool ReadBlock(int block, std::uint8_t* out);
  // Writes one block: header, the 32 data bytes, the converter's answer.
  // `sent` runs right after the data went out. `mode` carries what the write
  // learned of the curve headers from one block to the next.
  // The header and the data are each answered with "J" when taken, judged
  // by what they are and where they stand (BlockAnswer, link/blockwrite.h):
  // the header's answer, whenever it comes, is "J", and the data's answer,
  // the next byte after it and a byte that may trail it (a CR), is "J". A
  // general block's header must be answered within its 200 ms before the
  // data go out; a curve header answered with anything but "J" fails the
  // block before its data. The first curve header of a write tells whether
  // the converter answers curve headers: one that stays unanswered for its
  // whole 200 ms marks a converter that leaves them unanswered, whose data's
  // answer is the first byte; that block is read back to be sure, as a late
  // header answer and the data's answer cannot be told apart there. What
  // trails the last answer is dropped before the next request.
  bool WriteBlock(int block, const std::uint8_t* data, const std::function<void()>& sent, CurveHeaderMode& mode);

  // ---- the line ----------------------------------------------------------------------
  // The device is gone after a good read: the line is lost (below) and the
  // user told that the adapter was removed (kUsbRemovedReport).
  void LostConnection();
  // The line to the converter is lost (the device went away, or the
  // converter stopped answering a read or write): the port is closed, the
  // port is no longer fixed, nothing counts as read, and connectionLost
  // tells the main window. The next read or write searches again. Says
  // nothing itself.
  void LineLost();

  // ---- test seam -------------------------------------------------------------------------
  // While a driver is set, every wait of the link runs it instead of the
  // event loop: the driver hands over what the converter answers (through
  // the receive event) and returns when done() holds or nothing more comes,
  // which the wait takes as its time-out. The fuzz targets use it, so that a
  // reply that never comes costs no real time. Empty: the real wait.
  using WaitDriver = std::function<void(const std::function<bool()>& done, int timeoutMs)>;
  static void SetWaitDriver(WaitDriver driver);
  // Tests on a busy machine give every wait at least `ms` (0: each wait its
  // own time): an answer the converter sends at once then counts even when
  // the machine is slow to deliver it, as on an idle one.
  static void SetLeastWaitMs(int ms);
  // While a guard is set, a wait whose time is up goes on for as long as the
  // guard says an answer is still on its way to `port` (at most a few
  // seconds more): one the converter sends within `withinMs` of the request,
  // which a busy machine has held up; for a look at the rest of an answer
  // (`gapMs` not 0), only a byte the converter sends at most `gapMs` after
  // the one before it, so that the look stays as long as the line makes it.
  // The tests' simulated converter knows; a converter that stays silent
  // still ends the wait on time. Empty: every wait ends on time.
  using AnswerGuard = std::function<bool(const TComPort& port, int withinMs, int gapMs)>;
  static void SetAnswerGuard(AnswerGuard guard);

 signals:
  // The serial terminal's trace: a line for its event memo, and (when bytes
  // came) the count line and the hex line.
  void traceEvent(const QString& eventLine);
  void traceBytes(const QString& countLine, const QString& hexLine);
  // The line to the converter was lost; the main window shows it.
  void connectionLost();
  // A port error the user must be told of, as an error message. Never
  // emitted inside a wait: an error during one is held back and emitted
  // once the wait has returned (ShowPendingReports).
  void portError(const QString& text);
  // The link is free again after an operation (no command waits for it):
  // a poll tick skipped meanwhile can run now.
  void turnFree();

 private:
  friend class LinkTurn;
  friend class LinkClaim;
  friend class BulkReceiveScope;
  friend class LineSettingsScope;
  friend struct LinkPrivate;
  // Tests reach the port and the receive state through tests/support/linkseam.h.
  friend struct LinkSeam;

  // ---- the port and the receive state ---------------------------------------
  TComPort* ComPort = nullptr;
  // Port errors that came during a wait, told once the wait has returned
  // (no message box opens inside a wait).
  void ShowPendingReports();
  // Bytes went out without a wait for their answer (the serial terminal
  // writes the port itself): what the converter answers may still come, so
  // the next request, whatever it asks, first waits out the longer of
  // kLongestReplyDelayMs and `answerMs` (the time the converter is given to
  // answer them) since they went out.
  void NoteWrittenWithoutWait(int answerMs);
  // The list as given, at most kMaxComPorts names.
  void SetComPorts(const QStringList& names);
  // The port's receive event: reads what the port holds and hands it to
  // ReceiveBytes.
  void ReceiveFromPort(int count);
  // The receive handler's work on `n` bytes just read from the port, in the
  // current mode (bulk, trace or normal). Returns how many of them count for
  // a waiting request.
  int ReceiveBytes(const std::uint8_t* bytes, int n);
  // The port's error event.
  void HandlePortError(int code, const QString& text, bool* handled);
  // Sends the first `size` bytes of the block buffer and returns without a
  // wait; ByteReceived() is cleared first. False when they could not be sent
  // or the port failed.
  bool SendBlockBuffer(int size);
  // The four probes, each on `device` at one line setting: the newer
  // generation's identification at 9,600 8N1, the older generation's
  // set-speed request at 9,600 8N1, the identification at 115,200 8N1 and
  // at 115,200 8E1. Found: a converter answered; PortOk: the port could be
  // opened.
  void ProbeNewerAt9600(const QString& device, bool& Found, bool& PortOk);
  void ProbeOlderAt9600(const QString& device, bool& Found, bool& PortOk);
  void ProbeNewerAt115200(const QString& device, bool& Found, bool& PortOk);
  void ProbeNewerAt115200Even(const QString& device, bool& Found, bool& PortOk);
  // Tries the listed ports with the four probes in `order`.
  ProbeOutcome ProbePorts(ProbeOrder order);
  // Chooses the configuration key for what the search found.
  void ChooseConfigKey(ProbeOutcome outcome, bool keepKey);
  std::uint8_t ReplyFrame[kReplyFrameSize] = {};
  // The request the next primitive sends. Byte 0 only (SetRequestCommand):
  // bytes 1 and 2 stay as the previous request left them.
  void SetRequest(std::uint8_t b0, std::uint8_t b1 = 0, std::uint8_t b2 = 0);
  void SetRequest(const Request& r) { SetRequest(r[0], r[1], r[2]); }
  void SetRequestCommand(std::uint8_t command) { txBuffer_[0] = command; }
  void ClearExchangeBytes() { exchangeBytes_ = 0; }
  void SetRxCount(int count) { rxCount_ = count; }
  void SetReplyComplete(std::uint8_t v) { replyComplete_ = v; }
  void SetHexTrace(const QString& text) { hexTrace_ = text; }
  void SetBulkReceiveMode(bool on) { bulkReceiveMode_ = on; }
  void SetBulkBlockComplete(bool v) { bulkBlockComplete_ = v; }
  void SetBulkCount(int count) { bulkCount_ = count; }
  // The request primitives: each sends the request set above and waits as
  // its name says. The whole exchanges above are built on them.
  bool SendIdentRequest();
  bool SendWaitOldIdent();
  bool SendWait3();
  bool SendWait3Timeout(int timeoutMs);
  // Writes `size` bytes of a boot-loader page and waits as SendWait3Timeout.
  bool SendBootPage(int timeoutMs, const std::uint8_t* page, int size = 130);
  bool SendByteWait3();
  bool SendWaitAck();
  bool SendWaitAny10s();
  bool SendByteMeasure();
  bool SendByteMeasureFast();
  bool SendWaitFrame24(int timeoutMs);
  bool SendWaitFrame3(int timeoutMs);
  // What came for the exchange in progress, kept while a stop's own requests
  // run as its wait unwinds, and put back for its caller.
  struct Received {
    std::uint8_t frame[kReplyFrameSize] = {};
    std::uint8_t head[40] = {};
    int rxCount = 0;
    int exchangeBytes = 0;
    int exchangeEvents = 0;
    std::uint8_t replyMin3 = 0;
    std::uint8_t byteReceived = 0;
    std::uint8_t replyComplete = 0;
  };
  Received Keep() const;
  void PutBack(const Received& r);
  // A test board's stop went out behind the unanswered request of a step
  // with the same opcode: the stop's answer is the one behind that step's
  // late answer; where only one came, whose it is cannot be told, and the
  // stop goes out once more. True when the stop's own answer came.
  bool StopAnsweredBehindLateAnswer(int timeoutMs, int lateAheadMs);
  // The answers at the front of the reply frame that begin with `opcode`
  // (another request's late answers, three bytes each) are dropped.
  void DropLateAnswers(std::uint8_t opcode);

  friend bool BeginRequest(ConverterLink& f, const std::uint8_t* data, int count, bool clearFrame);
  friend void NoteOutcome(ConverterLink& f, bool answered);
  friend int LateAnswerAheadMs(const ConverterLink& f, const std::uint8_t* data, int count);
  friend bool IsStopRequest(const ConverterLink& f, const std::uint8_t* data, int count);
  friend bool RefusedAfterUserStop(ConverterLink& f, const std::uint8_t* data, int count);
  // After a word's answer came: true when exactly its three bytes came
  // since the request and no further byte came in a look sized to the line
  // after the last; else the answer is doubtful, and the rest of it is let
  // come and dropped. False too when a user's stop cut the look short.
  bool WordAnswerStandsAlone();
  // Looks for a byte beyond the first `count` of the exchange for the look
  // sized to the line, or `forUs` (the tests' answer guard is told the
  // answer comes within `answerWithinMs`). The caller holds the claim.
  void LookForByteBeyond(int count, int answerWithinMs, qint64 forUs = -1);
  // Takes in what comes until the line has been quiet for the look (at most
  // kReplyTailMs): the rest of a doubtful answer.
  void DrainAnswer();
  // An answer found doubtful: counted, and the rest of it let come and
  // dropped (the caller holds the claim; DropDoubtfulRest takes it).
  void DropDoubtful();
  void DropDoubtfulRest();
  // What came since the last answer judged, and the quiet since, judge the
  // answers not yet final; a byte that came is the rest of a shifted
  // answer, let come and dropped. True when one came.
  bool JudgeAndDropLeftOver();
  // The block a write learned the silent curve headers on holds `data`.
  bool ReadsBack(int block, const std::uint8_t* data);
  // A block write's answers as they stand (see BlockAnswer).
  BlockAnswer BlockAnswerSoFar(bool headerAnswers) const;
  // The answer that ends before `answerEnd` (a count of the exchange's
  // bytes) has a byte trailing it that may come a piece later: it is let
  // come (at most kAnswerGapMs), so that it leads no next exchange.
  void LookForTrailer(int answerEnd);
  enum class Holder { None, Poll, Command };
  // A sequence lends its turn (begin) or takes it back (end).
  void Lend(bool begin);
  // Ends the wait in progress for a user's stop, when it may be cut.
  static bool CutWaitForStop();
  // Before a request: drops what the converter said after the last
  // exchange and, after a request that was not answered in time, waits
  // once until its reply could no longer come (settleUntilMs_: bounded,
  // whatever comes on the line meanwhile) and drops what came, so that a
  // late reply is never taken for this request's. The same request again
  // goes at once (a late reply carries its answer), and so does a stop
  // (`urgent`). False when the wait was cut or the port failed (the request
  // must not go out).
  bool SettleLine(bool urgent);
  // A request went unanswered, or its answer was not the converter's: its
  // reply, or more of it, may still come. `anyRequest`: the next request
  // waits whatever it asks.
  void MarkUnsettled(bool anyRequest);
  // A block header was answered, but not with "J", or not in its time: a
  // converter that took it all the same waits for the data, for as long as
  // a reply may be late from the end of its answer, which itself may come
  // as late as any. Whatever goes out next waits until then.
  void MarkAwaitingData();
  void ClearUnsettled();
  // The request that just went out was answered: when it went out on an
  // unsettled line without waiting (a stop, the same request again), the
  // answer may have been the late one, and its own may still come.
  void NoteAnswered();
  // Takes in what the port holds right now (the device's bytes that no
  // receive event has brought yet).
  void TakeWaitingInput();
  // Before bytes that go out without a wait (the serial terminal's): the
  // line is settled after a poller's exchange, so that nothing of it shows
  // in the terminal's trace.
  void SettleBeforeUnansweredWrite();
  // A poller uses the link now (its own turn, or one a sequence lent it).
  bool PollerTurn() const { return holder_ == Holder::Poll || borrowed_; }
  bool stopLatched_ = false;
  int startsRefused_ = 0;
  // The sequence a user's stop ended (its SequenceRun, 0: none), the
  // transaction of it that may complete (its NoLendRun, 0: none), the
  // transaction the last request went out in, and the requests refused.
  int stoppedSequence_ = 0;
  int stoppedTransaction_ = 0;
  int lastRequestTransaction_ = 0;
  int sequenceRequestsRefused_ = 0;
  bool waitCut_ = false;
  int lendDepth_ = 0;
  bool borrowed_ = false;
  // A request went unanswered (timed out or cut): the next different one
  // waits until settleUntilMs_ on the line's clock first. The same request
  // again goes at once (a late reply carries the same answer); when it is
  // answered before that time the line stays unsettled, as its own reply
  // may then come late in turn.
  bool unsettled_ = false;
  // ... and the wait comes before any request, not only one that asks
  // something else.
  bool unsettledAny_ = false;
  std::uint8_t unsettledRequest_[kTxBufferSize] = {};
  qint64 settleUntilMs_ = -1;
  // The line the unanswered request went out on: its reply cannot come on
  // another port, nor at other line settings.
  QString unsettledPort_;
  int unsettledBaud_ = 0;
  TParity unsettledParity_ = TParity::None;
  // The request that went out last did so on an unsettled line without
  // waiting.
  bool sentUnsettled_ = false;
  // The word batch (WordBatch): how many live, the first answer of its
  // reads, and whether a user's stop cut one of its waits.
  int batchDepth_ = 0;
  bool fixedAnswer_ = false;
  // The answer of the last block read (0: none).
  AnswerJudge::Id lastBlockAnswer_ = 0;
  AnswerJudge::Id batchFirst_ = 1;
  bool batchCut_ = false;
  // A request of the batch has gone out, and a byte no answer can own came
  // since.
  bool batchBegun_ = false;
  bool batchDoubt_ = false;
  // A byte came that no answer taken can own (see AnswerJudge::Doubt).
  void Doubt();
  // The judgement of the answers taken (see answerjudge.h): the bytes it has
  // accounted for, and the look sized to the line and to how the port hands
  // answers over (learnt on this device).
  AnswerJudge judge_;
  std::uint64_t judgedBytes_ = 0;
  LineLook look_;
  QString lookDevice_;
  // When the last receive event of the exchange in progress came (-1: none
  // yet), on the line's clock in microseconds.
  qint64 lastRxEventUs_ = -1;
  qint64 NowUs() const { return lineClock_.nsecsElapsed() / 1000; }
  // The look sized to the line as the port stands now, and what it has
  // learnt of the port.
  qint64 LookUs();
  LineLook& LookOfLine();
  // An exchange took an answer of `size` bytes: more bytes than that came
  // with it make it, and the answers before it not yet final, doubtful.
  AnswerJudge::Id TakeAnswer(int size);
  // What came since the last answer was judged (taken in from the port
  // now), and the quiet since its end, judge the answers not yet final.
  void JudgeWhatFollowed();
  // Before a request whose answer has no fixed length: the answers taken
  // before are judged by a look (none before a stop, `urgent`).
  void BeforeBlindRequest(bool urgent);
  // A request of the batch ended: a user's stop may have cut it.
  void NoteBatchOutcome();
  // The last request that went out was a poller's: what comes until the
  // next request, or the serial terminal's next bytes, answers it, and while
  // the terminal traces it is not shown there (it is the poller's, late or
  // not).
  bool pollerRequestOut_ = false;
  // The line's clock, and when on it the last bytes went out (-1: none yet).
  QElapsedTimer lineClock_;
  qint64 lastSendMs_ = -1;
  // Receive events that brought bytes since the last request went out.
  int exchangeEvents_ = 0;
  // Word answers with more bytes than the converter's three, and requests
  // that waited for a late reply before they went out (diagnostics).
  int doubtfulReplies_ = 0;
  int settleWaits_ = 0;
  int lateBytesDropped_ = 0;
  void Probe(const QString& device, int baud, TParity parity, bool identify, bool& Found, bool& PortOk);
  // Takes the link for `holder` when it is free.
  bool Take(Holder holder);
  void ReleaseTurn();
  void RunQueued();
  // Tells the user of a port error: at once, or after the wait in progress.
  void Report(const QString& text);
  Holder holder_ = Holder::None;
  std::function<void()> queued_;
  std::vector<std::function<void()>> afterTurn_;
  void RunAfterTurn();
  QStringList pendingReports_;

  std::uint8_t txBuffer_[kTxBufferSize] = {};
  std::unique_ptr<std::uint8_t[]> blockBuffer_;
  std::unique_ptr<std::uint8_t[]> rxBuffer_;
  int rxCount_ = 0;
  int exchangeBytes_ = 0;
  // The first bytes taken in since the last request went out, wherever the
  // receive handler stored them: more than a block reply, so that a block
  // write's answers are judged in them whatever trails a "J".
  static constexpr int kExchangeHeadSize = 40;
  std::uint8_t exchangeHead_[kExchangeHeadSize] = {};
  void NoteExchangeBytes(const std::uint8_t* bytes, int n);
  bool linkBusy_ = false;
  int busyRefusals_ = 0;
  int sendsOutsideTurn_ = 0;
  int rxDropped_ = 0;
  std::uint8_t byteReceived_ = 0;
  std::uint8_t replyMin3_ = 0;
  std::uint8_t traceMode_ = 0;
  int responseTime_ = 0;
  bool portFailed_ = false;
  QString typeCode_ = QLatin1String(types::StartType().code);
  QString identText_;
  std::uint8_t identBytes_[16] = {};
  std::uint8_t connected_ = 0;
  std::uint64_t bytesReceived_ = 0;
  std::uint8_t replyComplete_ = 0;
  QString hexTrace_;
  bool bulkReceiveMode_ = false;
  bool bulkBlockComplete_ = false;
  int bulkCount_ = 0;
  QStringList comPorts_;
  SearchOptions search_;
};

// The program's link (the one the main window owns, or a test's).
ConverterLink& Link();
bool HasLink();
void SetLink(ConverterLink* link);

// While it lives, the link's receive handler takes every byte that comes
// into the bulk buffer (BulkDump: the serial terminal's flash-read mode, a flash dump);
// normal reception again when it ends.
class BulkReceiveScope {
 public:
  explicit BulkReceiveScope(ConverterLink& link = Link());
  ~BulkReceiveScope();
  BulkReceiveScope(const BulkReceiveScope&) = delete;
  BulkReceiveScope& operator=(const BulkReceiveScope&) = delete;

 private:
  ConverterLink& link_;
};

// Notes the port's line settings and puts them back as it ends (applied at
// once while the port is open), whatever the code within set meanwhile.
class LineSettingsScope {
 public:
  explicit LineSettingsScope(ConverterLink& link = Link());
  ~LineSettingsScope();
  LineSettingsScope(const LineSettingsScope&) = delete;
  LineSettingsScope& operator=(const LineSettingsScope&) = delete;

 private:
  ConverterLink& link_;
  LineSettings saved_;
};

}  // namespace kavex
