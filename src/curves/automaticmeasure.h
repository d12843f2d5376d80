#pragma once
// The automatic curve measurement on a running 0875: the basic data of the
// automatic window turned into a first curve, and the measurement sequence
// itself (automatic mode, the row writes, the start-current search, the
// no-load and full-load walks over the speed points, the final rows).
//
// No widget here: the sequence talks to the converter through AutomaticIo,
// which the window implements with the link and tests implement with a
// script, and plots into a TestRunPlot.
#include <QLocale>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/curverecord.h"

namespace kavex::curves {

class SpindleCommands;
class TestRunPlot;

// ---- the entries ---------------------------------------------------------------

// The texts of the automatic window's entries, as typed.
struct AutomaticEntries {
  QString name;            // Edit1 "Spindlename:"
  QString minRpm;          // Edit7 "Min rpm:"
  QString maxRpm;          // Edit8 "Max rpm:"
  QString currentLimit;    // Edit5 "Current limit:"
  QString nominalCurrent;  // Edit3 "Nominal current:"
  QString overload;        // Edit4 "Current Overload:"
  QString spindleVoltage;  // Edit6 "Spindle voltage:"
  QString atSpeed;         // Edit2 "----->at speed?"
  QString noLoadVoltage;   // Edit9 "No load voltage:"
  QString rampUp;          // Edit10 "Ramp up:"
  QString rampDown;        // Edit11 "Ramp down:"
  int poles = 0;           // 2, 4, 8, or 0 with no button selected
  bool ptc = false;
  bool speedSensor = false;
};

// The entries converted and checked: every value fits its 16-bit word.
struct BasicData {
  QString name;
  std::uint16_t minSpeed = 0;        // rpm / 10
  std::uint16_t maxSpeed = 0;        // rpm / 10
  double maxRpm = 0;                 // "Max rpm:" as a number, for the speed points
  std::uint16_t ratedCurrent = 0;    // 0.01 A
  std::uint16_t nominal = 0;         // 0.01 A
  double nominalA = 0;               // A, for the start-current threshold
  std::uint16_t overload = 0;        // 0.01 A
  std::uint16_t spindleVoltage = 0;  // SV, 0.1 V
  std::uint16_t noLoadVoltage = 0;   // NL, 0.1 V
  std::uint16_t ratedSpeed = 0;      // R, rpm / 10, never 0
  std::uint16_t rampUp = 0;
  std::uint16_t rampDown = 0;
  int poles = 0;
  bool ptc = false;
  bool speedSensor = false;
  std::array<std::uint16_t, 15> speed{};  // the speed points, rpm / 10
};

enum class EntryError { None, InvalidNumber, MaxRpmTooLow };

struct EntryCheck {
  std::optional<BasicData> data;
  EntryError error = EntryError::None;
  int lastSpeedRpm = 0;  // with MaxRpmTooLow: where the last speed point would lie
};

// The 15 speed points (rpm / 10) for a maximum of maxRpm: (i / 14)^3 x M,
// rounded to whole 1000 rpm (halves to even), each at least 1000 rpm above
// the one before.
std::array<int, 15> SpeedPointsRpm(double maxRpm);

// Converts and checks the entries, read in the format of the interface's
// `language` (kavex::ParseTypedNumber; the speeds are whole numbers and take
// the language's grouping, the currents and voltages take none): a text that
// is no number, a negative value, a value beyond its 16-bit word or a rated
// speed of 0 is InvalidNumber; a last speed point above "Max rpm:" is
// MaxRpmTooLow.
EntryCheck CheckEntries(const AutomaticEntries& entries, int language);

// The basic data into the curve (everything but the sums, the slot copy and
// the display): name, speeds, currents, poles, options, speed points,
// voltage rows capped at SV, vectors 800 / 1240, ramps. The other words keep
// the template's values.
void bringtospk5(TCurveRecord& curve, const BasicData& data);

// Current that ends the start-current search: nominal / 2.5, at least 1.0 A.
double CurrentThreshold(double nominalA);

// The full-load voltages of points 2..11 raised by their fixed factors.
void ApplyFullLoadFactors(TCurveRecord& curve);

// VectorNoLoad from VectorFull by the fixed distances (never below 0).
void checkvollandsetvektorleer(TCurveRecord& curve);

// Vector arithmetic that stops at the ends of the 16-bit word.
std::uint16_t SubSat(std::uint16_t a, int b);
std::uint16_t AddSat(std::uint16_t a, int b);

// ---- the texts ---------------------------------------------------------------------

enum class AutoText {
  NotReady,
  AutomaticMode,
  BasicData,
  Index1,
  SpeedIndex0,
  NotZero,
  SpeedNotReached,
  Finished,
  NotFinished,
  UserBreak,
  MaxRpmTooLow,
};
// Text and caption in `language` (1 English, else German).
QString AutomaticText(AutoText t, int language);
QString AutomaticCaption(AutoText t, int language);

// ---- the sequence -----------------------------------------------------------------------

// What the sequence does to the converter and the window. Each converter
// call leaves its outcome in the SpindleCommands the sequence was given
// (ReplyOk, StatusWord), as the spindle routines do.
class AutomaticIo {
 public:
  virtual ~AutomaticIo() = default;
  virtual void fragestatus() = 0;
  virtual bool CmdAutomaticMode() = 0;
  virtual void writeRow(int row) = 0;  // row 0..12 of the curve
  virtual void writeOptions() = 0;
  virtual void write_V_L_Zero_spannung(int point) = 0;
  virtual void setdrehzahl(int rpm) = 0;
  virtual void startspindel() = 0;
  virtual void stopspindel() = 0;
  virtual double SpindelStrom() = 0;
  virtual std::uint16_t DeltaPhi() = 0;
  // `samples` reads of the vector in one go (at least two): whether they
  // are known good as far as what followed the last can tell, the largest
  // of all but the last, and the last, which only what follows it confirms.
  struct VectorReads {
    bool sound = false;
    std::uint16_t mostBeforeLast = 0;
    std::uint16_t last = 0;
    // Reads taken in the order they went out.
    static VectorReads Of(const std::vector<std::uint16_t>& values, bool sound) {
      VectorReads r;
      r.sound = sound && !values.empty();
      if (!r.sound) return r;
      r.last = values.back();
      for (std::size_t k = 0; k + 1 < values.size(); ++k) r.mostBeforeLast = std::max(r.mostBeforeLast, values[k]);
      return r;
    }
  };
  virtual VectorReads ReadVector(int samples) {
    std::vector<std::uint16_t> values;
    for (int k = 0; k < samples; ++k) values.push_back(DeltaPhi());
    return VectorReads::Of(values, true);
  }
  // A fixed wait that does not run window messages.
  virtual void Sleep(int ms) = 0;
  // A message box with the exclamation icon and OK.
  virtual void Message(AutoText t) = 0;
  // The readiness panel: lime "Ready!" or red "Not Ready!".
  virtual void ShowReady(bool ready) = 0;
  // Curve sums recomputed, the curve copied into the current slot and the
  // hidden curve editor reloaded from it (quietly).
  virtual void StoreIntoSlot() = 0;
  // The image's general block sums.
  virtual void MakeChecksums() = 0;
};

enum class RunEnd {
  Finished,    // DiagramFinished set
  Unfinished,  // ran to its end, but a wait timed out or a write failed
  Failed,      // ended early with a failure message
  Aborted,     // the stop button ended it
};

class AutomaticMeasurement {
 public:
  AutomaticMeasurement(AutomaticIo& io, SpindleCommands& state, TCurveRecord& curve, TestRunPlot& plot)
      : io_(io), s_(state), curve_(curve), plot_(plot) {}

  // Steps 1 to 19 on checked basic data; the final message has been shown.
  RunEnd Run(const BasicData& data);

  // The routines of the sequence, for tests.
  bool StartCurrentSearch(double threshold);
  void waitsolldrehzahlerreicht(int point);
  void waitsolldrehzahlerreicht_v(int point);
  void collect_Vektor_leer();
  void collect_Vektor_voll();

  std::uint16_t VectorPeak = 0;
  double Threshold = 0;
  // A speed wait timed out, a walk ended early or a final write failed.
  bool Degraded = false;

 private:
  bool Aborted() const;
  bool NotReady() const;
  bool ZeroSpeedPoll(int turns, int waitMs);
  // Speed point 2 set and the spindle started (not after a stop press).
  bool StartWalk();
  void PlotVoltages();
  void PlotVectors();
  void PlotCurrent(int point, double amps);

  AutomaticIo& io_;
  SpindleCommands& s_;
  TCurveRecord& curve_;
  TestRunPlot& plot_;
};

}  // namespace kavex::curves
