#pragma once
// The converter types the program knows, one record each, in one table
// (typecodes.cpp). Every question about a type asks its record:
// `types::TypeOf(code).family == types::Family::LogicBoard`,
// `TypeOf(code).registers.setSpeed`, `TypeOf(code).pwmPeriodEdit`.
//
// The type code is the four-character text the converter reports (and the
// user can choose by hand). A code outside the table gets the record of no
// type: in no family, older register map, every choice at its default.
#include <QString>

#include <cstdint>
#include <span>

namespace kavex {

// Where a type keeps the DC-motor marker of a curve.
enum class DcMarkerPlace {
  None,              // no marker; the DC flag is a view setting only
  NoLoadCurrentP15,  // point 15 of row 11 (word 224) = 1023
  VectorNoLoadP15,   // point 15 of row 12 (word 240) = 1023
  OptionsWord,       // TOptionsBlock.SpindleTestOff = 1
};

}  // namespace kavex

namespace kavex::types {

// The groups that share menus, keys and windows.
enum class Family {
  None,
  SmallPlatform,     // the power-stage test; the main window's three spindle-test boxes
  OwnKey,            // ConfigKeyAlt in every newer generation
  LogicBoard,        // the logic-board test (Test08731)
  SecondLogicBoard,  // the second logic board's test (Test09181)
};

// Pages of 128 words (older) or of 256 words (newer, which also has the
// status and error words at 0x0860/0x085C and the row-wise boot loader).
enum class RegisterMap { Older, Newer };

// A converter register: its page and its address within the page.
struct Register {
  int page = 0;
  int index = 0;
};

// The registers the program reads by name; the defaults are the older
// map's common places.
struct Registers {
  Register status{4, 8};
  Register error{4, 6};
  Register setSpeed{4, 112};  // value x 10 = rpm
  Register actualSpeed{4, 112};
  Register motorCurrent{5, 16};
  Register referenceCurrent{4, 40};
  Register voltage{5, 40};
  Register slip{5, 48};
};

// The words a service console reads at every tick besides its variable rows
// (word addresses; 0 = not read), and how it scales the analog words.
struct ConsoleRegisters {
  std::uint16_t actualSpeed = 0;
  std::uint16_t analogIn[3] = {0, 0, 0};
  std::uint16_t analogOut[3] = {0, 0, 0};
  std::uint16_t digitalIn = 0;
  std::uint16_t digitalOut = 0;
  bool in2Halved = false;    // analog input 2 counts half
  bool out1Doubled = false;  // analog output 1 counts double
  bool HasIo() const { return digitalIn != 0; }
};

// What the service console shows of a type.
struct ConsoleView {
  ConsoleRegisters registers{};     // on the console of the type's map
  bool smallIo = false;             // the small analog page; inputs without curve address
  bool curveAddressInputs = false;  // inputs with the curve-address group
  int analogOutputs = 0;            // analog outputs shown (the older console for two)
};

// How the curve editor treats point 15 of row 11.
enum class CurveRow11 {
  NotStored,   // shown as the word, an entry is not stored
  Hundredths,  // word = value x 100 (the DC view: the value itself)
  Whole,       // word = value
};

// The curve editor's DC-motor box after a curve was loaded.
enum class DcBoxOnLoad { Kept, Hidden, HiddenCleared };

// The settings' analog-input dialog of a type.
enum class AnalogInputsDialog { None, An0743, An0873, An0918 };

// The relay contacts the settings name (relay 1 first).
enum class RelayBoard {
  Unknown,      // the relay numbers only
  FiveRelays,   // no, nc, no, nc, no
  SixRelays,    // nc/no, nc/no, nc, nc, nc, nc
  EightRelays,  // nc, nc, nc/no, nc/no, nc/no, no, no, no
  TwoRelays,    // nc/no, nc/no
};

// The window of the menu "Umformertest_0743".
enum class PowerStageTest { None, Umformertest74, Umformertest0741, Umformertest87, Umformertest91 };
// The logic-board test window a type takes.
enum class LogicBoardTest { None, Test0873, Test0918 };

struct ConverterType {
  const char* code = "";
  Family family = Family::None;
  RegisterMap map = RegisterMap::Older;
  bool altKey = false;                      // ConfigKeyAlt after a newer-generation search
  bool altKeyOverGenerationChoice = false;  // keeps ConfigKeyAlt when a generation is chosen by hand
  const char* modelButton = nullptr;        // its radio button in the model dialog; none = not choosable
  Registers registers{};
  ConsoleView console{};

  // Main window and menus.
  bool dcVersion = false;         // "DC Version" box; error bit 12 can be a DC-motor start error
  bool profibusAddress = false;   // the Profibus address at 115,200 baud
  bool dcMotorBoxTicked = false;  // the search ticks the curve editor's DC-motor box
  PowerStageTest powerStageTest = PowerStageTest::None;
  LogicBoardTest logicBoardTest = LogicBoardTest::None;

  // Curve editor.
  DcMarkerPlace dcMarker = DcMarkerPlace::None;
  bool dcBoxWritesSpindleTestOff = false;  // the DC-motor box sets the options' spindle-test flag
  DcBoxOnLoad dcBoxOnLoad = DcBoxOnLoad::Kept;
  bool rawVectorRow7 = false;  // row 7 a raw vector value; the English vector titles
  bool vectorTitles = false;   // the German vector titles
  CurveRow11 row11 = CurveRow11::NotStored;
  bool currentLimitTitle = false;   // the fifth basic value is a current limit
  double presetCeiling = 0;         // amps shown before a curve is loaded; 0 = none
  double loadedCeiling = 0;         // amps shown with a loaded curve; 0 = none
  int fixedCeiling = 0;             // amps shown whatever the curve; 0 = none
  bool extendedBasicEdits = false;  // words 24-29 shown and edited
  bool pwmPeriodEdit = false;       // word 223, the PWM period
  bool automaticMeasurement = false;

  // Settings.
  AnalogInputsDialog analogInputs = AnalogInputsDialog::None;
  int analogOutputs = 0;  // 0 = all of the dialog
  RelayBoard relays = RelayBoard::Unknown;
  bool fewerDigitalInputs = false;   // the short digital-input dialog
  bool pulseInhibitInput = false;    // the pulse-inhibit input row
  bool hidesCurveSelection = false;  // no curve selection by inputs
  bool thirdAnalogInput = true;
  bool reportPin1112 = false;  // the report's options say Pin11-12 and spindle test

  // Data logger, start/stop panel, power-stage test.
  const char* defaultVariableSet = nullptr;  // in the Debug folder
  bool loggerTakesDefaultSet = true;
  int gaugeVolts = 0;  // the start/stop panel's scales; 0 = as designed
  int gaugeWatts = 0;
  const char* powerStageTestFile = nullptr;
  bool powerStageFileKavex91 = false;  // a foreign test file is refused as not one for the Kavex91

  bool NewerMap() const { return map == RegisterMap::Newer; }
};

// The record of a type code; the record of no type for a code not known.
const ConverterType& TypeOf(const QString& typeCode);
// Every known type, in the order the program lists them.
std::span<const ConverterType> AllTypes();
// The type the program assumes at start, before a converter was found.
const ConverterType& StartType();

// The word address of a register: page x 256 + index on the newer map,
// page x 128 + index on the older.
std::uint16_t WordAddress(RegisterMap map, Register r);
inline std::uint16_t WordAddress(const ConverterType& type, Register r) { return WordAddress(type.map, r); }

}  // namespace kavex::types
