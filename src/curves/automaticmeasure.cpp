#include "curves/automaticmeasure.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "common/eventpump.h"
#include "common/fixedtext.h"
#include "curves/curvevalues.h"
#include "curves/spindlecommands.h"
#include "curves/testrunplot.h"

namespace kavex::curves {

namespace {
constexpr int kPoints = 15;
constexpr int kRowSpeed = 0, kRowRampUp = 1, kRowRampDown = 2, kRowVoltageNoLoad = 5, kRowVoltageFullLoad = 6,
              kRowVectorFull = 7, kRowVectorNoLoad = 12;
constexpr double kWordMax = 65535.0;

// Initial values of a curve built from the basic data.
constexpr std::uint16_t kVectorFullStart = 800;
constexpr std::uint16_t kVectorNoLoadStart = 1240;
constexpr int kNoLoadVoltageOffset = 30;        // 3.0 V
constexpr int kFullLoadVoltageOffset = 60;      // 6.0 V
constexpr std::uint16_t kCurrentDisplay0 = 50;  // 0.50 A

// The search and the walks.
constexpr double kThresholdDivisor = 2.5;
constexpr double kThresholdMin = 1.0;
constexpr int kSearchTries = 40;
constexpr int kSearchStep = 5;  // 0.5 V
constexpr int kNoLoadOffset = 20;
constexpr int kFullLoadOffset = 50;
constexpr int kFullLoadMargin = 20;    // above VectorNoLoad point 2
constexpr int kProvisionalFull = 120;  // VectorFull while the full-load walk runs
constexpr int kNoLoadTurns = 100, kNoLoadPollMs = 400, kNoLoadSettleMs = 2000;
constexpr int kFullLoadTurns = 2000, kFullLoadPollMs = 10, kPeakSamples = 100;
// The peak samples are read in groups judged whole: a doubtful answer costs
// its group, not the pace of every read.
constexpr int kPeakSamplesAtOnce = 10;
constexpr int kFullLoadPauseMs = 1000;
constexpr int kZeroTurnsShort = 40, kZeroPollShortMs = 100;
constexpr int kZeroTurnsLong = 80, kZeroPollLongMs = 400;

// A small allowance so that a typed 2.3 A counts as 230, not 229.
constexpr double kTruncSlack = 1e-9;

std::uint16_t W(long long v) { return static_cast<std::uint16_t>(std::clamp<long long>(v, 0, 65535)); }

// v x scale with the fraction dropped; nothing when it does not fit the word.
std::optional<std::uint16_t> Scaled(const std::optional<double>& v, double scale) {
  if (!v || !(*v >= 0)) return std::nullopt;
  const double s = std::floor(*v * scale * (1 + kTruncSlack));
  if (s > kWordMax) return std::nullopt;
  return static_cast<std::uint16_t>(s);
}

// A whole number of at least 0, in the interface language's format (its
// grouping taken); a text with decimals is no whole number.
std::optional<int> Integer(const QString& text, int language) {
  const std::optional<double> v = kavex::ParseTypedNumber(text, language, kavex::Grouping::Accepted);
  if (!v || *v != std::trunc(*v) || *v < 0 || *v > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(*v);
}

// A number with decimals (amperes, volts): no grouping.
std::optional<double> Decimal(const QString& text, int language) {
  return kavex::ParseTypedNumber(text, language, kavex::Grouping::Refused);
}

// rpm (an integer) / 10 when it fits the word.
std::optional<std::uint16_t> Tenth(const std::optional<int>& rpm) {
  if (!rpm || *rpm / 10 > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(*rpm / 10);
}

struct Texts {
  const char* en;
  const char* enCaption;
  const char* de;
  const char* deCaption;
};
// In the order of AutoText.
const Texts kTexts[] = {
    {"Converter not ready..check status and error word! ", "Error!!",
     "Umformer nicht bereit, check Status und Fehlerwort!!", "Fehler!!"},
    {"Automatic mode couldn`t be entered - try again! ", "Error!!",
     "Automatik Modus konnte nicht eingestellt werden, erneut versuchen!!!", "Fehler!!"},
    {"Error writing basic data, try again! ", "Error!!", "Fehler beim Schreiben der Basisdaten, erneut versuchen!",
     "Fehler!!"},
    {"Error writing data index 1, try again! ", "Error!!", "Fehler beim Schreiben von Index1, erneut versuchen!",
     "Fehler!!"},
    {"Error at Speed index 0--diagram not finished, try again! ", "Error!!",
     "Fehler beim Schreiben bei Drehzahlindex 0-- Kennlinie nicht fertig, erneut versuchen!", "Fehler!!"},
    {"Error converter or spindle speed not zero--diagram not finished, try again! ", "Error!!",
     "Umformer oder Spindel sind nicht im Stillstand, erneut versuchen!", "Fehler!!"},
    {"Warning, duty speed not reached, maybe vector data are corrupted! ", "Error!!",
     "Achtung--Solldrehzahl wurde nicht erreicht, möglicherweise sind die Vektordaten falsch erfasst!", "Fehler!!"},
    {"Diagram finished correctly! ", "Success!!", "Die Kennlinie wurde korrekt erstellt!", "Erfolg!!"},
    {"Diagram not finished correctly, the previous diagram will be restored! ", "Error!!",
     "Kennlinie nicht korrekt erstellt, die vorhergehende wird wiederhergestellt!", "Fehler!!"},
    {"User break - diagram not finished! ", "Spindle Stop!!",
     "Abbruch durch Benutzer, Kennlinie ist nicht vollständig!!", "Spindel Stop!!"},
    {"Max rpm too low, the last speed point would be %1 rpm! ", "Error!!",
     "Max. Drehzahl zu klein, der letzte Drehzahlpunkt wäre %1 UPM!", "Fehler!!"},
};
}  // namespace

// ---- the entries ---------------------------------------------------------------------

std::array<int, 15> SpeedPointsRpm(double maxRpm) {
  std::array<int, kPoints> s{};
  for (int i = 0; i < kPoints; ++i) {
    const double x = std::pow(i / 14.0, 3) * maxRpm;
    // nearbyint rounds halves to even in the default rounding mode.
    s[static_cast<std::size_t>(i)] = static_cast<int>(std::nearbyint(x / 1000.0)) * 1000;
  }
  for (std::size_t i = 1; i < s.size(); ++i)
    if (s[i - 1] >= s[i]) s[i] = s[i - 1] + 1000;
  return s;
}

EntryCheck CheckEntries(const AutomaticEntries& e, int language) {
  EntryCheck out;
  BasicData d;
  d.name = e.name;
  const std::optional<int> maxRpm = Integer(e.maxRpm, language);
  const auto minSpeed = Tenth(Integer(e.minRpm, language));
  const auto maxSpeed = Tenth(maxRpm);
  const auto atSpeed = Tenth(Integer(e.atSpeed, language));
  const auto rampUp = Tenth(Integer(e.rampUp, language));
  const auto rampDown = Tenth(Integer(e.rampDown, language));
  const std::optional<double> nominal = Decimal(e.nominalCurrent, language);
  const auto rated = Scaled(Decimal(e.currentLimit, language), 100);
  const auto nominalWord = Scaled(nominal, 100);
  const auto overload = Scaled(Decimal(e.overload, language), 100);
  const auto sv = Scaled(Decimal(e.spindleVoltage, language), 10);
  const auto nl = Scaled(Decimal(e.noLoadVoltage, language), 10);
  if (!minSpeed || !maxSpeed || !atSpeed || !rampUp || !rampDown || !rated || !nominalWord || !overload || !sv || !nl) {
    out.error = EntryError::InvalidNumber;
    return out;
  }
  const std::array<int, kPoints> points = SpeedPointsRpm(*maxRpm);
  for (int i = 0; i < kPoints; ++i) d.speed[static_cast<std::size_t>(i)] = W(points[static_cast<std::size_t>(i)] / 10);
  d.ratedSpeed = e.maxRpm != e.atSpeed ? *atSpeed : d.speed[kPoints - 1];
  if (d.ratedSpeed == 0) {
    out.error = EntryError::InvalidNumber;
    return out;
  }
  if (points[kPoints - 1] > *maxRpm) {
    out.error = EntryError::MaxRpmTooLow;
    out.lastSpeedRpm = points[kPoints - 1];
    return out;
  }
  d.minSpeed = *minSpeed;
  d.maxSpeed = *maxSpeed;
  d.maxRpm = *maxRpm;
  d.ratedCurrent = *rated;
  d.nominal = *nominalWord;
  d.nominalA = *nominal;
  d.overload = *overload;
  d.spindleVoltage = *sv;
  d.noLoadVoltage = *nl;
  d.rampUp = *rampUp;
  d.rampDown = *rampDown;
  d.poles = e.poles;
  d.ptc = e.ptc;
  d.speedSensor = e.speedSensor;
  out.data = d;
  return out;
}

void bringtospk5(TCurveRecord& c, const BasicData& d) {
  kavex::SetFixedText(c.SpindleName, d.name.left(32));
  c.MinSpeed = c.SpindleMinSpeed = d.minSpeed;
  c.MaxSpeed = c.SpindleMaxSpeed = d.maxSpeed;
  c.RatedCurrent = d.ratedCurrent;
  const std::uint16_t poles = d.poles == 2 || d.poles == 4 || d.poles == 8 ? static_cast<std::uint16_t>(d.poles) : 0;
  if (c.Poles != poles) c.Poles = poles;
  c.Options = static_cast<std::uint16_t>(c.Options | (d.ptc ? 1 : 0) | (d.speedSensor ? 2 : 0));
  for (int p = 0; p < kPoints; ++p) {
    c.CurrentDisplay100[p] = d.nominal;
    c.CurrentDisplay0[p] = kCurrentDisplay0;
    c.CurrentOverload[p] = d.overload;
  }
  for (int p = 0; p < kPoints; ++p) c.Speed[p] = d.speed[static_cast<std::size_t>(p)];
  const long long r = d.ratedSpeed;
  const long long sv = d.spindleVoltage;
  for (int p = 0; p < kPoints; ++p) {
    const long long speed = c.Speed[p];
    c.VoltageNoLoad[p] = W(std::min(speed * d.noLoadVoltage / r + kNoLoadVoltageOffset, sv));
    c.VoltageFullLoad[p] = W(std::min(speed * sv / r + kFullLoadVoltageOffset, sv));
  }
  c.VoltageFullLoad[0] = c.VoltageNoLoad[0];
  for (int p = 0; p < kPoints; ++p) {
    c.VectorFull[p] = kVectorFullStart;
    c.VectorNoLoad[p] = kVectorNoLoadStart;
    c.RampUp[p] = d.rampUp;
    c.RampDown[p] = d.rampDown;
  }
}

double CurrentThreshold(double nominalA) { return std::max(nominalA / kThresholdDivisor, kThresholdMin); }

void ApplyFullLoadFactors(TCurveRecord& c) {
  static constexpr double kFactor[10] = {1.3, 1.3, 1.3, 1.3, 1.2, 1.1, 1.06, 1.04, 1.02, 1.01};  // points 2..11
  for (int i = 0; i < 10; ++i) {
    std::uint16_t& v = c.VoltageFullLoad[i + 1];
    v = W(static_cast<long long>(std::floor(v * kFactor[i] * (1 + kTruncSlack))));
  }
}

void checkvollandsetvektorleer(TCurveRecord& c) {
  static constexpr int kDistance[kPoints] = {0, 80, 140, 180, 190, 200, 200, 200, 200, 200, 200, 200, 200, 190, 180};
  for (int p = 0; p < kPoints; ++p) c.VectorNoLoad[p] = SubSat(c.VectorFull[p], kDistance[p]);
}

std::uint16_t SubSat(std::uint16_t a, int b) { return W(static_cast<long long>(a) - b); }
std::uint16_t AddSat(std::uint16_t a, int b) { return W(static_cast<long long>(a) + b); }

// ---- the texts -----------------------------------------------------------------------------

QString AutomaticText(AutoText t, int language) {
  const Texts& x = kTexts[static_cast<int>(t)];
  return QString::fromUtf8(language == 1 ? x.en : x.de);
}

QString AutomaticCaption(AutoText t, int language) {
  const Texts& x = kTexts[static_cast<int>(t)];
  return QString::fromUtf8(language == 1 ? x.enCaption : x.deCaption);
}

// ---- the sequence -----------------------------------------------------------------------------

bool AutomaticMeasurement::Aborted() const { return s_.AbortFlag != 0; }

bool AutomaticMeasurement::NotReady() const { return (s_.StatusWord & kBitNotReady) != 0 || s_.ReplyOk == 0; }

// Each series in one go: drawn point by point, a chart takes long enough to
// hold up a stop the user clicks meanwhile.
void AutomaticMeasurement::PlotVoltages() {
  QList<QPointF> full, noLoad;
  for (int p = 0; p < kPoints; ++p) {
    const double x = curve_.Speed[p] * 10.0;
    full << QPointF(x, curve_.VoltageFullLoad[p] / 10);
    noLoad << QPointF(x, curve_.VoltageNoLoad[p] / 10);
  }
  plot_.Add(TestRunPlot::FullLoadVoltage, full);
  plot_.Add(TestRunPlot::NoLoadVoltage, noLoad);
}

void AutomaticMeasurement::PlotVectors() {
  QList<QPointF> low, high;
  for (int p = 0; p < kPoints; ++p) {
    const double x = curve_.Speed[p] * 10.0;
    low << QPointF(x, curve_.VectorNoLoad[p] / 1000.0);
    high << QPointF(x, curve_.VectorFull[p] / 1000.0);
  }
  plot_.Add(TestRunPlot::VectorLow, low);
  plot_.Add(TestRunPlot::VectorHigh, high);
}

void AutomaticMeasurement::PlotCurrent(int point, double amps) {
  plot_.Add(TestRunPlot::RunUp, curve_.Speed[point - 1] * 10.0, amps);
}

bool AutomaticMeasurement::ZeroSpeedPoll(int turns, int waitMs) {
  for (int i = 0; i < turns; ++i) {
    if (Aborted()) return false;
    io_.fragestatus();
    io_.Sleep(waitMs);
    if ((s_.StatusWord & kBitZeroSpeed) != 0 && s_.ReplyOk == 1) return true;
  }
  if (Aborted()) return false;
  io_.Message(AutoText::NotZero);
  return false;
}

bool AutomaticMeasurement::StartCurrentSearch(double threshold) {
  Threshold = threshold;
  for (int i = 0; i < kSearchTries; ++i) {
    const double current = io_.SpindelStrom();
    if (current >= threshold) return !Aborted();
    if (Aborted()) return false;
    curve_.VoltageNoLoad[0] = AddSat(curve_.VoltageNoLoad[0], kSearchStep);
    curve_.VoltageFullLoad[0] = AddSat(curve_.VoltageFullLoad[0], kSearchStep);
    io_.write_V_L_Zero_spannung(1);
    if (s_.ReplyOk == 0) {
      // A write the user's stop cut short is no write fault.
      if (!Aborted()) io_.Message(AutoText::Index1);
      return false;
    }
  }
  if (!Aborted()) io_.Message(AutoText::SpeedIndex0);
  return false;
}

void AutomaticMeasurement::waitsolldrehzahlerreicht(int /*point*/) {
  for (int i = 0; i < kNoLoadTurns; ++i) {
    if (Aborted()) return;
    io_.fragestatus();
    io_.Sleep(kNoLoadPollMs);
    if ((s_.StatusWord & kBitSpeedReached) != 0 && s_.ReplyOk == 1) {
      io_.Sleep(kNoLoadSettleMs);
      return;
    }
  }
  if (Aborted()) return;
  io_.Message(AutoText::SpeedNotReached);
  s_.ReplyOk = 0;
  Degraded = true;
}

void AutomaticMeasurement::waitsolldrehzahlerreicht_v(int point) {
  VectorPeak = curve_.VectorNoLoad[point - 1];
  for (int i = 0; i < kFullLoadTurns; ++i) {
    if (Aborted()) return;
    // The status query follows the vector's read on the line: it comes
    // whole only when no byte of the read was held back.
    const std::uint16_t delta = io_.DeltaPhi();
    io_.fragestatus();
    if (s_.ReplyOk == 1) VectorPeak = std::max(VectorPeak, delta);
    io_.Sleep(kFullLoadPollMs);
    if ((s_.StatusWord & kBitSpeedReached) != 0 && s_.ReplyOk == 1) {
      // The last read of a group counts once the next group, which
      // follows it on the line, came whole: a byte of it held back would
      // have shifted that group. The last of all is left out.
      std::optional<std::uint16_t> unconfirmed;
      for (int k = 0; k < kPeakSamples; k += kPeakSamplesAtOnce) {
        if (Aborted()) return;
        const AutomaticIo::VectorReads r = io_.ReadVector(kPeakSamplesAtOnce);
        if (!r.sound) {
          unconfirmed.reset();
          continue;
        }
        VectorPeak = std::max({VectorPeak, r.mostBeforeLast, unconfirmed.value_or(0)});
        unconfirmed = r.last;
      }
      return;
    }
  }
  if (Aborted()) return;
  io_.Message(AutoText::SpeedNotReached);
  s_.ReplyOk = 0;
  Degraded = true;
}

bool AutomaticMeasurement::StartWalk() {
  io_.setdrehzahl(curve_.Speed[1] * 10);
  // A stop pressed while the earlier requests waited keeps the spindle still.
  if (Aborted()) return false;
  io_.startspindel();
  io_.Sleep(100);
  io_.fragestatus();
  return true;
}

void AutomaticMeasurement::collect_Vektor_leer() {
  auto plotVector = [this](int point) {
    plot_.Add(TestRunPlot::VectorLow, curve_.Speed[point - 1] * 10.0, curve_.VectorNoLoad[point - 1] / 1000.0);
  };
  if (!StartWalk()) return;
  waitsolldrehzahlerreicht(2);
  if (Aborted()) return;
  if (s_.ReplyOk == 0) {
    Degraded = true;
    return;
  }
  const double current = io_.SpindelStrom();
  const std::uint16_t delta = io_.DeltaPhi();
  curve_.VectorNoLoad[0] = curve_.VectorNoLoad[1] = SubSat(delta, kNoLoadOffset);
  PlotCurrent(2, current);
  plotVector(1);
  plotVector(2);
  for (int p = 3; p <= kPoints; ++p) {
    io_.setdrehzahl(curve_.Speed[p - 1] * 10);
    io_.fragestatus();
    waitsolldrehzahlerreicht(p);
    if (Aborted()) return;
    if (s_.ReplyOk == 0) {
      Degraded = true;
      return;
    }
    curve_.VectorNoLoad[p - 1] = SubSat(io_.DeltaPhi(), kNoLoadOffset);
    PlotCurrent(p, io_.SpindelStrom());
    plotVector(p);
  }
}

void AutomaticMeasurement::collect_Vektor_voll() {
  auto plotVector = [this](int point) {
    plot_.Add(TestRunPlot::VectorHigh, curve_.Speed[point - 1] * 10.0, curve_.VectorFull[point - 1] / 1000.0);
  };
  if (!StartWalk()) return;
  waitsolldrehzahlerreicht_v(2);
  if (Aborted()) return;
  const double current = io_.SpindelStrom();
  curve_.VectorFull[0] = AddSat(VectorPeak, kFullLoadOffset);
  curve_.VectorFull[1] = AddSat(curve_.VectorFull[0], kFullLoadOffset);
  const std::uint16_t floor2 = AddSat(curve_.VectorNoLoad[1], kFullLoadMargin);
  if (floor2 > curve_.VectorFull[1]) curve_.VectorFull[1] = floor2;
  PlotCurrent(2, current);
  plotVector(1);
  plotVector(2);
  io_.Sleep(kFullLoadPauseMs);
  for (int p = 3; p <= kPoints; ++p) {
    io_.setdrehzahl(curve_.Speed[p - 1] * 10);
    io_.fragestatus();
    waitsolldrehzahlerreicht_v(p);
    if (Aborted()) return;
    if (p == 4 && s_.ReplyOk == 0) {
      Degraded = true;
      return;
    }
    curve_.VectorFull[p - 1] = AddSat(VectorPeak, kFullLoadOffset);
    PlotCurrent(p, io_.SpindelStrom());
    plotVector(p);
    io_.Sleep(kFullLoadPauseMs);
  }
}

RunEnd AutomaticMeasurement::Run(const BasicData& data) {
  // 1.
  s_.AbortFlag = 0;
  Degraded = false;
  // An early end says why, unless the user's stop ended it (a request the
  // stop cut short is no fault of the converter): the stop has said so.
  const auto fail = [this](AutoText t) {
    if (Aborted()) return RunEnd::Aborted;
    io_.Message(t);
    return RunEnd::Failed;
  };
  // 2.
  io_.fragestatus();
  if (NotReady()) {
    io_.ShowReady(false);
    return fail(AutoText::NotReady);
  }
  io_.ShowReady(true);
  // 3.
  if (!io_.CmdAutomaticMode()) return fail(AutoText::AutomaticMode);
  // 4. The basic data into the curve, the slot and the chart. This is the
  // window's own work, a while long: the user may stop between its steps,
  // and a stop ends the run before the next write.
  plot_.Clear();
  kavex::LetUserAct();
  bringtospk5(curve_, data);
  io_.StoreIntoSlot();
  kavex::LetUserAct();
  PlotVoltages();
  io_.MakeChecksums();
  if (Aborted()) return RunEnd::Aborted;
  curve_.Options &= 1;  // the speed sensor stays off while measuring
  io_.writeOptions();
  if (Aborted()) return RunEnd::Aborted;
  io_.Sleep(20);
  io_.fragestatus();
  if (NotReady()) return fail(AutoText::NotReady);
  // 5.
  for (const int row : {kRowSpeed, kRowRampUp, kRowRampDown, kRowVoltageNoLoad, kRowVoltageFullLoad, kRowVectorFull,
                        kRowVectorNoLoad}) {
    if (Aborted()) return RunEnd::Aborted;
    io_.writeRow(row);
  }
  io_.Sleep(10);
  io_.fragestatus();
  if (NotReady()) return fail(AutoText::BasicData);
  // 6. The start/stop pulse.
  io_.setdrehzahl(0);
  if (Aborted()) return RunEnd::Aborted;
  io_.startspindel();
  if (Aborted()) return RunEnd::Aborted;
  io_.Sleep(100);
  io_.stopspindel();
  if (Aborted()) return RunEnd::Aborted;
  io_.Sleep(100);
  // 7.
  if (!StartCurrentSearch(CurrentThreshold(data.nominalA))) return Aborted() ? RunEnd::Aborted : RunEnd::Failed;
  // 8. A stop pressed here ends the run too: the no-load walk would start
  // the spindle again.
  if (!ZeroSpeedPoll(kZeroTurnsShort, kZeroPollShortMs)) return Aborted() ? RunEnd::Aborted : RunEnd::Failed;
  // 9.
  plot_.Clear(TestRunPlot::RunUp);
  collect_Vektor_leer();
  if (Aborted()) return RunEnd::Aborted;
  io_.stopspindel();
  if (Aborted()) return RunEnd::Aborted;
  kavex::BerechnePrfSum(curve_);
  io_.MakeChecksums();
  // 10.
  if (!ZeroSpeedPoll(kZeroTurnsLong, kZeroPollLongMs)) return Aborted() ? RunEnd::Aborted : RunEnd::Failed;
  // 11.
  plot_.Clear(TestRunPlot::RunUp);
  io_.writeRow(kRowVectorNoLoad);
  for (int p = 0; p < kPoints; ++p) curve_.VectorFull[p] = AddSat(curve_.VectorNoLoad[p], kProvisionalFull);
  kavex::BerechnePrfSum(curve_);
  io_.MakeChecksums();
  io_.writeRow(kRowVectorFull);
  // 12.
  collect_Vektor_voll();
  io_.stopspindel();
  if (Aborted()) return RunEnd::Aborted;
  // 13.
  if (!ZeroSpeedPoll(kZeroTurnsLong, kZeroPollLongMs)) return Aborted() ? RunEnd::Aborted : RunEnd::Failed;
  // 14.
  for (int p = 0; p < kPoints; ++p) {
    curve_.RampUp[p] = data.rampUp;
    curve_.RampDown[p] = data.rampDown;
  }
  // 15.
  ApplyFullLoadFactors(curve_);
  // 16.
  for (const auto s :
       {TestRunPlot::FullLoadVoltage, TestRunPlot::NoLoadVoltage, TestRunPlot::VectorLow, TestRunPlot::VectorHigh})
    plot_.Clear(s);
  checkvollandsetvektorleer(curve_);
  PlotVoltages();
  PlotVectors();
  // 17. Each failed write has shown its message; the run does not count as finished.
  kavex::BerechnePrfSum(curve_);
  io_.MakeChecksums();
  for (const int row : {kRowVoltageFullLoad, kRowVectorFull, kRowVectorNoLoad, kRowRampUp, kRowRampDown}) {
    io_.writeRow(row);
    if (s_.ReplyOk == 0) Degraded = true;
  }
  // A stop during the writes ended the run there: the rows it kept from
  // the converter are no write fault, and the stop has said so.
  if (Aborted()) return RunEnd::Aborted;
  // 18.
  io_.StoreIntoSlot();
  io_.MakeChecksums();
  // 19.
  if (Degraded) {
    io_.Message(AutoText::NotFinished);
    return RunEnd::Unfinished;
  }
  io_.Message(AutoText::Finished);
  return RunEnd::Finished;
}

}  // namespace kavex::curves
