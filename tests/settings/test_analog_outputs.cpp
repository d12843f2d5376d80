// The analog outputs dialog.
#include "settings/an_aus.h"

#include "settings_fixture.h"

namespace {
namespace analog_outputs_test {

namespace {

// Fixture for the analog outputs dialog: one signal word per output, and eight scale words, with
// ComboBox(k+1) showing scale word k.
class AnAusgTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    ParamImage = FilledImage();
    auto& b = ParamImage.General.AnalogOutputs;
    // Signal 12 is shown by the "deaktiviert" radio, which sits at index 8 of its output's radios.
    const std::uint16_t signal[4] = {0, 5, 12, 7};
    const std::uint16_t scale[8] = {2, 1, 0, 2, 1, 2, 1, 0};  // signal 3 has one scaling only
    std::copy(std::begin(signal), std::end(signal), std::begin(b.AnOutSignal));
    std::copy(std::begin(scale), std::end(scale), std::begin(b.AnOutScale));
    kavex::MakeGeneralBlockSums(ParamImage);
    DataPresent = 1;
    // Four outputs are shown for the 0736.
    SetType("0736");
  }
  // The dialog is opened by the main window's Passoverbtn4.
  bool Open(const std::function<void(TAn_ausg*)>& user) { return OpenDialog(Formstart->Passoverbtn4, An_ausg, user); }
};

TEST_F(AnAusgTest, ShowsSignalsAndScalingsAndStoresTheEdits) {
  const TParameterImage before = ParamImage;
  ASSERT_TRUE(Open([](TAn_ausg* d) {
    EXPECT_EQ(d->Caption(), QStringLiteral("Analoge Ausgänge"));
    EXPECT_TRUE(d->Outputs[0][0]->isChecked());
    EXPECT_TRUE(d->Outputs[1][5]->isChecked());
    EXPECT_TRUE(d->Outputs[2][8]->isChecked());  // 12: "deaktiviert"
    EXPECT_TRUE(d->Outputs[3][7]->isChecked());
    // Outputs[3][7] is the widget named An_aus4_8, since the names count from 1.
    EXPECT_EQ(d->findChild<QRadioButton*>("An_aus4_8"), d->Outputs[3][7]);
    EXPECT_EQ(d->ComboBox1->currentText(), QStringLiteral("0V-10V = Min -Max."));
    EXPECT_EQ(d->ComboBox4->currentIndex(), -1);  // 2 is no scaling of the load
    EXPECT_EQ(d->ComboBox7->currentText(), QStringLiteral("1V = 100V"));
    // Four outputs; the fourth shows its signal but cannot be changed.
    EXPECT_FALSE(d->Panel4->isHidden());
    EXPECT_FALSE(d->findChild<QRadioButton*>("An_aus4_1")->isEnabled());
    // The fourth output's radios are disabled, so the click leaves signal 7 checked.
    Click(d->Outputs[3][0]);
    EXPECT_TRUE(d->Outputs[3][7]->isChecked());
    Click(d->Outputs[0][3]);  // output 1: load
    Pick(d->ComboBox6, 0);
    Click(d->Button1);
  }));
  EXPECT_TRUE(NoticeShown());
  const auto& b = ParamImage.General.AnalogOutputs;
  // Output 1 stores signal 3, the radio that was clicked. Output 2 was not touched and keeps 5.
  EXPECT_EQ(b.AnOutSignal[0], 3);
  EXPECT_EQ(b.AnOutSignal[1], 5);
  EXPECT_EQ(b.AnOutSignal[2], 12);  // shown as "deaktiviert", left so: kept
  EXPECT_EQ(b.AnOutSignal[3], 7);
  EXPECT_EQ(b.AnOutScale[3], 2);  // no selection: kept as read
  // The pick of entry 0 in ComboBox6 is stored in scale word 5.
  EXPECT_EQ(b.AnOutScale[5], 0);
  EXPECT_EQ(std::memcmp(b.Reserved, before.General.AnalogOutputs.Reserved, sizeof b.Reserved), 0);
  EXPECT_TRUE(OnlyBlocksChanged(before, {263}));
}

TEST_F(AnAusgTest, OutputsShownByType) {
  struct Case {
    const char* type;
    int outputs;
  } cases[] = {{"0873", 2}, {"0875", 2}, {"0918", 3}, {"0956", 3}, {"0743", 1}, {"0871", 1}, {"0745", 4}, {"087t", 4}};
  for (const auto& c : cases) {
    SetType(c.type);
    ASSERT_TRUE(Open([&](TAn_ausg* d) {
      // For each of the four outputs, the panel, the first radio and Labels[12+o] are shown only
      // for o below the type's count. Label11 is shown on every type.
      for (int o = 0; o < 4; ++o) {
        const bool shown = o < c.outputs;
        EXPECT_EQ(!d->Panels[o]->isHidden(), shown) << c.type << " output " << o + 1;
        EXPECT_EQ(!d->Outputs[o][0]->isHidden(), shown) << c.type << " output " << o + 1;
        EXPECT_EQ(!d->Labels[12 + o]->isHidden(), shown) << c.type << " output " << o + 1;
      }
      EXPECT_FALSE(d->Label11->isHidden());
    }));
  }
}

TEST_F(AnAusgTest, HiddenOutputsKeepTheirWords) {
  SetType("0743");
  // The 0743 shows one output. OK must leave signal words 1 to 3 as they were read.
  ASSERT_TRUE(Open([](TAn_ausg* d) { Click(d->Button1); }));
  const auto& b = ParamImage.General.AnalogOutputs;
  EXPECT_EQ(b.AnOutSignal[1], 5);
  EXPECT_EQ(b.AnOutSignal[2], 12);
  EXPECT_EQ(b.AnOutSignal[3], 7);
}

TEST_F(AnAusgTest, EnglishRowTexts) {
  Form1->Language = 1;
  ASSERT_TRUE(Open([](TAn_ausg* d) {
    EXPECT_EQ(d->Caption(), QStringLiteral("Analog Outputs"));
    // The blanks inside the header text are part of the expected string.
    EXPECT_EQ(d->Label1->text(), QStringLiteral("analog value          scaling"));
    EXPECT_EQ(d->Label8->text(), QStringLiteral("bus voltage"));
    EXPECT_EQ(d->Label10->text(), QStringLiteral("deactivated"));
    EXPECT_EQ(d->ComboBox1->currentText(), QStringLiteral("0V-10V = Min -Max."));
  }));
}

}  // namespace

}  // namespace analog_outputs_test
}  // namespace
