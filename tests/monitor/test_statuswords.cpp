// The bit captions of the status and error words in each window's set and
// language, and the display of a word on the check boxes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <array>
#include <memory>
#include <ostream>

#include "monitor/statuswords.h"

namespace {
namespace statuswords_test {

namespace {

using kavex::status::CaptionSet;

// One caption to check: the set, the language (0 German, 1 English in the cases below), status or
// error word, the bit, and whether the DC-motor rule applies, which only error captions use.
struct CaptionCase {
  CaptionSet set;
  int language;
  bool error;
  int bit;
  bool dcMotor;
  const char* text;
};

// Shown in the test's name: which caption of which set, never the bytes of
// the text pointer, which change from build to build.
void PrintTo(const CaptionCase& c, std::ostream* os) {
  *os << "set" << int(c.set) << (c.language == 0 ? "_de_" : "_en_") << (c.error ? "error" : "status") << "_bit" << c.bit
      << (c.dcMotor ? "_dc" : "");
}

// Parameterised fixture; each CaptionCase of the instantiation below runs ShowsTheTextOfItsSet
// once.
class CaptionTable : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(CaptionTable, ShowsTheTextOfItsSet) {
  const CaptionCase& c = GetParam();
  // Error captions take the DC-motor flag; status captions are looked up without it.
  const QString text = c.error ? kavex::status::ErrorCaption(c.set, c.language, c.bit, c.dcMotor)
                               : kavex::status::StatusCaption(c.set, c.language, c.bit);
  // The expected text is read as UTF-8 so the umlauts compare equal to the returned QString.
  EXPECT_EQ(text, QString::fromUtf8(c.text));
}

// The texts are compared exactly as the program holds them, spelling and trailing blanks included,
// so any caption edit shows up here.
INSTANTIATE_TEST_SUITE_P(Words, CaptionTable,
                         ::testing::Values(
                             // The start/stop panels: earth fault, reserved bit 2, DC motor on error bit 12.
                             CaptionCase{CaptionSet::A, 0, false, 0, false, "Erdschluss"},
                             CaptionCase{CaptionSet::A, 1, false, 0, false, "Gnd shortage"},
                             CaptionCase{CaptionSet::A, 0, false, 2, false, "reserviert"},
                             CaptionCase{CaptionSet::A, 0, false, 10, false, "Störrung RS232"},
                             CaptionCase{CaptionSet::A, 1, false, 14, false, "Overtemperature converter"},
                             CaptionCase{CaptionSet::A, 0, true, 12, false, "DC Motor Anlauferror"},
                             CaptionCase{CaptionSet::A, 1, true, 12, false, "DC Motor start error"},
                             CaptionCase{CaptionSet::A, 1, true, 13, false, "reserved"},
                             CaptionCase{CaptionSet::A, 1, true, 15, false, "Encoder error"},
                             CaptionCase{CaptionSet::A, 1, true, 9, false, "No spindle connected or cable error"},
                             // The newer-map console differs in status bit 2 only.
                             CaptionCase{CaptionSet::A7, 0, false, 2, false, "Impulssperre aktiv"},
                             CaptionCase{CaptionSet::A7, 1, false, 2, false, "Pulse blocking active !"},
                             CaptionCase{CaptionSet::A7, 1, true, 12, false, "DC Motor start error"},
                             // The older-map console: trailing blanks kept, bit 12 by the rule, bit 13 German in both.
                             CaptionCase{CaptionSet::C, 0, false, 13, false, "Überlast "},
                             CaptionCase{CaptionSet::C, 1, false, 13, false, "overload "},
                             CaptionCase{CaptionSet::C, 1, true, 0, false, "oveload after delay"},
                             CaptionCase{CaptionSet::C, 0, true, 12, false, "Rückenergie zu hoch"},
                             CaptionCase{CaptionSet::C, 1, true, 12, false, "backenergy too high"},
                             CaptionCase{CaptionSet::C, 0, true, 12, true, "DC Motor Anlauferror"},
                             CaptionCase{CaptionSet::C, 1, true, 12, true, "DC motor start error"},
                             CaptionCase{CaptionSet::C, 1, true, 13, true, "reserviert"},
                             CaptionCase{CaptionSet::C, 1, true, 14, false, "reserved"},
                             // The data logger and the viewer: English whatever the language.
                             CaptionCase{CaptionSet::D, 0, false, 4, false, "real rpm reached"},
                             CaptionCase{CaptionSet::D, 0, true, 8, false, "emergency stop "},
                             CaptionCase{CaptionSet::D, 1, true, 15, false, "reserved"}));

TEST(Bit12Rule, DcMotorOnlyForItsTypesWithTheOptionSet) {
  // The expected results show the rule on for 0873 with option 1 and 0871 with option 2, off when
  // the option is 0, and off for 0918 even with the option set.
  EXPECT_TRUE(kavex::status::DcMotorBit12(QStringLiteral("0873"), 1));
  EXPECT_TRUE(kavex::status::DcMotorBit12(QStringLiteral("0871"), 2));
  EXPECT_FALSE(kavex::status::DcMotorBit12(QStringLiteral("0873"), 0));
  EXPECT_FALSE(kavex::status::DcMotorBit12(QStringLiteral("0918"), 1));
}

TEST(ErrorLog, GermanTextsWithTheirBlank) {
  // Log texts are indexed by error bit and each ends in a blank; index 16, past the last bit of a
  // 16-bit word, gives an empty string.
  EXPECT_EQ(kavex::status::ErrorLogText(0), QStringLiteral("Überlast (Verz. abgelaufen) "));
  EXPECT_EQ(kavex::status::ErrorLogText(13), QStringLiteral("reserviert 1 "));
  EXPECT_EQ(kavex::status::ErrorLogText(16), QString());
}

TEST(Registers, ByTypeCode) {
  // The 0875 and 0736 status and error registers equal the wide-page addresses of the start/stop
  // table, 0x860 and 0x85C; the other types use 0x208 and 0x206.
  EXPECT_EQ(kavex::status::RegistersFor(QStringLiteral("0875")).status, 0x0860);
  EXPECT_EQ(kavex::status::RegistersFor(QStringLiteral("0736")).error, 0x085C);
  EXPECT_EQ(kavex::status::RegistersFor(QStringLiteral("0767")).status, 0x0208);
  EXPECT_EQ(kavex::status::RegistersFor(QStringLiteral("0918")).error, 0x0206);
}

TEST(Fill, EachBitOnItsBoxAndNothingElse) {
  // The unique_ptrs own the sixteen boxes for the test's lifetime; Fillfehler only receives the
  // raw pointers.
  std::array<std::unique_ptr<QCheckBox>, 16> owned;
  std::array<QCheckBox*, 16> boxes{};
  for (std::size_t i = 0; i < 16; ++i) {
    owned[i] = std::make_unique<QCheckBox>(QStringLiteral("caption %1").arg(i));
    boxes[i] = owned[i].get();
  }
  // 0x0802 sets bits 1 and 11 only; 0x0000 after 0x8000 checks that a ticked box is cleared again,
  // and 0xFFFF after 0x0000 that every box can be ticked.
  for (std::uint16_t word :
       {std::uint16_t(0x0802), std::uint16_t(0x8000), std::uint16_t(0x0000), std::uint16_t(0xFFFF)}) {
    kavex::monitor::Fillfehler(boxes, word);
    for (int n = 0; n < 16; ++n) {
      // Bit n of the word decides box n, and the caption text must be left as it was.
      EXPECT_EQ(boxes[std::size_t(n)]->isChecked(), ((word >> n) & 1) != 0) << std::hex << word << " bit " << n;
      EXPECT_EQ(boxes[std::size_t(n)]->text(), QStringLiteral("caption %1").arg(n));
    }
  }
}

TEST(ErrorIndicator, GreenOkOrRedFault) {
  // A zero error word shows the green OK text; a word with bit 15 set shows the red fault text.
  EXPECT_EQ(kavex::monitor::ConsoleErrorIndicator(0).text, QStringLiteral("OK !"));
  EXPECT_EQ(kavex::monitor::ConsoleErrorIndicator(0).color, QColor(0, 255, 0));
  EXPECT_EQ(kavex::monitor::ConsoleErrorIndicator(0x8000).text, QStringLiteral("Störung !"));
  EXPECT_EQ(kavex::monitor::ConsoleErrorIndicator(0x8000).color, QColor(255, 0, 0));
}

}  // namespace

// ---- the language switch writes set C ----------------------------------------------

}  // namespace statuswords_test
}  // namespace

#include <QLabel>

#include "common/paramimage.h"
#include "link/converterlink.h"
#include "mainwindow/main.h"
#include "monitor/debugtool.h"
#include "support/program_fixture.h"

namespace {
namespace statuswords_test {

namespace {

// The windows are reached through the program globals Formstart and Formdebug.
class LanguageSwitchCaptions : public ProgramTest {};

TEST_F(LanguageSwitchCaptions, OlderMapConsoleGetsSetCWithTheBit12RuleOfThisMoment) {
  // Type 0873 with SpindleTestOff at 1 turns the bit-12 rule on, so switching to English writes
  // set C with the DC-motor captions.
  kavex::Link().SetConverterType(QStringLiteral("0873"));
  ParamImage.General.Options.SpindleTestOff = 1;
  Formstart->Setlanguage_Englisch();
  // Looks a label up by object name in the debug window and returns its text.
  auto label = [](const char* name) { return Formdebug->findChild<QLabel*>(QString::fromLatin1(name))->text(); };
  // LabelE13 and LabelE14 carry the set C texts of error bits 12 and 13 with the rule on.
  EXPECT_EQ(label("LabelE13"), QStringLiteral("DC motor start error"));
  EXPECT_EQ(label("LabelE14"), QStringLiteral("reserviert"));
  // LabelS5 shows this set's own wording, which differs from the data logger set's.
  EXPECT_EQ(label("LabelS5"), QStringLiteral("real speed reached"));
  // SpindleTestOff is still 1, but 0918 is not a type of the rule, so the German switch writes the
  // plain bit-12 text: the rule is read at the moment of the switch.
  kavex::Link().SetConverterType(QStringLiteral("0918"));
  Formstart->Setlanguage_Deutsch();
  EXPECT_EQ(label("LabelE13"), QStringLiteral("Rückenergie zu hoch"));
  EXPECT_EQ(label("LabelS11"), QStringLiteral("Störung Schnittstelle"));
}

}  // namespace

}  // namespace statuswords_test
}  // namespace
