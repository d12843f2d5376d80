/*
 * Holds the table of converter types and answers lookups by type code. Register sets, console
 * register sets and console views are built first as constants, then whole types. The kTypes array
 * lists every type, and several of them are made with Like from another type with a few fields
 * changed. TypeOf scans that array for an exact code, AllTypes hands it out in order, and
 * WordAddress turns a page and an index into a 16-bit word address by the register map. Everything
 * is constexpr, so each constant must be defined before a later one copies it.
 */
#include "common/typecodes.h"

#include <iterator>

namespace kavex::types {

namespace {

// Register sets shared by the types of one board.
constexpr Registers kNewerRegisters{.status = {8, 0x60},
                                    .error = {8, 0x5C},
                                    .setSpeed = {8, 0x90},
                                    .actualSpeed = {11, 120},
                                    .motorCurrent = {11, 182},
                                    .referenceCurrent = {8, 160},
                                    .voltage = {11, 212},
                                    .slip = {11, 230}};
// Set speed and actual speed share one register, {4, 109}. On the older map that is 4 x 128 + 109
// = 621 = 0x026D, which is also the 0743 console's actualSpeed.
constexpr Registers k0743Registers{
    .setSpeed = {4, 109}, .actualSpeed = {4, 109}, .motorCurrent = {5, 9}, .voltage = {5, 30}, .slip = {5, 37}};
// Likewise, {4, 108} gives 4 x 128 + 108 = 620 = 0x026C, which is k0741Console's actualSpeed.
constexpr Registers k0741Registers{.setSpeed = {4, 108},
                                   .actualSpeed = {4, 108},
                                   .motorCurrent = {5, 8},
                                   .referenceCurrent = {4, 42},
                                   .voltage = {5, 14},
                                   .slip = {5, 22}};
// Only the motor current is set here; every other register keeps the record default.
constexpr Registers k0873Registers{.motorCurrent = {4, 41}};
constexpr Registers k0884Registers{.voltage = {5, 31}, .slip = {5, 39}};
// {4, 117} is 4 x 128 + 117 = 629 = 0x0275, which is k0918Console's actualSpeed. 0926 uses this
// set as well.
constexpr Registers k0918Registers{
    .setSpeed = {4, 117}, .actualSpeed = {4, 117}, .motorCurrent = {5, 17}, .voltage = {5, 41}, .slip = {5, 49}};

// Its actualSpeed 0x0B78 is the same word as kNewerRegisters.actualSpeed {11, 120} on the newer
// map: 11 x 256 + 120 = 2936 = 0x0B78.
constexpr ConsoleRegisters kNewerConsole{.actualSpeed = 0x0B78,
                                         .analogIn = {0x090A, 0x090C},
                                         .analogOut = {0x0C88, 0x0C78},
                                         .digitalIn = 0x0906,
                                         .digitalOut = 0x0908};
// Only one analog output register is listed, which matches the single output of kSmallConsole0743.
constexpr ConsoleRegisters k0743Console{.actualSpeed = 0x026D,
                                        .analogIn = {0x02F6, 0x02F7},
                                        .analogOut = {0x02B1},
                                        .digitalIn = 0x03BF,
                                        .digitalOut = 0x025C,
                                        .in2Halved = true,
                                        .out1Doubled = true};
// The 0767 shows its actual speed at a register of its own.
constexpr ConsoleRegisters k0767Console = [] {
  // The lambda runs at compile time. It copies the 0743 set and changes one field, so every other
  // 0767 console register follows k0743Console.
  ConsoleRegisters c = k0743Console;
  c.actualSpeed = 0x0267;
  return c;
}();
// Unlike the 0743 set, only in2Halved is set here, not out1Doubled.
constexpr ConsoleRegisters k0741Console{.actualSpeed = 0x026C,
                                        .analogIn = {0x02DC, 0x02DD},
                                        .analogOut = {0x02DA},
                                        .digitalIn = 0x03BF,
                                        .digitalOut = 0x025A,
                                        .in2Halved = true};
constexpr ConsoleRegisters k0873Console{.actualSpeed = 0x0270,
                                        .analogIn = {0x025D, 0x025E},
                                        .analogOut = {0x029E, 0x02F0},
                                        .digitalIn = 0x03BF,
                                        .digitalOut = 0x025C};
constexpr ConsoleRegisters k0884Console = [] {
  // Same as 0873 apart from the first analog output; the second stays 0x02F0.
  ConsoleRegisters c = k0873Console;
  c.analogOut[0] = 0x02F8;
  return c;
}();
// The third output has no register of its own that is known: not read.
constexpr ConsoleRegisters k0918Console{.actualSpeed = 0x0275,
                                        .analogIn = {0x0262, 0x0263, 0x0264},
                                        .analogOut = {0x0265, 0x0266},
                                        .digitalIn = 0x03BF,
                                        .digitalOut = 0x0261};

// Both small-platform views have smallIo set and show one analog output.
constexpr ConsoleView kSmallConsole0743{.registers = k0743Console, .smallIo = true, .analogOutputs = 1};
constexpr ConsoleView kSmallConsole0741{.registers = k0741Console, .smallIo = true, .analogOutputs = 1};
// Shared by 0875 and 0736, the two newer-map types in the table.
constexpr ConsoleView kNewerConsoleView{.registers = kNewerConsole, .curveAddressInputs = true, .analogOutputs = 2};

// A type that behaves like `base` but for what `change` sets.
template <typename Change>
constexpr ConverterType Like(ConverterType base, Change change) {
  // `base` is taken by value, so the constant it came from stays unchanged. `change` must be
  // usable in a constant expression for the table to stay constexpr.
  change(base);
  return base;
}

// The types other rows are made like. A field left out keeps the default of
// the record (typecodes.h).
constexpr ConverterType k0743{.code = "0743",
                              .family = Family::SmallPlatform,
                              .modelButton = "RadioButton1",
                              .registers = k0743Registers,
                              .console = kSmallConsole0743,
                              .powerStageTest = PowerStageTest::Umformertest74,
                              .dcMarker = DcMarkerPlace::VectorNoLoadP15,
                              .loadedCeiling = 10,
                              .analogInputs = AnalogInputsDialog::An0743,
                              .analogOutputs = 1,
                              .relays = RelayBoard::FiveRelays,
                              .fewerDigitalInputs = true,
                              .reportPin1112 = true,
                              .defaultVariableSet = "default0743.van",
                              .gaugeVolts = 100,
                              .gaugeWatts = 1000,
                              .powerStageTestFile = "Test0743.ps5"};

// Has its own key, with altKey and altKeyOverGenerationChoice on. 0871 is made from it with the
// second of these turned off.
constexpr ConverterType k0741{.code = "0741",
                              .family = Family::OwnKey,
                              .altKey = true,
                              .altKeyOverGenerationChoice = true,
                              .modelButton = "Kavex0741",
                              .registers = k0741Registers,
                              .console = kSmallConsole0741,
                              .powerStageTest = PowerStageTest::Umformertest0741,
                              .dcBoxOnLoad = DcBoxOnLoad::HiddenCleared,
                              .rawVectorRow7 = true,
                              .vectorTitles = true,
                              .presetCeiling = 10,
                              .loadedCeiling = 10,
                              .analogInputs = AnalogInputsDialog::An0743,
                              .analogOutputs = 1,
                              .relays = RelayBoard::TwoRelays,
                              .fewerDigitalInputs = true,
                              .hidesCurveSelection = true,
                              .defaultVariableSet = "default0741.van",
                              .gaugeVolts = 100,
                              .gaugeWatts = 500};

// The base of 0884. Its console view is written inline, with two analog outputs and curve address
// inputs.
constexpr ConverterType k0873{.code = "0873",
                              .family = Family::LogicBoard,
                              .modelButton = "RadioButton2",
                              .registers = k0873Registers,
                              .console = {.registers = k0873Console, .curveAddressInputs = true, .analogOutputs = 2},
                              .dcVersion = true,
                              .profibusAddress = true,
                              .powerStageTest = PowerStageTest::Umformertest87,
                              .logicBoardTest = LogicBoardTest::Test0873,
                              .dcMarker = DcMarkerPlace::OptionsWord,
                              .dcBoxWritesSpindleTestOff = true,
                              .row11 = CurveRow11::Hundredths,
                              .loadedCeiling = 13,
                              .analogInputs = AnalogInputsDialog::An0873,
                              .analogOutputs = 2,
                              .relays = RelayBoard::SixRelays,
                              .thirdAnalogInput = false,
                              .defaultVariableSet = "default0873.van",
                              .gaugeVolts = 230,
                              .gaugeWatts = 5000};

// A newer-map type, so its register pages count 256 words. StartType returns it.
constexpr ConverterType k0875{.code = "0875",
                              .family = Family::LogicBoard,
                              .map = RegisterMap::Newer,
                              .modelButton = "RadioButton10",
                              .registers = kNewerRegisters,
                              .console = kNewerConsoleView,
                              .dcVersion = true,
                              .dcMarker = DcMarkerPlace::NoLoadCurrentP15,
                              .vectorTitles = true,
                              .row11 = CurveRow11::Whole,
                              .currentLimitTitle = true,
                              .presetCeiling = 13,
                              .loadedCeiling = 13,
                              .extendedBasicEdits = true,
                              .pwmPeriodEdit = true,
                              .automaticMeasurement = true,
                              .analogInputs = AnalogInputsDialog::An0873,
                              .analogOutputs = 2,
                              .relays = RelayBoard::SixRelays,
                              .pulseInhibitInput = true,
                              .defaultVariableSet = "default0875.van"};

// The base of 0948, which raises loadedCeiling to 20 and gaugeWatts to 15000 and keeps gaugeVolts
// at 380.
constexpr ConverterType k0918{.code = "0918",
                              .family = Family::SecondLogicBoard,
                              .modelButton = "RadioButton3",
                              .registers = k0918Registers,
                              .console = {.registers = k0918Console, .curveAddressInputs = true, .analogOutputs = 3},
                              .powerStageTest = PowerStageTest::Umformertest91,
                              .logicBoardTest = LogicBoardTest::Test0918,
                              .dcBoxOnLoad = DcBoxOnLoad::HiddenCleared,
                              .loadedCeiling = 14,
                              .analogInputs = AnalogInputsDialog::An0918,
                              .analogOutputs = 3,
                              .relays = RelayBoard::EightRelays,
                              .defaultVariableSet = "default5.van",
                              .gaugeVolts = 380,
                              .gaugeWatts = 10000};

// Shares 0918's register set and console registers, but its console view sets only the registers,
// so curveAddressInputs and analogOutputs stay at their defaults. 0956 is made from it.
constexpr ConverterType k0926{.code = "0926",
                              .family = Family::SecondLogicBoard,
                              .modelButton = "RadioButton9",
                              .registers = k0918Registers,
                              .console = {.registers = k0918Console},
                              .powerStageTest = PowerStageTest::Umformertest91,
                              .logicBoardTest = LogicBoardTest::Test0918,
                              .dcMarker = DcMarkerPlace::OptionsWord,
                              .dcBoxOnLoad = DcBoxOnLoad::Hidden,
                              .rawVectorRow7 = true,
                              .vectorTitles = true,
                              .presetCeiling = 14,
                              .loadedCeiling = 14,
                              .analogInputs = AnalogInputsDialog::An0918,
                              .analogOutputs = 3,
                              .relays = RelayBoard::EightRelays,
                              .defaultVariableSet = "default16.van"};

// The types, family by family.
constexpr ConverterType kTypes[] = {
    Like(k0743,
         [](ConverterType& t) {
           // 0714 is 0743 with its own code, button and power-stage test file, plus
           // powerStageFileKavex91.
           t.code = "0714";
           t.modelButton = "RadioButton5";
           t.powerStageTestFile = "Test0714.ps5";
           t.powerStageFileKavex91 = true;
         }),
    k0743,
    {.code = "0767",
     .family = Family::SmallPlatform,
     .console = {.registers = k0767Console, .smallIo = true, .analogOutputs = 1},
     .dcMotorBoxTicked = true,
     .powerStageTest = PowerStageTest::Umformertest74,
     .defaultVariableSet = "default0767.van",
     .loggerTakesDefaultSet = false},
    k0741,
    {.code = "0745",
     .family = Family::OwnKey,
     .altKey = true,
     .powerStageTest = PowerStageTest::Umformertest0741,
     .dcMarker = DcMarkerPlace::OptionsWord,
     .rawVectorRow7 = true,
     .vectorTitles = true,
     .presetCeiling = 10,
     .analogInputs = AnalogInputsDialog::An0743},
    Like(k0741,
         [](ConverterType& t) {
           // 0871 keeps the rest of 0741, including its registers and small console, but turns on
           // dcVersion, so DcMotorBit12 can return true for it.
           t.code = "0871";
           t.altKeyOverGenerationChoice = false;
           t.modelButton = "RadioButton6";
           t.dcVersion = true;
           t.logicBoardTest = LogicBoardTest::Test0873;
           t.defaultVariableSet = "default0871.van";
           // The chained assignment clears both gauge values taken over from 0741, which were 100
           // and 500.
           t.gaugeVolts = t.gaugeWatts = 0;
         }),
    k0873,
    Like(k0873,
         [](ConverterType& t) {
           // 0884 keeps 0873's dcVersion, power-stage test, logic-board test and every other field
           // not set below.
           t.code = "0884";
           t.modelButton = "RadioButton7";
           t.registers = k0884Registers;
           // Only the console registers are replaced; the view's curveAddressInputs and two
           // outputs stay as they were in 0873.
           t.console.registers = k0884Console;
           t.dcBoxOnLoad = DcBoxOnLoad::Hidden;
           t.rawVectorRow7 = t.vectorTitles = true;
           t.currentLimitTitle = true;
           t.presetCeiling = 13;
           t.extendedBasicEdits = true;
           t.thirdAnalogInput = true;
           t.defaultVariableSet = "default0884.van";
           // Clears the gauge values of 230 and 5000 taken over from 0873.
           t.gaugeVolts = t.gaugeWatts = 0;
         }),
    k0875,
    k0918,
    Like(k0918,
         [](ConverterType& t) {
           t.code = "0948";
           t.modelButton = "RadioButton4";
           t.loadedCeiling = 20;
           t.defaultVariableSet = "default6.van";
           t.gaugeWatts = 15000;
         }),
    k0926,
    Like(k0926,
         [](ConverterType& t) {
           // The same as 0926 apart from the code, the button and both ceilings, which rise from
           // 14 to 20.
           t.code = "0956";
           t.modelButton = "RadioButton8";
           t.presetCeiling = t.loadedCeiling = 20;
         }),
    // Chosen only in the model dialog.
    {.code = "0736",
     .map = RegisterMap::Newer,
     .modelButton = "RadioButton11",
     .registers = kNewerRegisters,
     .console = kNewerConsoleView,
     .vectorTitles = true,
     .presetCeiling = 10,
     .fixedCeiling = 6,
     .extendedBasicEdits = true,
     .analogInputs = AnalogInputsDialog::An0873,
     .relays = RelayBoard::SixRelays,
     .defaultVariableSet = "default0736.van"},
    // The offline test mode's code; no converter reports it.
    {.code = "087t", .console = {.curveAddressInputs = true}, .logicBoardTest = LogicBoardTest::Test0873},
};

// What TypeOf returns for an unknown code, with every field at the record's default.
constexpr ConverterType kNoType{};

}  // namespace

// A linear scan with an exact, case-sensitive comparison. Each code appears once in kTypes, so the
// first match is the only one. The returned reference points to static storage and stays valid.
const ConverterType& TypeOf(const QString& typeCode) {
  for (const ConverterType& t : kTypes)
    if (typeCode == QLatin1String(t.code)) return t;
  return kNoType;
}

// The whole table in its listed order: 15 types, including the offline test code 087t.
std::span<const ConverterType> AllTypes() { return kTypes; }

// 0875 is in kTypes, so this never yields kNoType.
const ConverterType& StartType() { return TypeOf(QStringLiteral("0875")); }

std::uint16_t WordAddress(RegisterMap map, Register r) {
  // Newer pages hold 256 words and older ones 128. For example, {8, 0x60} on the newer map is 8 x
  // 256 + 96 = 2144 = 0x0860, while {5, 9} on the older map is 5 x 128 + 9 = 649. The product is
  // cast to 16 bits, so a larger value wraps modulo 65536.
  return static_cast<std::uint16_t>(r.page * (map == RegisterMap::Newer ? 256 : 128) + r.index);
}

}  // namespace kavex::types
