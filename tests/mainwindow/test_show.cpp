// The main window's display of the parameter image: option boxes by type,
// the Profibus controls, slot colours, the working copy and the password.
#include <gtest/gtest.h>

#include <QLabel>
#include <QRegularExpression>
#include <cstring>

#include "common/curverecord.h"
#include "common/fixedtext.h"
#include "common/paramimage.h"
#include "curves/sp_1.h"
#include "curves/spindelform1.h"
#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "production/umformertest0743.h"
#include "support/core/linkseam.h"
#include "support/program_fixture.h"

namespace {
namespace show_test {

namespace {

// The slot colours the tests expect: green for the slot SpinEdit1 selects, blue for another slot
// with a name, grey for a slot without one.
const QColor kBlue(0, 0, 255);
const QColor kGrey(128, 128, 128);
const QColor kGreen(0, 128, 0);

// Each test starts from ProgramTest's image and switches to German, so MsgNotUsed and the captions
// "Spindeltest" and "DC Version" are the German texts.
class ShowDataTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    Formstart->Setlanguage_Deutsch();
  }
  // Returns a reference into the global ParamImage, so tests write the options that ShowData then
  // reads.
  static TOptionsBlock& Options() { return ParamImage.General.Options; }
  // A slot counts as used once its fixed-length spindle name is set; such a slot shows its name
  // and is coloured blue unless it is current.
  static void UseSlot(int slot, const char* name) { kavex::SetFixedText(ParamImage.Curve(slot).SpindleName, name); }
  // Looks the control up on Spindelform by object name built from the slot number, e.g. slot 3
  // gives "Panel03" and slot 16 gives "Panel016".
  static kavex::TPanel* SlotField(int slot) {
    return Spindelform->findChild<kavex::TPanel*>(QStringLiteral("Panel0%1").arg(slot));
  }
  static kavex::TPanel* SlotMarker(int slot) {
    return Spindelform->findChild<kavex::TPanel*>(QStringLiteral("Passoverbtn%1").arg(slot));
  }
  static QLabel* SlotName(int slot) { return Spindelform->findChild<QLabel*>(QStringLiteral("Label%1").arg(slot)); }
};

// With every image byte zero, all 16 slots read MsgNotUsed, only slot 1 is green, and the date
// panel joins day, month and year as "0 0 0".
TEST_F(ShowDataTest, AllZeroImageShowsEmptySlotsAndZeros) {
  Formstart->ShowData();
  for (int slot = 1; slot <= 16; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(SlotName(slot)->text(), Formstart->MsgNotUsed);
    EXPECT_EQ(SlotField(slot)->Color(), slot == 1 ? kGreen : kGrey);
    EXPECT_TRUE(SlotMarker(slot)->isHidden());  // no empty button beside the current slot
  }
  EXPECT_EQ(Formstart->Panel7->text(), Formstart->MsgNotUsed);
  EXPECT_EQ(Umformertest74->Panel1->text(), Formstart->MsgNotUsed);
  EXPECT_EQ(Formstart->Panel4->text(), "0 0 0");
  EXPECT_EQ(Formstart->Panel6->text(), "0");
  EXPECT_EQ(Formstart->Panel12->text(), "0");
  EXPECT_EQ(Formstart->Panel12->FontColor(), QColor(0, 255, 0));
  for (QLineEdit* e : {Formstart->Edit20, Formstart->Edit21, Formstart->Edit22, Formstart->Edit23})
    EXPECT_EQ(e->text(), "0");
  // ShowData must leave both guards at 0 afterwards, or later option clicks would go on being
  // ignored.
  EXPECT_EQ(Formstart->ShowDataActive, 0);
  EXPECT_EQ(Formstart->IgnoreOptionClicks, 0);
}

// Each field is set in the image, then one ShowData call must carry it to its control.
TEST_F(ShowDataTest, ImageFieldsReachTheirControls) {
  kavex::SetFixedText(ParamImage.General.ProjectName, "Line 4 grinder");
  kavex::SetFixedText(ParamImage.General.DeviceText, "Converter 0875");
  ParamImage.SerialNo() = 40123;
  ParamImage.ProdDay() = 7;
  ParamImage.ProdMonth() = 11;
  ParamImage.ProdYear() = 2008;
  // The four 16-bit speed presets are shown ten times their stored value: 1000 gives "10000", and
  // 6553 gives "65530".
  const std::uint16_t presets[4] = {1000, 2000, 0, 6553};
  std::memcpy(ParamImage.SpeedPreset(), presets, sizeof presets);
  Formstart->ShowData();
  // Names without the blanks that pad their fields.
  EXPECT_EQ(Formstart->Panel5->text(), "Line 4 grinder");
  EXPECT_EQ(Formstart->Panel3->text(), "Converter 0875");
  EXPECT_EQ(Formstart->Panel4->text(), "7 11 2008");
  EXPECT_EQ(Formstart->Panel6->text(), "40123");
  EXPECT_EQ(Formstart->Edit20->text(), "10000");
  EXPECT_EQ(Formstart->Edit21->text(), "20000");
  EXPECT_EQ(Formstart->Edit22->text(), "0");
  EXPECT_EQ(Formstart->Edit23->text(), "65530");
}

// ShowData copies the curve of the slot in SpinEdit1 into WorkCurve byte for byte, so the memcmp
// over the whole TCurveRecord must find no difference.
TEST_F(ShowDataTest, CurrentSlotBecomesTheWorkingCopy) {
  UseSlot(3, "Slot three");
  // A name that fills all 32 characters with no blank checks that no character is cut off when
  // padding blanks are stripped.
  UseSlot(16, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");  // 32 characters, no blank
  ParamImage.Curve(16).MaxSpeed = 6000;
  Formstart->SpinEdit1->setValue(16);
  Formstart->ShowData();
  EXPECT_EQ(std::memcmp(&WorkCurve, &ParamImage.Curve(16), sizeof(TCurveRecord)), 0);
  EXPECT_EQ(SlotField(16)->Color(), kGreen);
  EXPECT_EQ(SlotField(3)->Color(), kBlue);
  EXPECT_EQ(SlotField(1)->Color(), kGrey);
  EXPECT_TRUE(SlotMarker(16)->isHidden());
  EXPECT_TRUE(SlotMarker(1)->isHidden());
  EXPECT_EQ(SlotName(3)->text(), kavex::FixedText(ParamImage.Curve(3).SpindleName));
  EXPECT_EQ(Formstart->Panel7->text(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
  EXPECT_EQ(Umformertest74->Panel1->text(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
  // Label36 on the test form shows the number of the current slot.
  EXPECT_EQ(Umformertest74->Label36->text(), "16");
}

// A set password is shown only as a non-digit marker in red, never as its value; 0 is shown as "0"
// in green.
TEST_F(ShowDataTest, PasswordIsShownOnlyAsSetOrNot) {
  Options().Password = 4711;
  Formstart->ShowData();
  EXPECT_NE(Formstart->Panel12->text(), "0");
  EXPECT_FALSE(Formstart->Panel12->text().contains(QLatin1String("4711")));
  EXPECT_FALSE(Formstart->Panel12->text().contains(QRegularExpression(QStringLiteral("[0-9]"))));
  EXPECT_EQ(Formstart->Panel12->FontColor(), QColor(255, 0, 0));
  Options().Password = 0;
  // ShowPasswordState alone updates the panel, without a full ShowData.
  Formstart->ShowPasswordState();
  EXPECT_EQ(Formstart->Panel12->text(), "0");
  EXPECT_EQ(Formstart->Panel12->FontColor(), QColor(0, 255, 0));
}

// Which option controls each type shows.
struct TypeCase {
  // Each row gives a converter type, the SpindleTestOff value, which option controls must be
  // visible, and the caption and tick of CheckBox2.
  const char* type;
  std::uint16_t spindleTestOff;
  bool box2, box3, box4, box5, box6;
  bool curveByInputs;  // Label13..15 and the two radio buttons
  bool curveLabel15;   // Label15 on its own
  const char* box2Caption;
  bool box2Ticked;
};
// Prints type and SpindleTestOff so a failing row can be told apart.
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.type << " " << c.spindleTestOff; }

class ShowDataByType : public ShowDataTest, public ::testing::WithParamInterface<TypeCase> {};

// SelfTestOff 0 and Pin1112Start 1 are the values for which CheckBox3 and CheckBox4 must be ticked
// wherever they are shown.
TEST_P(ShowDataByType, ShowsTheOptionControlsOfTheType) {
  const TypeCase& c = GetParam();
  kavex::Link().SetConverterType(QString::fromLatin1(c.type));
  Options().SpindleTestOff = c.spindleTestOff;
  Options().SelfTestOff = 0;
  Options().Pin1112Start = 1;
  Formstart->ShowData();
  EXPECT_EQ(!Formstart->CheckBox2->isHidden(), c.box2);
  EXPECT_EQ(!Formstart->CheckBox3->isHidden(), c.box3);
  EXPECT_EQ(!Formstart->CheckBox4->isHidden(), c.box4);
  EXPECT_EQ(!Formstart->CheckBox5->isHidden(), c.box5);
  EXPECT_EQ(!Formstart->CheckBox6->isHidden(), c.box6);
  EXPECT_EQ(!Formstart->Label13->isHidden(), c.curveByInputs);
  EXPECT_EQ(!Formstart->Label14->isHidden(), c.curveByInputs);
  EXPECT_EQ(!Formstart->RadioButton11->isHidden(), c.curveLabel15);
  EXPECT_EQ(!Formstart->RadioButton12->isHidden(), c.curveLabel15);
  EXPECT_EQ(!Formstart->Label15->isHidden(), c.curveLabel15);
  // On 0743 and 0767, CheckBox2 is "Spindeltest" and is ticked when SpindleTestOff is 0; on 0875
  // and 0871 it is "DC Version" and is ticked with SpindleTestOff 1.
  if (c.box2) {
    EXPECT_EQ(Formstart->CheckBox2->text(), c.box2Caption);
    EXPECT_EQ(Formstart->CheckBox2->isChecked(), c.box2Ticked);
  }
  if (c.box3) {
    EXPECT_TRUE(Formstart->CheckBox3->isChecked());
  }
  if (c.box4) {
    EXPECT_TRUE(Formstart->CheckBox4->isChecked());
  }
  EXPECT_EQ(Formstart->IgnoreOptionClicks, 0);
  // The curve form's CheckBox4 is ticked for 0767 only, whatever the options.
  EXPECT_EQ(Formkennlinien->CheckBox4->isChecked(), QLatin1String(c.type) == QLatin1String("0767"));
}

// Test names join type and SpindleTestOff, e.g. "0743_0".
INSTANTIATE_TEST_SUITE_P(Types, ShowDataByType,
                         ::testing::Values(
                             //          type   off  box2   box3   box4   box5   box6   inputs lbl15  caption ticked
                             TypeCase{"0743", 0, true, true, true, false, false, true, true, "Spindeltest", true},
                             TypeCase{"0767", 1, true, true, true, false, false, true, true, "Spindeltest", false},
                             TypeCase{"0918", 1, false, false, false, true, false, true, true, "", false},
                             TypeCase{"0741", 0, false, false, false, true, false, false, false, "", false},
                             TypeCase{"0875", 1, true, false, false, true, true, true, true, "DC Version", true},
                             TypeCase{"0873", 0, false, false, false, true, true, true, true, "", false},
                             TypeCase{"0871", 1, true, false, false, true, true, true, false, "DC Version", true}),
                         [](const auto& info) {
                           return std::string(info.param.type) + "_" + std::to_string(info.param.spindleTestOff);
                         });

// The Profibus address is shown only for a converter that answered (found or
// read), at 115,200 baud, on the types that have it.
TEST_F(ShowDataTest, ProfibusControlsByConverterBaudAndType) {
  // "found" sets the link connected and online; "read" sets only the read-once flag; "none" is
  // offline and unconnected; "lost" is connected but offline.
  struct Case {
    const char* converter;  // "found", "read", "none", "lost" (offline after it was found)
    int baud;
    const char* type;
    bool shown;
  };
  // Tracing the rows: 0873 at 9600 stays hidden; 0873 and 0884 at 115,200 show; 0875 never shows;
  // "lost" hides because Offline is 1 even though Connected is 1.
  const Case cases[] = {{"found", 9600, "0873", false},  {"found", 115200, "0873", true},
                        {"found", 115200, "0884", true}, {"found", 115200, "0875", false},
                        {"read", 115200, "0884", true},  {"none", 115200, "0873", false},
                        {"lost", 115200, "0873", false}};
  Options().ProfibusAddress = 17;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.converter) + " " + c.type + " " + std::to_string(c.baud));
    const std::string converter = c.converter;
    // Connected is written through the test seam, so no port or search is needed.
    kavex::TestSeam(kavex::Link()).Connected = converter == "found" || converter == "lost" ? 1 : 0;
    kavex::Link().SetSearch(kavex::Link().Search().WithDataReadOnce(converter == "read" ? 1 : 0));
    Form1->Offline = converter == "none" || converter == "lost" ? 1 : 0;
    kavex::TestSeam(kavex::Link()).ComPort->BaudRate = c.baud;
    kavex::Link().SetConverterType(QString::fromLatin1(c.type));
    Formstart->ShowData();
    EXPECT_EQ(!Formstart->SpinEdit2->isHidden(), c.shown);
    EXPECT_EQ(!Formstart->Label10->isHidden(), c.shown);
    if (c.shown) {
      EXPECT_EQ(Formstart->SpinEdit2->value(), 17);
    }
  }
}

// Each step depends on the one before: the value 7 is checked against the state that the value 1
// left behind.
TEST_F(ShowDataTest, CurveChosenByInputs) {
  Options().CurveByInputs = 1;
  Formstart->ShowData();
  EXPECT_TRUE(Formstart->RadioButton11->isChecked());
  EXPECT_FALSE(Formstart->SpinEdit1->isEnabled());
  EXPECT_TRUE(Formstart->RadioButton11->isEnabled());
  EXPECT_TRUE(Formstart->RadioButton12->isEnabled());

  // Only 0 and 1 change the controls, so RadioButton11 stays checked and SpinEdit1 stays disabled.
  Options().CurveByInputs = 7;  // no meaning: the controls stay as they are
  Formstart->ShowData();
  EXPECT_TRUE(Formstart->RadioButton11->isChecked());
  EXPECT_FALSE(Formstart->SpinEdit1->isEnabled());

  Options().CurveByInputs = 0;
  Formstart->ShowData();
  EXPECT_TRUE(Formstart->RadioButton12->isChecked());
  EXPECT_TRUE(Formstart->SpinEdit1->isEnabled());
}

// A ticked box takes the info background colour and an unticked one the button face colour.
// SpindleTestOff2 and SelfTestOff are inverted, so setting them to 1 leaves CheckBox5 and
// CheckBox3 unticked.
TEST_F(ShowDataTest, OptionBoxesAreColouredByTheirState) {
  kavex::Link().SetConverterType(QStringLiteral("0743"));
  Options().StartKeyLock = 1;     // CheckBox1 ticked
  Options().SpindleTestOff2 = 1;  // CheckBox5 unticked
  Options().SelfTestOff = 1;      // CheckBox3 unticked
  Options().SpeedByPanel = 1;     // CheckBox6 ticked
  Formstart->ShowData();
  EXPECT_TRUE(Formstart->CheckBox1->isChecked());
  EXPECT_EQ(Formstart->CheckBox1->Color(), kavex::InfoBackgroundColor());
  EXPECT_FALSE(Formstart->CheckBox5->isChecked());
  EXPECT_EQ(Formstart->CheckBox5->Color(), kavex::ButtonFaceColor());
  EXPECT_FALSE(Formstart->CheckBox3->isChecked());
  EXPECT_EQ(Formstart->CheckBox3->Color(), kavex::ButtonFaceColor());
  EXPECT_TRUE(Formstart->CheckBox6->isChecked());
}

}  // namespace

}  // namespace show_test
}  // namespace
