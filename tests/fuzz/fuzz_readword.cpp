// Reading converter words over the program's link, as the consoles, the
// start/stop panels and the data logger read their variables, against a
// converter that answers anything (see scripted_link.h), and the row a
// console shows for a word.
//
// The contract, from the requests' description:
// - a set speed [01 lo hi] counts only when three bytes came; a read word
//   [0C lo hi] only when exactly three came of all the converter gives (more
//   make its answer doubtful, also when they come a piece later); the word is
//   reply byte 1 + 256 x byte 2; a read that does not count leaves the
//   caller's value as it was; nothing of a read word's answer is left for
//   the next exchange;
// - a batch of reads (op 0E, then a count byte: (count & 3) + 1 reads) is
//   sound exactly when every read's exchange got three bytes or none; in a
//   sound batch a read counts when its three came, with its word; a read
//   that does not count leaves the caller's value as it was; nothing of the
//   batch's answers is left for the next exchange;
// - a row shows the word as four upper-case hexadecimal digits and in
//   decimal, and its value only when the factor is a number.
#include <QString>
#include <vector>

#include "link/converterlink.h"
#include "monitor/variableset.h"
#include "scripted_link.h"

namespace {

constexpr int kBatch = 0x0E;

void ReadBatch(fuzz::ScriptedConverter& c, int reads) {
  struct Read {
    std::uint16_t address = 0;
    bool ok = false;
    std::uint16_t value = 0x5AA5;
  };
  std::vector<Read> done;
  c.writes.clear();
  c.ends.clear();
  bool sound = false;
  {
    kavex::ConverterLink::WordBatch batch(kavex::Link());
    for (int i = 0; i < reads; ++i) {
      const int lo = c.Next(), hi = c.Next();
      if (hi < 0) break;
      Read r;
      r.address = std::uint16_t(lo | hi << 8);
      r.ok = kavex::Link().ReadWord(r.address, r.value);
      done.push_back(r);
    }
    sound = batch.Sound();
  }
  c.Finish();
  FUZZ_CHECK(c.writes.size() == done.size() && c.ends.size() == done.size());
  // What came for an earlier request and was not taken yet stays (no read
  // went out to take it).
  FUZZ_CHECK(done.empty() || !c.HasPending());
  bool whole = true;
  for (std::size_t i = 0; i < done.size(); ++i) {
    const Read& r = done[i];
    const fuzz::PartReceiver& end = c.ends[i];
    FUZZ_CHECK(c.writes[i] == QByteArray("\x0C", 1) + char(r.address & 0xFF) + char(r.address >> 8));
    FUZZ_CHECK(r.ok || r.value == 0x5AA5);
    FUZZ_CHECK(!r.ok || end.exchanged >= 3);
    whole = whole && (end.exchanged == 0 || end.exchanged == 3);
    if (sound) FUZZ_CHECK(r.ok == (end.exchanged == 3) && (!r.ok || r.value == end.Word()));
  }
  FUZZ_CHECK(sound == whole);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ScriptedConverter& c = fuzz::ScriptedConverter::Get();
  c.Begin(data, size);
  for (int op; (op = c.Next()) >= 0;) {
    if (op == kBatch) {
      const int count = c.Next();
      if (count < 0) return 0;
      ReadBatch(c, (count & 3) + 1);
      continue;
    }
    const int lo = c.Next(), hi = c.Next();
    if (hi < 0) return 0;
    const std::uint16_t argument = std::uint16_t(lo | hi << 8);
    c.writes.clear();
    c.ends.clear();
    if (op & 1) {
      const bool ok = kavex::Link().SetSpeed(argument);
      c.Finish();
      FUZZ_CHECK(c.writes.size() == 1 && c.writes[0] == QByteArray("\x01", 1) + char(lo) + char(hi));
      FUZZ_CHECK(ok == (c.ends[0].count >= 3));
      continue;
    }
    std::uint16_t value = 0x5AA5;
    const bool ok = kavex::Link().ReadWord(argument, value);
    c.Finish();
    FUZZ_CHECK(c.writes.size() == 1 && c.writes[0] == QByteArray("\x0C", 1) + char(lo) + char(hi));
    const fuzz::PartReceiver& end = c.ends[0];
    FUZZ_CHECK(!c.HasPending());
    FUZZ_CHECK(ok == (end.exchanged == 3));
    FUZZ_CHECK(value == (ok ? end.Word() : 0x5AA5));
    if (!ok) continue;

    // The row of a console, with a factor from the input.
    QString factor;
    for (int n = op >> 4; n > 0; --n) {
      const int ch = c.Next();
      if (ch < 0) break;
      factor += QChar(ushort(ch));
    }
    const kavex::varset::RowReadout row = kavex::varset::Readout(value, factor);
    FUZZ_CHECK(row.hex == QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper());
    FUZZ_CHECK(row.dec.toInt() == value && row.dec == QString::number(value));
    FUZZ_CHECK(row.factorOk != row.value.isEmpty());
  }
  return 0;
}
