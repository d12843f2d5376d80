/*
 * Holds the start/stop panels' arithmetic apart from their widgets: the register addresses a tick
 * polls, the scale and read-out texts, power and relative current, the set-point range taken from
 * a curve, and the step of the timed on/off cycle, whose counters OnOffCycle keeps between ticks.
 */
#include "monitor/startstoplogic.h"

#include <cmath>

#include "common/curverecord.h"
#include "common/localformat.h"
#include "common/typecodes.h"

namespace kavex::startstop {

PollRegisters RegistersFor(const QString& t) {
  const kavex::types::ConverterType& type = kavex::types::TypeOf(t);
  const kavex::types::Registers& r = type.registers;
  auto at = [&type](kavex::types::Register reg) { return kavex::types::WordAddress(type, reg); };
  return {at(r.status),       at(r.error),       at(r.voltage), at(r.referenceCurrent),
          at(r.motorCurrent), at(r.actualSpeed), at(r.slip)};
}

PollRegisters PowerStageRegisters() {
  auto at = [](int page, int index) {
    return kavex::types::WordAddress(kavex::types::RegisterMap::Older, {page, index});
  };
  // A slip address of 0 tells the tick to read no slip.
  return {at(4, 8), at(4, 6), at(5, 30), at(4, 40), at(4, 41), at(4, 109), 0};
}

QString VoltScaleText(int volts) { return QString::number(volts) + QLatin1Char('V'); }

QString WattScaleText(int watts) {
  // Integer division truncates: 1500 gives "1KW", 999 gives "999W".
  if (watts >= 1000) return QString::number(watts / 1000) + QStringLiteral("KW");
  return QString::number(watts) + QLatin1Char('W');
}

int PowerWatts(double currentAvg, double voltageAvg, bool threePhase) {
  const double factor = threePhase ? 1.73 : 1.0;
  // 0.01 A times 0.1 V gives milliwatts, hence the division by 1000: 500 and 2300 (5 A, 230 V)
  // give 1150 W, or 1989 with the three-phase factor.
  return static_cast<int>(std::trunc(factor * currentAvg * voltageAvg / 1000.0));
}

RelativeCurrent CurrentPercent(std::uint16_t current, std::uint16_t reference) {
  RelativeCurrent r;
  if (reference == 0) return r;
  r.valid = true;
  r.percent = double(current) * 100.0 / double(reference);
  r.over = r.percent > 100.0;
  return r;
}

QString FourDigitsText(double value, int decimals) {
  // Rounded to four significant digits first, then shown with the decimals.
  double rounded = value;
  if (value != 0) {
    // Zero is skipped because log10(0) has no finite magnitude; 12345.6 has magnitude 4 and scale
    // 0.1, so it becomes 12350.
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    const double scale = std::pow(10.0, 3 - magnitude);
    rounded = std::round(value * scale) / scale;
  }
  return LocalFormat.toString(rounded, 'f', decimals);
}

QString AmpereText(double hundredths) { return FourDigitsText(hundredths / 100.0, 2); }

SpeedRange RangeOf(const TCurveRecord& curve) {
  SpeedRange r{curve.MinSpeed * 10, curve.MaxSpeed * 10};
  // MinSpeed 300 and MaxSpeed 200 give 3000 above 2000, so the minimum drops to 0.
  if (r.min > r.max) r.min = 0;
  return r;
}

int ActiveSlot(std::uint16_t currentCurveIndex) { return currentCurveIndex <= 15 ? currentCurveIndex + 1 : 1; }

OnOffCycle::Result OnOffCycle::Step(int on, int off) {
  Result r;
  if (!CycleActive) return r;
  // OnTicks still equal to on marks a fresh on phase; with on 3, off 2 and one cycle, START comes
  // at the first step and STOP at the third, which ends the cycle.
  if (OnTicks == on) {
    // The start of an on phase.
    if (CyclesLeft <= 0) {
      CycleActive = false;
      r.stop = true;
      return r;
    }
    --CyclesLeft;
    r.countChanged = true;
    r.start = true;
  }
  if (OnTicks != 0) --OnTicks;
  if (OnTicks == 0) {
    if (OffTicks == off) {
      r.stop = true;
      // The STOP of the last on phase ends the cycle.
      if (CyclesLeft <= 0) {
        CycleActive = false;
        return r;
      }
    }
    --OffTicks;
    // Once the off time has run down, both counters reload, so the next step starts a new on
    // phase.
    if (OffTicks <= 0) {
      OffTicks = off;
      OnTicks = on;
    }
  }
  return r;
}

}  // namespace kavex::startstop
