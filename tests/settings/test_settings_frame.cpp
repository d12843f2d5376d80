// What every I/O settings dialog shares: "ESC" asks, Esc closes, OK without
// data stores nothing, and OK on an untouched dialog leaves the image as it was.
#include "settings/an_aus.h"
#include "settings/an_eing_0743.h"
#include "settings/an_eing_0873.h"
#include "settings/an_eing_0918.h"
#include "settings/dig_ausg.h"
#include "settings/dig_ein.h"
#include "settings/verzoeg1.h"

#include "settings/io_fields.h"
#include "settings/io_language.h"
#include "settings_fixture.h"

namespace {
namespace settings_frame_test {

namespace {

// One row per dialog; every test below loops over all rows, so a new I/O dialog is covered by
// adding a row here.
struct DialogCase {
  const char* name;    // objectName of the dialog
  const char* type;    // a converter type it is shown for
  int button;          // main window speed button 1..5
  const char* esc;     // its "ESC" button
  bool escAsks;        // "ESC" asks before closing
  bool escKey;         // the Esc key closes it
  bool okWithoutData;  // OK without data closes it (else it stays open)
};

// The three An_eing rows share main button 3, and the converter type set before opening decides
// which of them appears. Only An_eing_0873 uses "Button2" as its ESC button, closes without asking
// and ignores the Esc key. Only Verzoeg stays open on OK without data.
const DialogCase kDialogs[] = {
    {"Dig_eing", "0875", 1, "Passoverbtn2", true, true, true},
    {"Dig_aus", "0918", 2, "Passoverbtn2", true, true, true},
    {"An_eing_0743", "0743", 3, "Passoverbtn2", true, true, true},
    {"An_eing_0918", "0926", 3, "Passoverbtn2", true, true, true},
    {"An_eing_0873", "0873", 3, "Button2", false, false, true},
    {"An_ausg", "0884", 4, "Passoverbtn2", true, true, true},
    {"Verzoeg", "0714", 5, "Passoverbtn2", true, true, false},
};

class FrameTest : public SettingsTest {
 protected:
  // Each test starts with data present and an image every dialog shows unchanged, so an untouched
  // OK must rewrite exactly the stored bytes.
  void SetUp() override {
    SettingsTest::SetUp();
    ParamImage = ConsistentImage();
    DataPresent = 1;
  }
  // Values every dialog can show as they are.
  static TParameterImage ConsistentImage() {
    // Starts from FilledImage and then overwrites the I/O and delay fields the dialogs show.
    TParameterImage image = FilledImage();
    auto& g = image.General;
    const std::uint16_t inputs[10] = {0x0100, 0x8200, 0, 0x0800, 0x0001, 0x8004, 0x0008, 0x8000, 0x0010, 0x8002};
    // The ten input words are written through DigInWord, one per index 0..9.
    for (int w = 0; w < 10; ++w) kavex::io::DigInWord(g.DigitalInputs, w) = inputs[w];
    g.DigitalInputs.DigInLowActive = 0x0002 | 0x0020 | 0x0080 | 0x0200;
    const std::uint16_t relays[8] = {0, 17, 3, 20, 20, 10, 6, 19};
    std::copy(std::begin(relays), std::end(relays), std::begin(g.DigitalOutputs.RelayFunction));
    g.DigitalOutputs.RelayReleaseMask[0] = 0x0048;
    g.DigitalOutputs.RelayReleaseMask[1] = 0x0002;
    const std::uint16_t sources[4] = {1, 2, 0, 0};
    std::copy(std::begin(sources), std::end(sources), std::begin(g.AnalogInputs.AnInSource));
    g.AnalogInputs.AnInSpeedScale = 2;
    g.AnalogInputs.AnInLoadScale = 0;
    g.AnalogInputs.AnInVarioload = 455;
    const std::uint16_t signal[4] = {0, 4, 8, 6};
    const std::uint16_t scale[8] = {0, 1, 2, 0, 2, 1, 1, 0};
    std::copy(std::begin(signal), std::end(signal), std::begin(g.AnalogOutputs.AnOutSignal));
    std::copy(std::begin(scale), std::end(scale), std::begin(g.AnalogOutputs.AnOutScale));
    g.Delays.DelayOverload = 2560;
    g.Delays.DelayOvertempConv = 300;
    g.Delays.DelayOvertempSpindle = 256;
    g.Delays.DelayRs232 = 5120;
    g.Options.OptionFlags = 0x0105;
    // Recomputed after all field edits, so UntouchedOkLeavesEveryByte can expect
    // FirstBadGeneralBlock to report 0; without it the edited fields would sit under stale sums.
    kavex::MakeGeneralBlockSums(image);
    return image;
  }
  static QWidget* MainButton(int n) {
    QWidget* const buttons[] = {Formstart->Passoverbtn1, Formstart->Passoverbtn2, Formstart->Passoverbtn3,
                                Formstart->Passoverbtn4, Formstart->Passoverbtn5};
    // n is the 1-based button number of DialogCase; it is not range-checked.
    return buttons[n - 1];
  }
  static QWidget* Child(kavex::KavexForm* f, const char* name) {
    auto* w = f->findChild<QWidget*>(QString::fromLatin1(name));
    // A missing child only records a failure; the caller still gets nullptr.
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Opens the dialog of a case and checks that it is the one expected.
  bool Open(const DialogCase& c, const std::function<void(kavex::KavexForm*)>& user) {
    // Must come before pressing the button, since the type selects which dialog the button opens.
    SetType(c.type);
    return OpenWith(MainButton(c.button), [&](kavex::KavexForm* f) {
      // A failed ASSERT here returns from this lambda only, so the user steps are skipped for the
      // wrong dialog.
      ASSERT_EQ(f->objectName(), QLatin1String(c.name));
      user(f);
    });
  }
};

TEST_F(FrameTest, EscButtonAndEscKey) {
  for (const auto& c : kDialogs) {
    SCOPED_TRACE(c.name);
    const TParameterImage before = ParamImage;
    messages.clear();
    // The first confirmation is answered Cancel, which keeps an asking dialog open for the second
    // click.
    messageAnswers = {kavex::IDCANCEL};
    ASSERT_TRUE(Open(c, [&](kavex::KavexForm* f) {
      Click(Child(f, c.esc));
      EXPECT_EQ(f->isVisible(), c.escAsks);  // Cancel keeps it
      // A dialog that does not ask was already closed by the first click, so it gets no second
      // click.
      if (f->isVisible()) Click(Child(f, c.esc));
      EXPECT_FALSE(f->isVisible());
    }));
    if (c.escAsks) {
      // Two questions: one for the cancelled click, one for the click that closed it.
      ASSERT_EQ(messages.size(), 2u);
      for (const auto& m : messages) {
        EXPECT_EQ(m.text, Formstart->MsgReallyCancel);
        EXPECT_EQ(m.caption, Formstart->MsgCaptionAttention);
        EXPECT_EQ(m.flags, 0x31);
      }
    } else {
      EXPECT_TRUE(messages.empty());
    }
    // The Esc-key pass expects no question at all, so the answers list is emptied.
    messages.clear();
    messageAnswers.clear();
    if (c.escKey) {
      ASSERT_TRUE(Open(c, [&](kavex::KavexForm* f) {
        // The key goes to Button1, which has focus inside the dialog.
        QTest::keyClick(Child(f, "Button1"), Qt::Key_Escape);
        EXPECT_FALSE(f->isVisible());
      }));
      EXPECT_TRUE(messages.empty());
    }
    // Compares raw bytes of the whole image, so no field the dialog touched may differ, not even
    // one it would write back with the same meaning.
    EXPECT_EQ(std::memcmp(&before, &ParamImage, sizeof before), 0);
    EXPECT_FALSE(NoticeShown());
  }
}

TEST_F(FrameTest, OkWithoutDataStoresNothing) {
  // Holds for every case in the loop.
  DataPresent = 0;
  ParamImage.General.DigitalInputs.DigInStartStop = 0x0003;  // would be stored as 0
  ParamImage.General.DigitalOutputs.RelayFunction[0] = 77;   // would be stored as 20
  ParamImage.General.AnalogOutputs.AnOutSignal[0] = 12;      // would be stored as 8
  ParamImage.General.AnalogInputs.AnInSource[0] = 9;         // the 0873 would store 0
  // Taken after the seeded values, so the comparison proves that none of them was normalised and
  // stored.
  const TParameterImage before = ParamImage;
  for (const auto& c : kDialogs) {
    SCOPED_TRACE(c.name);
    messages.clear();
    ASSERT_TRUE(Open(c, [&](kavex::KavexForm* f) {
      Click(Child(f, "Button1"));
      // Verzoeg stays open; all other dialogs close.
      EXPECT_EQ(f->isVisible(), !c.okWithoutData);
    }));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(std::memcmp(&before, &ParamImage, sizeof before), 0);
    // The delays dialog raises the notice first, as it always did.
    EXPECT_EQ(NoticeShown(), !c.okWithoutData);
    // The notice panel and Modified are reset so the next case's NoticeShown reflects only that
    // dialog.
    Formstart->Panel8->hide();
    Formstart->Modified = 0;
  }
}

// OK with data present always raises the notice, yet the values written back equal the consistent
// image byte for byte and keep its block sums valid.
TEST_F(FrameTest, UntouchedOkLeavesEveryByte) {
  const TParameterImage before = ParamImage;
  for (const auto& c : kDialogs) {
    SCOPED_TRACE(c.name);
    // Reset before each case, so the notice checked afterwards can only come from this dialog's
    // OK.
    Formstart->Panel8->hide();
    Formstart->Modified = 0;
    ASSERT_TRUE(Open(c, [&](kavex::KavexForm* f) {
      Click(Child(f, "Button1"));
      EXPECT_FALSE(f->isVisible());
    }));
    EXPECT_TRUE(NoticeShown());
    EXPECT_EQ(std::memcmp(&before, &ParamImage, sizeof before), 0);
    EXPECT_EQ(kavex::FirstBadGeneralBlock(ParamImage), 0);
  }
}

// FormActivate is called directly; the dialogs are filled from ParamImage without being shown.
TEST_F(FrameTest, FillsWorkOnHiddenDialogs) {
  // The settings report runs the activations without showing the dialogs.
  SetType("0918");
  // One type, 0918, is set for all six activations, including An_eing_0743.
  Dig_eing->FormActivate();
  Dig_aus->FormActivate();
  An_eing_0743->FormActivate();
  An_eing_0918->FormActivate();
  An_ausg->FormActivate();
  Verzoeg->FormActivate();
  // Filling must not make the dialog visible.
  EXPECT_FALSE(Dig_eing->isVisible());
  // The expected texts and values come from ConsistentImage in the German texts.
  EXPECT_EQ(Dig_eing->ComboBox1->currentText(), QStringLiteral("Digitaleingang 1"));
  EXPECT_EQ(Dig_aus->ComboBox2->currentText(), QStringLiteral("Quittung Endstufe aus"));
  EXPECT_TRUE(An_eing_0743->An1_1->isChecked());
  EXPECT_EQ(An_eing_0743->SpinEdit1->value(), 45);
  EXPECT_EQ(An_eing_0918->ComboBox2_1->currentText(), QStringLiteral("Analog Eingang 2"));
  EXPECT_TRUE(An_ausg->Outputs[1][4]->isChecked());
  EXPECT_EQ(Verzoeg->SpinEdit1->value(), 10);
  EXPECT_EQ(Verzoeg->SpinEdit2->value(), 1);
}

}  // namespace

namespace {

// Language 1 gives the English texts checked below and language 0 the German ones; switching back
// and forth keeps each combo box's selected index.
TEST_F(FrameTest, LanguageTablesReplaceTextsButKeepSelections) {
  SetType("0918");
  Dig_eing->FormActivate();
  Dig_aus->FormActivate();
  An_ausg->FormActivate();
  // Read before the switch, so the comparison shows the selection survived the new item texts.
  const int input = Dig_eing->ComboBox2->currentIndex();
  const int relay = Dig_aus->ComboBox3->currentIndex();
  ApplyIoDialogTexts(1);
  EXPECT_EQ(Dig_eing->Caption(), QStringLiteral("Digital Inputs"));
  EXPECT_EQ(Dig_eing->ComboBox2->currentIndex(), input);
  // The input list still has its 12 entries after the texts are swapped.
  EXPECT_EQ(Dig_eing->ComboBox2->count(), 12);
  EXPECT_EQ(Dig_eing->ComboBox2->currentText(), QStringLiteral("input nr 3"));
  EXPECT_EQ(Dig_eing->ComboBox12->currentText(), QStringLiteral("low active"));
  EXPECT_EQ(Dig_aus->ComboBox3->currentIndex(), relay);
  EXPECT_EQ(Dig_aus->ComboBox3->currentText(), QStringLiteral("overtemp converter"));
  EXPECT_EQ(Dig_aus->ComboBox13->currentText(), QStringLiteral("released"));
  EXPECT_EQ(Dig_aus->Caption(), QStringLiteral("relays outputs"));
  EXPECT_EQ(An_ausg->Label11->text(), QStringLiteral("Output  nr."));
  // An_eing_0743 was not activated in this test, yet its labels change too; Label6 is empty in
  // English and "bestimmt" in German.
  EXPECT_EQ(An_eing_0743->Label6->text(), QString());
  EXPECT_EQ(An_eing_0743->Label4->text(), QStringLiteral("the analog input"));
  EXPECT_EQ(An_eing_0918->Label5->text(), QStringLiteral("reserved"));
  // Switching back to language 0 restores the German texts on the same selections.
  ApplyIoDialogTexts(0);
  EXPECT_EQ(An_eing_0743->Label6->text(), QStringLiteral("bestimmt"));
  EXPECT_EQ(Dig_eing->ComboBox2->currentText(), QStringLiteral("Digitaleingang 3"));
  EXPECT_EQ(Dig_aus->ComboBox3->currentText(), QStringLiteral("Übertemp. Umformer"));
  EXPECT_EQ(Dig_aus->Button3->text(), QStringLiteral("Alle aus"));
}

}  // namespace

}  // namespace settings_frame_test
}  // namespace
