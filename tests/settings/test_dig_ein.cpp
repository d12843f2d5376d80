// The digital inputs dialog, opened from the main window and worked through
// its controls.
#include "settings/dig_ein.h"

#include "settings/io_fields.h"
#include "settings_fixture.h"

namespace {
namespace dig_ein_test {

namespace {

class DigEingTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    ParamImage = FilledImage();
    auto& b = ParamImage.General.DigitalInputs;
    b.DigInCurveAddr[0] = 0x0100;  // spindle input 1
    b.DigInCurveAddr[1] = 0x0200;  // spindle input 2
    b.DigInCurveAddr[2] = 0x0000;  // always active
    b.DigInCurveAddr[3] = 0x8800;  // spindle input 4, low
    b.DigInStartStop = 0x0001;     // digital input 1
    b.DigInInterlock = 0x8002;     // digital input 2, low
    b.DigInStageOff = 0x0004;      // digital input 3
    b.DigInDirection = 0x8000;     // always inactive
    b.DigInErrorReset = 0x0010;    // digital input 5
    b.DigInPulseInhibit = 0x8002;  // digital input 2, low
    b.DigInLowActive = 0x0200 | 0x0008 | 0x0020 | 0x0080 | 0xF000;
    kavex::MakeGeneralBlockSums(ParamImage);
    DataPresent = 1;
    SetType("0918");
  }
  bool Open(const std::function<void(TDig_eing*)>& user) { return OpenDialog(Formstart->Passoverbtn1, Dig_eing, user); }
  static QString Shown(QComboBox* c) { return c->currentText(); }
};

TEST_F(DigEingTest, ShowsTheWordsAndOkStoresThemBackUnchanged) {
  const TParameterImage before = ParamImage;
  ASSERT_TRUE(Open([&](TDig_eing* d) {
    EXPECT_EQ(d->Caption(), QStringLiteral("Digitale Eingänge"));
    EXPECT_EQ(Shown(d->ComboBox1), QStringLiteral("Digitaleingang 1"));
    EXPECT_EQ(Shown(d->ComboBox11), QStringLiteral("high aktiv"));
    EXPECT_EQ(Shown(d->ComboBox2), QStringLiteral("Digitaleingang 2"));
    EXPECT_EQ(Shown(d->ComboBox12), QStringLiteral("low aktiv"));
    EXPECT_EQ(Shown(d->ComboBox4), QStringLiteral("immer deaktiviert"));
    EXPECT_EQ(Shown(d->ComboBox14), QStringLiteral("low aktiv"));
    EXPECT_FALSE(d->ComboBox14->isEnabled());  // a fixed level has no choice
    EXPECT_EQ(Shown(d->ComboBox5), QStringLiteral("Digitaleingang 5"));
    EXPECT_EQ(Shown(d->ComboBoxS1), QStringLiteral("Spindeleingang 1"));
    EXPECT_EQ(Shown(d->ComboBoxS3), QStringLiteral("immer aktiviert"));
    EXPECT_EQ(Shown(d->ComboBoxS13), QStringLiteral("high aktiv"));
    EXPECT_EQ(Shown(d->ComboBoxS4), QStringLiteral("Spindeleingang 4"));
    EXPECT_EQ(Shown(d->ComboBoxS14), QStringLiteral("low aktiv"));
    EXPECT_FALSE(d->ComboBoxS4->isHidden());
    EXPECT_TRUE(d->ComboBox6->isHidden());
    EXPECT_EQ(d->height(), 643);
    EXPECT_EQ(d->Button1->y(), 504);
    Click(d->Button1);
  }));
  ASSERT_EQ(MessageTexts(), QStringList{Formstart->MsgStartSignalCaution});
  EXPECT_EQ(messages[0].caption, Formstart->MsgCaptionAttention);
  EXPECT_EQ(messages[0].flags, 0x31);
  EXPECT_TRUE(NoticeShown());
  // Every word as read, the block sum included: the words named their inputs
  // with bit 15 where the mask says low, and bits 9..15 of the mask stay.
  EXPECT_TRUE(OnlyBlocksChanged(before, {}));
}

TEST_F(DigEingTest, UntouchedRowsKeepTheirWordsAndPickedFixedLevelsStoreTheirMeaning) {
  auto& b = ParamImage.General.DigitalInputs;
  b.DigInStartStop = 0x8000;           // bit 15 without the mask bit: always inactive, high
  b.DigInInterlock = 0x0003;           // two inputs
  b.DigInStageOff = 0x0000;            // 0 with the mask bit set: always inactive
  b.DigInLowActive = 0x0020 | 0x0040;  // interlock and stage off low
  const TParameterImage before = ParamImage;
  ASSERT_TRUE(Open([&](TDig_eing* d) {
    EXPECT_EQ(Shown(d->ComboBox1), QStringLiteral("immer deaktiviert"));
    EXPECT_EQ(Shown(d->ComboBox11), QStringLiteral("high aktiv"));
    EXPECT_EQ(Shown(d->ComboBox2), QStringLiteral("immer deaktiviert"));
    EXPECT_EQ(Shown(d->ComboBox12), QStringLiteral("low aktiv"));
    EXPECT_EQ(Shown(d->ComboBox3), QStringLiteral("immer deaktiviert"));
    Click(d->Button1);
  }));
  // Nothing the user left alone changes: "always deactivated" stays so.
  EXPECT_TRUE(OnlyBlocksChanged(before, {}));

  ASSERT_TRUE(Open([&](TDig_eing* d) {
    // Start/stop to an input and back to "immer deaktiviert": it stores what
    // means always deactivated, 0x8000 with the mask bit.
    Pick(d->ComboBox1, 5);
    Pick(d->ComboBox1, 11);
    EXPECT_EQ(Shown(d->ComboBox11), QStringLiteral("low aktiv"));
    // Interlock to "immer aktiviert": 0, the mask bit cleared.
    Pick(d->ComboBox2, 10);
    Click(d->Button1);
  }));
  EXPECT_EQ(b.DigInStartStop, 0x8000);
  EXPECT_EQ(b.DigInInterlock, 0x0000);
  EXPECT_EQ(b.DigInStageOff, 0x0000);
  EXPECT_EQ(b.DigInLowActive, 0x0010 | 0x0040);
}

TEST_F(DigEingTest, EditedRowsAreStoredWithTheirLevelAndMask) {
  const TParameterImage before = ParamImage;
  ASSERT_TRUE(Open([&](TDig_eing* d) {
    Pick(d->ComboBox1, 5);   // start/stop on digital input 6
    Pick(d->ComboBox11, 1);  // low active
    Pick(d->ComboBox2, 10);  // interlock always active: level locked high
    EXPECT_EQ(d->ComboBox12->currentIndex(), 0);
    EXPECT_FALSE(d->ComboBox12->isEnabled());
    Pick(d->ComboBox4, 7);  // direction on spindle input 2? used by curve address 2
    EXPECT_EQ(d->ComboBox4->currentIndex(), 11);
    Pick(d->ComboBox4, 8);  // spindle input 3 is free
    EXPECT_TRUE(d->ComboBox14->isEnabled());
    Click(d->Button1);
  }));
  const auto& b = ParamImage.General.DigitalInputs;
  EXPECT_EQ(b.DigInStartStop, 0x8020);
  EXPECT_EQ(b.DigInInterlock, 0x0000);
  EXPECT_EQ(b.DigInDirection, 0x8400);  // the level list still shows low
  EXPECT_EQ(b.DigInLowActive, 0x0200 | 0x0008 | 0x0010 | 0x0080 | 0xF000);
  EXPECT_EQ(b.DigInPulseInhibit, 0x8002);
  EXPECT_EQ(std::memcmp(b.Reserved1, before.General.DigitalInputs.Reserved1, sizeof b.Reserved1), 0);
  EXPECT_EQ(b.Reserved2, before.General.DigitalInputs.Reserved2);
  EXPECT_EQ(b.BlockSum, before.General.DigitalInputs.BlockSum);  // the write makes the sum
  EXPECT_TRUE(OnlyBlocksChanged(before, {260}));
  EXPECT_TRUE(NoticeShown());
}

TEST_F(DigEingTest, APickOfAUsedInputReturnsToTheLastAcceptedIndex) {
  ParamImage.General.DigitalInputs.DigInInterlock = 0x0010;  // digital input 5
  ParamImage.General.DigitalInputs.DigInErrorReset = 0;      // always active
  ASSERT_TRUE(Open([&](TDig_eing* d) {
    // With the mouse: interlock picks input 3, which stage off holds.
    Pick(d->ComboBox2, 2);
    EXPECT_EQ(d->ComboBox2->currentIndex(), 4);
    EXPECT_EQ(d->DigInPrevIndex[1], 4);
    // Start/stop moves to input 4, then interlock takes the freed input 1.
    Pick(d->ComboBox1, 3);
    Pick(d->ComboBox2, 0);
    ASSERT_EQ(d->ComboBox2->currentIndex(), 0);
    EXPECT_EQ(d->DigInPrevIndex[0], 0);  // start/stop was on input 1 when opened
    // With the keyboard on the closed list: up from input 4 to input 3, which
    // stage off holds. The row goes back to input 4, not to input 1 (its
    // index when last opened, now interlock's).
    d->ComboBox1->setFocus();
    QTest::keyClick(d->ComboBox1, Qt::Key_Up);
    EXPECT_EQ(d->ComboBox1->currentIndex(), 3);
    EXPECT_TRUE(d->ComboBox11->isEnabled());
    // A row never opened, changed by key: back to its fill.
    QTest::keyClick(d->ComboBox3, Qt::Key_Down);  // stage off from 3 to 4: held by start/stop
    EXPECT_EQ(d->ComboBox3->currentIndex(), 2);
    // Both fixed levels may stand in any number of rows.
    Pick(d->ComboBox3, 10);
    EXPECT_EQ(d->ComboBox3->currentIndex(), 10);
    Pick(d->ComboBoxS2, 10);
    EXPECT_EQ(d->ComboBoxS2->currentIndex(), 10);
  }));
}

TEST_F(DigEingTest, SmallTypesHideTheCurveRowsWhichStillHoldTheirInputs) {
  SetType("0743");
  ParamImage.General.DigitalInputs.DigInCurveAddr[0] = 0x0020;  // digital input 6, hidden row
  ParamImage.General.DigitalInputs.DigInLowActive = 0;
  ASSERT_FALSE(Formstart->RadioButton11->isChecked());
  Formstart->SpinEdit1->setValue(7);
  const TParameterImage before = ParamImage;
  ASSERT_TRUE(Open([&](TDig_eing* d) {
    EXPECT_EQ(d->height(), 400);
    EXPECT_EQ(d->Button1->y(), 328);
    EXPECT_EQ(d->Passoverbtn2->y(), 328);
    for (QWidget* w :
         std::initializer_list<QWidget*>{d->ComboBoxS1, d->ComboBoxS11, d->Label19, d->ComboBoxS4, d->Label21})
      EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_EQ(d->ComboBox1->itemText(3), QStringLiteral("-"));
    EXPECT_EQ(d->ComboBox1->itemText(9), QStringLiteral("-"));
    EXPECT_EQ(d->ComboBox1->itemText(10), QStringLiteral("immer aktiviert"));
    EXPECT_FALSE(d->Label8->isHidden());  // "Off" with the preselected curve
    EXPECT_TRUE(d->Label7->isHidden());
    EXPECT_EQ(d->Label2->text(), QStringLiteral("7"));
    Pick(d->ComboBox1, 5);  // input 6 is the hidden row's
    EXPECT_EQ(d->ComboBox1->currentIndex(), 0);
    Pick(d->ComboBox1, 3);  // a "-" item can be chosen and is stored by its place
    EXPECT_EQ(d->ComboBox1->currentText(), QStringLiteral("-"));
    Click(d->Button1);
  }));
  EXPECT_EQ(ParamImage.General.DigitalInputs.DigInStartStop, 0x0008);
  EXPECT_EQ(ParamImage.General.DigitalInputs.DigInCurveAddr[0], 0x0020);
  EXPECT_TRUE(OnlyBlocksChanged(before, {260}));
}

TEST_F(DigEingTest, CurveSelectionLineByTheMainWindow) {
  Formstart->RadioButton11->setChecked(true);
  ASSERT_TRUE(Open([&](TDig_eing* d) {
    EXPECT_FALSE(d->Label7->isHidden());
    EXPECT_TRUE(d->Label8->isHidden());
    EXPECT_FALSE(d->Label1->isHidden());
  }));
  SetType("0871");
  ASSERT_TRUE(Open([&](TDig_eing* d) {
    EXPECT_TRUE(d->Label1->isHidden());
    EXPECT_TRUE(d->Label7->isHidden());
    EXPECT_TRUE(d->Label8->isHidden());
    EXPECT_FALSE(d->Label10->isHidden());
  }));
}

TEST_F(DigEingTest, PulseInhibitRowOf0875HoldsInputTwoAndIsNeverWritten) {
  SetType("0875");
  ParamImage.General.DigitalInputs.DigInInterlock = 0x0008;  // input 2 free in the image
  ParamImage.General.DigitalInputs.DigInPulseInhibit = 0x1234;
  ParamImage.General.DigitalInputs.DigInLowActive = 0x0200;
  ASSERT_TRUE(Open([&](TDig_eing* d) {
    EXPECT_FALSE(d->ComboBox6->isHidden());
    EXPECT_FALSE(d->ComboBox6->isEnabled());
    EXPECT_FALSE(d->ComboBox16->isEnabled());
    EXPECT_EQ(d->ComboBox6->currentText(), QStringLiteral("Digitaleingang 2"));
    EXPECT_EQ(d->ComboBox16->currentText(), QStringLiteral("low aktiv"));
    EXPECT_FALSE(d->Label6->isHidden());
    Pick(d->ComboBox1, 1);
    EXPECT_EQ(d->ComboBox1->currentIndex(), 0);
    Pick(d->ComboBoxS3, 1);
    EXPECT_EQ(d->ComboBoxS3->currentIndex(), 10);
    Click(d->Button1);
  }));
  EXPECT_EQ(ParamImage.General.DigitalInputs.DigInPulseInhibit, 0x1234);
  EXPECT_EQ(ParamImage.General.DigitalInputs.DigInLowActive, 0x0200);
}

TEST_F(DigEingTest, EachActivationStartsFromTheFullLayout) {
  ParamImage.General.DigitalInputs.DigInInterlock = 0x0008;  // input 2 free in the image
  SetType("0875");
  ASSERT_TRUE(Open([](TDig_eing* d) {
    Pick(d->ComboBox1, 1);
    EXPECT_EQ(d->ComboBox1->currentIndex(), 0);  // the pulse-inhibit row holds input 2
  }));
  SetType("0743");
  ASSERT_TRUE(Open([](TDig_eing* d) {
    EXPECT_TRUE(d->ComboBox6->isHidden());
    EXPECT_TRUE(d->Label6->isHidden());
    // The 0875's pulse-inhibit row no longer holds input 2.
    Pick(d->ComboBox1, 1);
    EXPECT_EQ(d->ComboBox1->currentIndex(), 1);
  }));
  SetType("0875");
  ASSERT_TRUE(Open([](TDig_eing* d) {
    EXPECT_EQ(d->height(), 643);
    EXPECT_EQ(d->Button1->y(), 504);
    EXPECT_FALSE(d->ComboBoxS1->isHidden());
    EXPECT_FALSE(d->Label19->isHidden());
    EXPECT_EQ(d->ComboBox1->itemText(3), QStringLiteral("Digitaleingang 4"));
    EXPECT_EQ(d->ComboBox6->itemText(9), QStringLiteral("Spindeleingang 4"));
  }));
  SetType("0918");
  ASSERT_TRUE(Open([](TDig_eing* d) {
    EXPECT_TRUE(d->ComboBox6->isHidden());
    EXPECT_EQ(d->ComboBox6->currentIndex(), -1);  // blocks nothing on this type
    Pick(d->ComboBox1, 1);
    EXPECT_EQ(d->ComboBox1->currentIndex(), 1);
  }));
}

TEST_F(DigEingTest, CancelInTheCautionKeepsTheDialogAndStoresNothing) {
  const TParameterImage before = ParamImage;
  messageAnswers = {kavex::IDCANCEL};
  ASSERT_TRUE(Open([&](TDig_eing* d) {
    Pick(d->ComboBox1, 5);
    Click(d->Button1);
    EXPECT_TRUE(d->isVisible());
  }));
  EXPECT_EQ(std::memcmp(&before, &ParamImage, sizeof before), 0);
  EXPECT_TRUE(NoticeShown());
}

TEST_F(DigEingTest, EnglishTextsAtActivation) {
  Form1->Language = 1;
  ASSERT_TRUE(Open([](TDig_eing* d) {
    EXPECT_EQ(d->Caption(), QStringLiteral("Digital Inputs"));
    EXPECT_EQ(d->Label13->text(), QStringLiteral("start/stop"));
    EXPECT_EQ(d->Label15->text(), QStringLiteral("emergency stop"));
    EXPECT_EQ(d->Label6->text(), QStringLiteral("Pulse blocking"));
    EXPECT_EQ(d->Label1->text(), QStringLiteral("select diagram by dig. inputs:"));
    EXPECT_EQ(d->ComboBox1->currentText(), QStringLiteral("input nr 1"));
    EXPECT_EQ(d->ComboBoxS3->currentText(), QStringLiteral("always active"));
    EXPECT_EQ(d->ComboBox4->currentText(), QStringLiteral("de-activated"));
    EXPECT_EQ(d->ComboBox12->currentText(), QStringLiteral("low active"));
    EXPECT_EQ(d->ComboBoxS1->itemText(6), QStringLiteral("spindle input nr 1"));
  }));
  Form1->Language = 0;
  ASSERT_TRUE(Open([](TDig_eing* d) {
    EXPECT_EQ(d->Label15->text(), QStringLiteral("Verriegelung"));
    EXPECT_EQ(d->ComboBox1->currentText(), QStringLiteral("Digitaleingang 1"));
  }));
}

}  // namespace

}  // namespace dig_ein_test
}  // namespace
