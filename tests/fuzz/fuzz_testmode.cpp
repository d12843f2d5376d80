// The logic-board test requests of both board families over the program's
// link, against a board that answers anything (see scripted_link.h), judged
// by the rules the test windows use: the echo rule, the presence check, the
// first family's block ADC read, the second family's analog set values and
// read-backs, and the key test with the board's closing frame.
//
// The contract, from the test-mode protocol's description:
// - a three-byte request counts as answered only when three bytes came
//   (the frame is cleared first, so a missing byte reads 0); it succeeds
//   only when answered and byte 0 is the opcode sent (the presence check:
//   0xC1); its word is byte 1 + 256 x byte 2;
// - the block ADC read counts only when 24 bytes came and bytes 0, 3, ...,
//   21 are all 0xEA; input n is the word at bytes 3n + 1, 3n + 2;
// - set values go out high byte first, trunc(min(U x 4095 / 10, 4095)) for
//   the second family, 0 for a negative U;
// - the key test passes only on exactly 0x6F00, and only from a closing
//   frame that starts with 0xF1; the closing frame is the three bytes the
//   board sends after the start request's reply.
#include <QString>
#include <cmath>
#include <vector>

#include "production/testlink.h"
#include "production/testmode.h"
#include "scripted_link.h"

namespace tmode = kavex::testmode;
namespace tl = kavex::testlink;

namespace {

// The judged requests of both families (opcode, family).
struct Opcode {
  std::uint8_t op;
  tmode::Family family;
};
constexpr Opcode kOpcodes[] = {
    {tmode::TestCmdKeyTestStop, tmode::Family::First},   {tmode::TestCmdSetOutputs, tmode::Family::First},
    {tmode::TestCmdSpindleIo, tmode::Family::Second},    {tmode::TestCmdFieldPlateInput, tmode::Family::First},
    {tmode::TestCmdPtcInput, tmode::Family::Second},     {tmode::TestCmdDigitalInputs, tmode::Family::First},
    {tmode::TestCmdPdpInt, tmode::Family::Second},       {tmode::TestCmdChopperTest, tmode::Family::Second},
    {tmode::TestCmdChopperOn, tmode::Family::First},     {tmode::TestCmdChopperOff, tmode::Family::Second},
    {tmode::TestCmdBridgeStart, tmode::Family::First},   {tmode::TestCmdBridgeStop, tmode::Family::Second},
    {tmode::TestCmdSetAnalogOut1, tmode::Family::First}, {tmode::TestCmdSetAnalogOut2, tmode::Family::Second},
};

QByteArray Bytes(const tmode::Frame& f) { return QByteArray(reinterpret_cast<const char*>(f.data()), 3); }

// The reply as the test windows take it: answered, the first 24 bytes.
void CheckReply(const tl::Reply& r, const fuzz::PartReceiver& end, bool answered) {
  FUZZ_CHECK(r.answered == answered);
  for (int i = 0; i < 24; ++i) FUZZ_CHECK(r.bytes[i] == end.frame[i]);
  FUZZ_CHECK(r.word() == end.Word());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ScriptedConverter& c = fuzz::ScriptedConverter::Get();
  c.Begin(data, size);
  c.clearOnWrite = fuzz::kClearFrame;
  for (int op; (op = c.Next()) >= 0;) {
    c.writes.clear();
    c.ends.clear();
    switch (op & 3) {
      case 0: {  // a switching or checking request, judged by the echo rule
        const Opcode& o = kOpcodes[(op >> 2) % std::size(kOpcodes)];
        const int data8 = c.Next();
        if (data8 < 0) return 0;
        const tmode::Frame frame = tmode::TestModeFrame(o.op, std::uint8_t(data8));
        const tl::Reply r = tl::Frame3(frame, tmode::TimeoutOf(o.op, o.family));
        c.Finish();
        FUZZ_CHECK(c.writes.size() == 1 && c.writes[0] == Bytes(frame) && frame[2] == tmode::kTerminator);
        const fuzz::PartReceiver& end = c.ends[0];
        CheckReply(r, end, end.min3);
        FUZZ_CHECK(tmode::EchoOk(r.answered, r.bytes, o.op) == (end.min3 && end.frame[0] == o.op));
        break;
      }
      case 1: {  // the presence check, or the first family's block ADC read
        if (op & 4) {
          const tl::Reply r = tl::Frame3(tmode::PresenceFrame(), tmode::kTimeoutShort);
          c.Finish();
          FUZZ_CHECK(c.writes[0] == QByteArray("\x01\x00\x00", 3));
          CheckReply(r, c.ends[0], c.ends[0].min3);
          FUZZ_CHECK(tmode::PresenceOk(r.answered, r.bytes) == (c.ends[0].min3 && c.ends[0].frame[0] == 0xC1));
          break;
        }
        const tmode::Frame frame = tmode::TestValueFrame(tmode::TestCmdReadAdc, std::uint16_t(op * 91));
        tl::Reply r;
        for (int i = 0; i < 3; ++i) r = tl::Frame24(frame, tmode::kTimeoutAdcBlock);
        c.Finish();
        FUZZ_CHECK(c.writes.size() == 3);
        // SendWaitFrame24 does not clear ReplyMin3; the model's is not used.
        const fuzz::PartReceiver& end = c.ends[2];
        const bool answered = end.byteReceived && end.count >= 24;
        CheckReply(r, end, answered);
        bool markers = true;
        for (int n = 0; n < 8; ++n) markers = markers && end.frame[3 * n] == tmode::TestCmdReadAdc;
        FUZZ_CHECK(tmode::AdcBlockOk(r.answered, r.bytes) == (answered && markers));
        for (int n = 0; n < 8; ++n) {
          const std::uint16_t w = tmode::AdcBlockWord(r.bytes, n);
          FUZZ_CHECK(w == (end.frame[3 * n + 1] | end.frame[3 * n + 2] << 8));
          const double volts = tmode::FirstAdcVolts(n, w);
          FUZZ_CHECK(std::abs(volts - double(w) * (n < 2 ? 40 : 20) / 4095.0) < 1e-9);
          const double reference = double(op) / 25.0;
          const double d = volts - reference;
          FUZZ_CHECK(tmode::FirstAdcFails(volts, reference) == (d * d >= 0.2 * 0.2));
        }
        break;
      }
      case 2: {  // a second-family set value and its read-back
        static const std::uint8_t setters[] = {tmode::TestCmdSetAnalogOut1, tmode::TestCmdSetAnalogOut2,
                                               tmode::TestCmdSetAnalogOut3, tmode::TestCmdAdcIn3,
                                               tmode::TestCmdAdcIn4,        tmode::TestCmdAdcIn5,
                                               tmode::TestCmdAdcIn6,        tmode::TestCmdAdcIn7};
        const std::uint8_t opcode = setters[(op >> 2) % 8];
        const int tenths = c.Next();
        if (tenths < 0) return 0;
        const double volts = (tenths - 40) / 10.0;  // -4.0 .. 21.5 V
        const std::uint16_t value = tmode::SecondSetValue(volts);
        const double x = volts * 4095.0 / 10.0;
        FUZZ_CHECK(value == (volts < 0 ? 0 : std::uint16_t(std::trunc(std::min(x, 4095.0)))));
        const tmode::Frame frame = tmode::TestValueFrame(opcode, value);
        const tl::Reply r = tl::Frame3(frame, tmode::TimeoutOf(opcode, tmode::Family::Second));
        c.Finish();
        FUZZ_CHECK(c.writes[0] == QByteArray(1, char(opcode)) + char(value >> 8) + char(value & 0xFF));
        const fuzz::PartReceiver& end = c.ends[0];
        CheckReply(r, end, end.min3);
        FUZZ_CHECK(tmode::EchoOk(r.answered, r.bytes, opcode) == (end.min3 && end.frame[0] == opcode));
        const bool output = opcode >= tmode::TestCmdSetAnalogOut1;
        const double reading = output ? tmode::SecondOutputVolts(r.word()) : tmode::SecondAdcVolts(r.word());
        FUZZ_CHECK(std::abs(reading - double(r.word()) * (output ? 10 : 40) / 4095.0) < 1e-9);
        const double tolerance = output ? tmode::kToleranceOutput : tmode::kToleranceAdc;
        FUZZ_CHECK(tmode::SecondFails(reading, volts, tolerance) == (std::abs(reading - volts) > tolerance));
        break;
      }
      default: {  // the key test: start, then the board's closing frame
        const tl::Reply start = tl::Frame3(tmode::TestModeFrame(tmode::TestCmdKeyTestStart, 0), tmode::kTimeoutShort);
        c.Finish();
        const fuzz::PartReceiver& end = c.ends[0];
        CheckReply(start, end, end.min3);
        const bool started = tmode::EchoOk(start.answered, start.bytes, tmode::TestCmdKeyTestStart);
        FUZZ_CHECK(started == (end.min3 && end.frame[0] == tmode::TestCmdKeyTestStart));
        const QString down = tmode::KeyTexts(start.word());
        for (const tmode::KeyInfo& k : tmode::kKeys)
          FUZZ_CHECK(down.contains(QString::fromUtf8(k.text)) == ((start.word() & k.bit) != 0));
        if (!started) break;
        // What the board sent after the reply's three bytes, when the reply
        // came in a short read of its own.
        const bool clean = end.count >= 3 && end.count < kavex::kReplyFrameSize && !end.complete;
        std::vector<std::uint8_t> behind(end.frame + (clean ? 3 : 0), end.frame + (clean ? end.count : 0));
        tl::StartClosingWait();
        // The closing frame: what is still queued of the answer, then
        // events of its own (no request is out).
        while (!tl::ReplyMin3()) {
          QByteArray event;
          if (!c.DeliverPending(&event)) {
            const int n = c.Next();
            if (n < 0) return 0;
            for (int i = 0; i < (n & 7); ++i) {
              const int b = c.Next();
              if (b < 0) break;
              event.append(char(b));
            }
            c.Deliver(reinterpret_cast<const std::uint8_t*>(event.constData()), int(event.size()));
          }
          behind.insert(behind.end(), event.begin(), event.begin() + std::min<qsizetype>(event.size(), 127));
        }
        std::uint8_t frame[3];
        tl::CopyReplyFrame(frame);
        if (clean) FUZZ_CHECK(behind.size() >= 3 && std::equal(frame, frame + 3, behind.begin()));
        const std::uint16_t word = tmode::ReplyWord(frame);
        const bool pass = frame[0] == tmode::TestCmdKeyTestStop && tmode::KeysPass(word);
        FUZZ_CHECK(pass == (frame[0] == 0xF1 && word == 0x6F00));
        tl::EndClosingWait();
        break;
      }
    }
  }
  return 0;
}
