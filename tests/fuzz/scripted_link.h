#pragma once
// A converter whose answers come from the fuzz input, talking to the
// program's own link (kavex::Link()) over a fake line.
//
// Every time the program writes to the port, the converter's answer to it
// is taken from the input: one byte h, then (h & 3) receive events, each a
// length byte L and L bytes (an answer that starts with the request's first
// byte when h & 4, so echoes are common). The answer waits in a queue; the
// link's waits take it event by event through the port's receive event, as
// the port would deliver it, and end when their condition holds or the
// queue is empty, which counts as the time-out. Bytes a wait did not take
// stay queued for the next one, as unread bytes stay in a real port.
//
// Next to the program, `part` receives the same events: the receive state
// as the link's description gives it for normal mode, cleared at every
// write as the target says the primitive in use clears it. Targets judge
// the program's results against it.
#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "fuzz_check.h"
#include "link/configkeysettings.h"
#include "link/converterlink.h"
#include "platform/msgbox.h"
#include "support/core/linkseam.h"

namespace fuzz {

// The receive handler's normal mode as described: at most 127 bytes an
// event are kept; each is stored at the count (within the 65-byte frame)
// and counted; after the event, 3 counted bytes set min3, and 33 start the
// count again with `complete`.
struct PartReceiver {
  int count = 0;
  std::uint8_t frame[kavex::kReplyFrameSize] = {};
  bool byteReceived = false, min3 = false, complete = false;
  int traced = 0;     // bytes the hex trace shows
  int exchanged = 0;  // bytes kept since the request went out (every request clears it)

  void Event(const std::uint8_t* bytes, int n) {
    if (n <= 0) return;
    const int kept = n < 127 ? n : 127;
    byteReceived = true;
    for (int i = 0; i < kept; ++i) {
      if (count < kavex::kReplyFrameSize) frame[count] = bytes[i];
      ++count;
    }
    traced += kept;
    exchanged += kept;
    if (count >= 3) min3 = true;
    if (count >= 33) {
      count = 0;
      traced = 0;
      complete = true;
    }
  }
  // The reply word: byte 1 + 256 x byte 2.
  std::uint16_t Word() const { return std::uint16_t(frame[1] | frame[2] << 8); }
};

// What a primitive clears before it sends (combine with |).
enum Clear : unsigned { kCount = 1, kByte = 2, kMin3 = 4, kComplete = 8, kFrame = 16, kTrace = 32 };
// SendWait3 and its siblings, SendWaitAck, SendByteMeasure...
inline constexpr unsigned kClearCount = kCount | kByte | kTrace;
// SendWaitFrame3 and SendWaitFrame24.
inline constexpr unsigned kClearFrame = kCount | kByte | kMin3 | kFrame;

class ScriptedConverter {
 public:
  // The one converter of the target, on the program's link (made once).
  static ScriptedConverter& Get() {
    static ScriptedConverter* c = new ScriptedConverter;
    return *c;
  }

  kavex::ConverterLink& link() { return *link_; }

  // A new input. The link starts with an empty receive state and an open
  // port; nothing is queued.
  void Begin(const std::uint8_t* data, std::size_t size) {
    data_ = data;
    size_ = size;
    at_ = 0;
    pending_.clear();
    writes.clear();
    ends.clear();
    kept.clear();
    keptAtWrite.clear();
    boxes = 0;
    clearOnWrite = kClearCount;
    part = PartReceiver{};
    kavex::TestSeam(kavex::Link()).SetRxCount(0);
    kavex::TestSeam(kavex::Link()).SetReplyComplete(0);
    kavex::TestSeam(kavex::Link()).SetBulkReceiveMode(false);
    kavex::TestSeam(kavex::Link()).SetHexTrace(QString());
    kavex::TestSeam(*link_).ByteReceived = 0;
    kavex::TestSeam(*link_).ReplyMin3 = 0;
    kavex::TestSeam(*link_).TraceMode = 0;
    kavex::TestSeam(*link_).PortFailed = false;
    std::memset(kavex::TestSeam(*link_).ReplyFrame, 0, sizeof kavex::TestSeam(*link_).ReplyFrame);
    kavex::TestSeam(*link_).ComPort->Close();
    kavex::TestSeam(*link_).ComPort->Open();
  }

  // The next input byte for the target's own choices; -1 at the end.
  int Next() { return at_ < size_ ? data_[at_++] : -1; }
  // Receive events of the converter's answers not delivered yet.
  bool HasPending() const { return !pending_.empty(); }
  bool AtEnd() const { return at_ >= size_; }

  // Delivers one receive event to the program (and to `part`).
  void Deliver(const std::uint8_t* bytes, int n) {
    kavex::TestSeam(*link_).ComPort->InjectInput(QByteArray(reinterpret_cast<const char*>(bytes), n));
    part.Event(bytes, n);
    kept.append(reinterpret_cast<const char*>(bytes), std::min(n, 127));
    kavex::TestSeam(*link_).ReceiveFromPort(n);
  }

  // The operation under test has ended: `part` is the end state of the last
  // write's exchange.
  void Finish() {
    if (!writes.empty()) ends.push_back(part);
  }

  // Delivers the next queued event (also outside a wait, as the port does
  // while no request is out); false when none is queued. `delivered` gets
  // its bytes.
  bool DeliverPending(QByteArray* delivered = nullptr) {
    if (pending_.empty()) return false;
    const QByteArray event = pending_.front();
    pending_.pop_front();
    Deliver(reinterpret_cast<const std::uint8_t*>(event.constData()), int(event.size()));
    if (delivered) *delivered = event;
    return true;
  }

  PartReceiver part;
  unsigned clearOnWrite = kClearCount;
  // What the program wrote in this input, write by write, and `part` as it
  // was when the exchange of each write ended (at the next write, or at
  // Finish for the last).
  std::vector<QByteArray> writes;
  std::vector<PartReceiver> ends;
  // Every byte the receive handler keeps (at most 127 an event), in order,
  // and how many of them had come when each write went out.
  QByteArray kept;
  std::vector<int> keptAtWrite;
  // Message boxes the program showed in this input.
  int boxes = 0;

 private:
  ScriptedConverter() {
    link_ = new kavex::ConverterLink;
    kavex::SetLink(link_);
    kavex::SetMessageBoxHandler([this](const QString&, const QString&, int) {
      ++boxes;
      return int(kavex::IDOK);
    });
    // The link's port errors, as the main window shows them.
    QObject::connect(link_, &kavex::ConverterLink::portError, [this](const QString&) { ++boxes; });
    kavex::TestSeam(*link_).ComPort->AttachFakeLine([this](const QByteArray& bytes) { Written(bytes); });
    kavex::ConverterLink::SetWaitDriver([this](const std::function<bool()>& done, int) {
      while (DeliverPending())
        if (done()) return;
    });
  }

  void Written(const QByteArray& bytes) {
    if (!writes.empty()) ends.push_back(part);
    writes.push_back(bytes);
    keptAtWrite.push_back(int(kept.size()));
    if (clearOnWrite & kCount) part.count = 0;
    if (clearOnWrite & kByte) part.byteReceived = false;
    if (clearOnWrite & kMin3) part.min3 = false;
    if (clearOnWrite & kComplete) part.complete = false;
    if (clearOnWrite & kFrame) std::memset(part.frame, 0, sizeof part.frame);
    if (clearOnWrite & kTrace) part.traced = 0;
    part.exchanged = 0;
    QueueAnswer(bytes.isEmpty() ? -1 : std::uint8_t(bytes.front()));
  }

 public:
  // Takes an answer from the input and queues it; `echo` (a byte, or -1)
  // starts its first event when the answer asks for an echo. The program
  // writes nothing for an answer queued this way (a byte sent unasked).
  void QueueAnswer(int echo = -1) {
    const int h = Next();
    if (h < 0) return;
    for (int e = 0; e < (h & 3); ++e) {
      const int length = Next();
      if (length < 0) return;
      QByteArray event;
      if (e == 0 && (h & 4) && echo >= 0) event.append(char(echo));
      const std::size_t n = std::min<std::size_t>(std::size_t(length), size_ - at_);
      event.append(reinterpret_cast<const char*>(data_ + at_), qsizetype(n));
      at_ += n;
      pending_.push_back(event);
    }
  }

 private:
  kavex::ConverterLink* link_ = nullptr;
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t at_ = 0;
  std::deque<QByteArray> pending_;
};

}  // namespace fuzz
