#pragma once
// What the start/stop panels compute, apart from their widgets: the
// registers they poll, the smoothing of the read-outs, power, relative
// current, slip, the allowed set-point range and the timed on/off cycle.
#include <QString>
#include <cstdint>

struct TCurveRecord;

namespace kavex::startstop {

// The seven words a tick reads, as register addresses.
struct PollRegisters {
  std::uint16_t status = 0;
  std::uint16_t error = 0;
  std::uint16_t voltage = 0;
  std::uint16_t referenceCurrent = 0;
  std::uint16_t current = 0;
  std::uint16_t actualSpeed = 0;
  std::uint16_t slip = 0;
};
// The start/stop panel's registers for a type code.
PollRegisters RegistersFor(const QString& typeCode);
// The power-stage test's panel: the same addresses for every type, no slip.
PollRegisters PowerStageRegisters();
// The texts at the end of the voltage and power scales: "230V", "500W", "5KW".
QString VoltScaleText(int volts);
QString WattScaleText(int watts);

// First-order smoothing: A moves an eighth of the way to each sample.
inline void FeedFilter(double& sum, double& avg, int sample) {
  sum += sample - avg;
  avg = sum / 8.0;
}

// Watts from the averaged current (0.01 A) and voltage (0.1 V); the start/stop
// panel counts three phases (factor 1.73), the power-stage test's panel not.
int PowerWatts(double currentAvg, double voltageAvg, bool threePhase);

// Current in percent of the reference; none when the reference is 0.
struct RelativeCurrent {
  bool valid = false;
  double percent = 0;
  bool over = false;  // above 100 %: the bar turns red
};
RelativeCurrent CurrentPercent(std::uint16_t current, std::uint16_t reference);

// Slip in rpm from the signed word in 10 rpm.
inline int SlipRpm(std::uint16_t raw) { return static_cast<std::int16_t>(raw) * 10; }

// A number with thousands separator, rounded to four significant digits and
// shown with `decimals` decimals, in the user's number format.
QString FourDigitsText(double value, int decimals);

// The current read-out: amperes with thousands separator, four significant
// digits, two decimals, in the user's number format.
QString AmpereText(double hundredths);

// The speed range of a curve in rpm: MinSpeed..MaxSpeed x 10, or 0..MaxSpeed
// when the minimum lies above the maximum.
struct SpeedRange {
  int min = 0;
  int max = 0;
  int Clamp(int rpm) const { return rpm < min ? min : (rpm > max ? max : rpm); }
};
SpeedRange RangeOf(const TCurveRecord& curve);
// The curve slot the options select: CurrentCurveIndex + 1, slot 1 for an
// index outside 0..15.
int ActiveSlot(std::uint16_t currentCurveIndex);

// The timed on/off cycle, one Step per tick. The START of each on phase goes
// out at the tick after the step that asks for it; each on phase lasts its
// full time, and the STOP that ends the last one ends the cycle.
class OnOffCycle {
 public:
  bool CycleActive = false;
  int OnTicks = 0;
  int OffTicks = 0;
  int CyclesLeft = 0;

  void Start(int onTicks, int offTicks, int cycles) {
    OnTicks = onTicks;
    OffTicks = offTicks;
    CyclesLeft = cycles;
    CycleActive = true;
  }
  void Cancel() { CycleActive = false; }

  struct Result {
    bool start = false;
    bool stop = false;
    bool countChanged = false;  // CyclesLeft changed: show it
  };
  // One tick with the on and off times (in ticks) as they are now.
  Result Step(int on, int off);
};

}  // namespace kavex::startstop
