// The start/stop panels' tick on whatever the converter answers: the seven
// words of a type's panel (or the power-stage test's), read over the
// program's link from a converter that answers from the input (see
// scripted_link.h), fed into the read-outs the panels show; and the timed
// on/off cycle, stepped with on and off times the user may change meanwhile.
//
// The contract, from the panels' description:
// - the smoothed voltage and current move an eighth of the way to each
//   answered word: they stay between the words seen (and 0, where they start);
// - power is current x voltage (x 1.73 for three phases) / 1000, never negative;
// - the relative current exists only with a reference, is current x 100 /
//   reference, and turns the bar red above 100 %;
// - a read-out text, read back, is the value rounded to four significant
//   digits and the read-out's decimals;
// - a curve's speed range is ordered and its clamp stays within it;
// - the cycle starts at most as many on phases as it was given, says each
//   start with a new count, ends with the spindle off, and once ended or
//   cancelled asks for nothing more; with fixed times it ends.
#include <QString>
#include <algorithm>
#include <cmath>

#include "common/curverecord.h"
#include "common/localformat.h"
#include "link/converterlink.h"
#include "monitor/startstoplogic.h"
#include "scripted_link.h"

namespace {

namespace ss = kavex::startstop;

const char* const kTypes[] = {"0873", "0875", "0736", "0743", "0918", "0741", "0884", "0714", "0767", "????"};

void CheckText(double value, int decimals) {
  const QString text = ss::FourDigitsText(value, decimals);
  bool ok = false;
  const double back = LocalFormat.toDouble(text, &ok);
  FUZZ_CHECK(ok);
  const double tolerance = std::fabs(value) * 0.0005 + 0.5 * std::pow(10.0, -decimals) + 1e-9;
  FUZZ_CHECK(std::fabs(back - value) <= tolerance);
}

void Cycle(fuzz::ScriptedConverter& c) {
  const int a = c.Next(), b = c.Next(), n = c.Next(), mode = c.Next();
  if (mode < 0) return;
  const int on = 1 + a % 8, off = 1 + b % 8, cycles = n % 6;
  const bool userEdits = mode & 1;
  ss::OnOffCycle cycle;
  cycle.Start(on, off, cycles);
  int starts = 0, left = cycles;
  bool running = false;
  const int bound = (cycles + 2) * (on + off + 2);
  int steps = 0;
  for (; cycle.CycleActive && steps < 4 * bound; ++steps) {
    int stepOn = on, stepOff = off;
    if (userEdits) {
      const int e = c.Next();
      if (e < 0) break;
      if (e & 0x80) {
        cycle.Cancel();
        FUZZ_CHECK(!cycle.CycleActive);
        const ss::OnOffCycle::Result none = cycle.Step(stepOn, stepOff);
        FUZZ_CHECK(!none.start && !none.stop && !none.countChanged);
        return;
      }
      stepOn = 1 + (e & 7);
      stepOff = 1 + ((e >> 3) & 7);
    }
    const ss::OnOffCycle::Result r = cycle.Step(stepOn, stepOff);
    FUZZ_CHECK(r.countChanged == r.start);
    if (r.start) {
      ++starts;
      --left;
      FUZZ_CHECK(cycle.CyclesLeft == left);
      running = true;
    }
    if (r.stop) running = false;
    if (!cycle.CycleActive) FUZZ_CHECK(r.stop && !running);
  }
  FUZZ_CHECK(starts <= cycles);
  if (!userEdits) FUZZ_CHECK(!cycle.CycleActive && steps <= bound);
  if (!cycle.CycleActive) {
    const ss::OnOffCycle::Result after = cycle.Step(on, off);
    FUZZ_CHECK(!after.start && !after.stop && !after.countChanged);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ScriptedConverter& c = fuzz::ScriptedConverter::Get();
  c.Begin(data, size);
  const int first = c.Next();
  if (first < 0) return 0;
  const bool powerStage = first & 0x80;
  const ss::PollRegisters regs =
      powerStage ? ss::PowerStageRegisters() : ss::RegistersFor(QString::fromLatin1(kTypes[(first & 0x7F) % 10]));
  const std::uint16_t addresses[] = {regs.status,  regs.error,       regs.voltage, regs.referenceCurrent,
                                     regs.current, regs.actualSpeed, regs.slip};

  double sumU = 0, avgU = 0, sumI = 0, avgI = 0;
  int highU = 0, highI = 0;
  for (int tick = 0; tick < 16 && !c.AtEnd(); ++tick) {
    std::uint16_t words[7] = {};
    bool answered[7] = {};
    for (int i = 0; i < 7; ++i) {
      if (addresses[i] == 0) continue;  // the power-stage panel reads no slip
      c.writes.clear();
      std::uint16_t w = 0x5AA5;
      answered[i] = kavex::Link().ReadWord(addresses[i], w);
      FUZZ_CHECK(c.writes.size() == 1 &&
                 c.writes[0] == QByteArray("\x0C", 1) + char(addresses[i] & 0xFF) + char(addresses[i] >> 8));
      FUZZ_CHECK(answered[i] || w == 0x5AA5);
      words[i] = w;
    }
    if (answered[2]) {
      ss::FeedFilter(sumU, avgU, words[2]);
      highU = std::max<int>(highU, words[2]);
    }
    if (answered[4]) {
      ss::FeedFilter(sumI, avgI, words[4]);
      highI = std::max<int>(highI, words[4]);
    }
    FUZZ_CHECK(avgU >= -1e-6 && avgU <= highU + 1e-6);
    FUZZ_CHECK(avgI >= -1e-6 && avgI <= highI + 1e-6);
    for (bool three : {false, true}) {
      const int watts = ss::PowerWatts(avgI, avgU, three);
      const double exact = (three ? 1.73 : 1.0) * avgI * avgU / 1000.0;
      FUZZ_CHECK(watts >= 0 && std::fabs(watts - exact) < 1.0 + 1e-6);
    }
    if (answered[3] && answered[4]) {
      const ss::RelativeCurrent rel = ss::CurrentPercent(words[4], words[3]);
      FUZZ_CHECK(rel.valid == (words[3] != 0));
      if (rel.valid) {
        FUZZ_CHECK(std::fabs(rel.percent - words[4] * 100.0 / words[3]) < 1e-9 * (1 + rel.percent));
        FUZZ_CHECK(rel.over == (rel.percent > 100.0));
      } else {
        FUZZ_CHECK(!rel.over);
      }
    }
    if (answered[6]) FUZZ_CHECK(ss::SlipRpm(words[6]) == std::int16_t(words[6]) * 10);
    CheckText(avgI / 100.0, 2);
    CheckText(avgU / 10.0, 1);
    CheckText(words[5] * 10.0, 0);
  }

  // The set-point range of a curve whose limits came from the converter.
  TCurveRecord curve{};
  const auto word = [&c] {
    const int lo = c.Next() & 0xFF;
    const int hi = c.Next() & 0xFF;
    return std::uint16_t(lo | hi << 8);
  };
  curve.MinSpeed = word();
  curve.MaxSpeed = word();
  const ss::SpeedRange range = ss::RangeOf(curve);
  FUZZ_CHECK(range.min <= range.max && range.min >= 0);
  for (int rpm : {-1, 0, range.min, range.max, range.max + 1, 1 << 30}) {
    const int clamped = range.Clamp(rpm);
    FUZZ_CHECK(clamped >= range.min && clamped <= range.max);
  }
  const int index = c.Next();
  const int slot = ss::ActiveSlot(std::uint16_t(index < 0 ? 0 : index * 257));
  FUZZ_CHECK(slot >= 1 && slot <= 16);

  Cycle(c);
  return 0;
}
