// The relay outputs dialog, opened from the main window and worked through
// its controls.
#include "settings/dig_ausg.h"

#include "settings_fixture.h"

namespace {
namespace dig_aus_test {

namespace {

// Fixture for the relay outputs dialog. The release masks hold one bit per function code: code c
// is bit c%16 of word c/16. So 0x0008 is code 3, and 0x0002 in word 1 is code 17.
class DigAusTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    ParamImage = FilledImage();
    auto& b = ParamImage.General.DigitalOutputs;
    // 99 lies beyond the 21 list entries, 0..20, and shows as "disabled", the same as 20.
    const std::uint16_t functions[8] = {0, 17, 3, 20, 99, 10, 6, 19};
    std::copy(std::begin(functions), std::end(functions), std::begin(b.RelayFunction));
    b.RelayReleaseMask[0] = 0x0008;  // code 3 released
    b.RelayReleaseMask[1] = 0x0002;  // code 17 released
    kavex::MakeGeneralBlockSums(ParamImage);
    DataPresent = 1;
    // The 0918 shows all eight relays.
    SetType("0918");
  }
  // The dialog is opened by the main window's Passoverbtn2.
  bool Open(const std::function<void(TDig_aus*)>& user) { return OpenDialog(Formstart->Passoverbtn2, Dig_aus, user); }
};

TEST_F(DigAusTest, ShowsTheRelaysOfTheTypeAndStoresThemBack) {
  const TParameterImage before = ParamImage;
  ASSERT_TRUE(Open([](TDig_aus* d) {
    EXPECT_EQ(d->Caption(), QStringLiteral("Relaisausgänge"));
    EXPECT_EQ(d->Label1->text(), QStringLiteral("Relais 1:Öffner"));
    EXPECT_EQ(d->Label3->text(), QStringLiteral("Relais 3:Öffner/Schliesser"));
    EXPECT_EQ(d->Label8->text(), QStringLiteral("Relais 8:Schliesser"));
    EXPECT_EQ(d->ComboBox1->count(), 21);
    // A state list shows "abgefallen" when its relay's code has its mask bit set. Code 17 is set,
    // so relay 2 reads "abgefallen", and code 0 is clear, so relay 1 reads "angezogen".
    EXPECT_EQ(d->ComboBox2->currentText(), QStringLiteral("Quittung Endstufe aus"));
    EXPECT_EQ(d->ComboBox12->currentText(), QStringLiteral("abgefallen"));
    EXPECT_EQ(d->ComboBox3->currentText(), QStringLiteral("Übertemp. Umformer"));
    EXPECT_EQ(d->ComboBox13->currentText(), QStringLiteral("abgefallen"));
    EXPECT_EQ(d->ComboBox11->currentText(), QStringLiteral("angezogen"));
    EXPECT_EQ(d->ComboBox5->currentText(), QStringLiteral("disabled"));  // 99
    Click(d->Button1);
  }));
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(NoticeShown());
  // Relay 5 (99, shown "disabled") was left as shown: nothing changes.
  EXPECT_EQ(std::memcmp(&before, &ParamImage, sizeof before), 0);
}

TEST_F(DigAusTest, ReleasedStateFollowsTheFunctionCode) {
  ASSERT_TRUE(Open([](TDig_aus* d) {
    Pick(d->ComboBox12, 0);  // relay 2 (code 17) energized
    Pick(d->ComboBox11, 1);  // relay 1 (code 0) released
    Pick(d->ComboBox14, 1);  // relay 4 is disabled: its state counts for nothing
    Pick(d->ComboBox4, 16);  // relay 4 takes code 16, state "abgefallen" still shown
    Click(d->Button1);
  }));
  const auto& b = ParamImage.General.DigitalOutputs;
  EXPECT_EQ(b.RelayFunction[3], 16);
  // Codes 0 and 3 give 0x0001|0x0008 = 0x0009. Code 17 is cleared and code 16 set, so word 1
  // becomes 0x0001.
  EXPECT_EQ(b.RelayReleaseMask[0], 0x0009);  // codes 0 and 3
  EXPECT_EQ(b.RelayReleaseMask[1], 0x0001);  // code 16
}

TEST_F(DigAusTest, AllOffThenPicksAndDuplicates) {
  const TParameterImage before = ParamImage;
  ASSERT_TRUE(Open([](TDig_aus* d) {
    // Code 17 belongs to relay 2, so the pick is refused. The list returns to index 0, which
    // RelayPrevIndex[0] still holds.
    Pick(d->ComboBox1, 17);  // held by relay 2
    EXPECT_EQ(d->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(d->RelayPrevIndex[0], 0);
    // Button3 moves every function list to index 20.
    Click(d->Button3);
    for (auto* f : d->Functions) EXPECT_EQ(f->currentIndex(), 20);
    // Going to 0 and back, and setting two rows to 20, shows that index 20 may stand in any number
    // of rows.
    Pick(d->ComboBox1, 0);
    Pick(d->ComboBox1, 20);
    Pick(d->ComboBox2, 20);
    Pick(d->ComboBox3, 5);
    Pick(d->ComboBox2, 5);  // held by relay 3: back to "disabled", its last accepted
    EXPECT_EQ(d->ComboBox2->currentIndex(), 20);
    // By key on the closed list: relay 3 from 5 down to 6, free.
    QTest::keyClick(d->ComboBox3, Qt::Key_Down);
    // Down moves relay 3 from 5 to 6. Code 6 is free, since all off took it from relay 7.
    EXPECT_EQ(d->ComboBox3->currentIndex(), 6);
    Click(d->Button1);
  }));
  const auto& b = ParamImage.General.DigitalOutputs;
  for (int k = 0; k < 8; ++k) EXPECT_EQ(b.RelayFunction[k], k == 2 ? 6 : 20) << k;
  // Only relay 3 carries a real code. Its state list kept "abgefallen" from code 3, so code 6 sets
  // bit 6, which is 0x0040.
  EXPECT_EQ(b.RelayReleaseMask[0], 0x0040);  // relay 3's state list still shows "abgefallen"
  EXPECT_EQ(b.RelayReleaseMask[1], 0);
  EXPECT_EQ(std::memcmp(b.Reserved, before.General.DigitalOutputs.Reserved, sizeof b.Reserved), 0);
  // Block 261 is the only block allowed to differ.
  EXPECT_TRUE(OnlyBlocksChanged(before, {261}));
}

TEST_F(DigAusTest, HiddenRelaysKeepTheirFunctions) {
  // The 0743 shows five relays, and all of them are labelled "Schliesser".
  SetType("0743");
  ASSERT_TRUE(Open([](TDig_aus* d) {
    EXPECT_EQ(d->Label1->text(), QStringLiteral("Relais 1:Schliesser"));
    EXPECT_EQ(d->Label5->text(), QStringLiteral("Relais 5:Schliesser"));
    for (int k = 5; k < 8; ++k) {
      EXPECT_TRUE(d->Labels[k]->isHidden());
      EXPECT_TRUE(d->Functions[k]->isHidden());
      EXPECT_TRUE(d->States[k]->isHidden());
    }
    // Relay 7's code 6 still blocks this pick, although its row is hidden.
    Pick(d->ComboBox1, 6);  // relay 7, hidden, carries code 6
    EXPECT_EQ(d->ComboBox1->currentIndex(), 0);
    Click(d->Button1);
  }));
  // The hidden rows keep the codes they were read with, 6 and 19.
  EXPECT_EQ(ParamImage.General.DigitalOutputs.RelayFunction[6], 6);
  EXPECT_EQ(ParamImage.General.DigitalOutputs.RelayFunction[7], 19);
}

TEST_F(DigAusTest, RowsAndLabelsFollowEachActivation) {
  // The 0741 shows two relays, the 0714 five with relay 4 as "Öffner", and the 0767 all eight,
  // checked here with the English texts.
  SetType("0741");
  ASSERT_TRUE(Open([](TDig_aus* d) {
    EXPECT_FALSE(d->ComboBox2->isHidden());
    EXPECT_TRUE(d->ComboBox3->isHidden());
    EXPECT_TRUE(d->Label3->isHidden());
  }));
  SetType("0714");
  ASSERT_TRUE(Open([](TDig_aus* d) {
    for (int k = 0; k < 5; ++k) {
      EXPECT_FALSE(d->Labels[k]->isHidden()) << k;
      EXPECT_FALSE(d->Functions[k]->isHidden()) << k;
      EXPECT_FALSE(d->States[k]->isHidden()) << k;
    }
    EXPECT_EQ(d->Label4->text(), QStringLiteral("Relais 4:Öffner"));
    EXPECT_TRUE(d->Label6->isHidden());
  }));
  SetType("0767");
  Form1->Language = 1;
  ASSERT_TRUE(Open([](TDig_aus* d) {
    for (int k = 0; k < 8; ++k) EXPECT_FALSE(d->Functions[k]->isHidden()) << k;
    EXPECT_EQ(d->Label6->text(), QStringLiteral("relays 6"));
    EXPECT_EQ(d->Caption(), QStringLiteral("relays outputs"));
    EXPECT_EQ(d->Button3->text(), QStringLiteral("all off"));
    EXPECT_EQ(d->ComboBox2->currentText(), QStringLiteral("feedback power stage off"));
    EXPECT_EQ(d->ComboBox12->currentText(), QStringLiteral("released"));
  }));
}

}  // namespace

}  // namespace dig_aus_test
}  // namespace
