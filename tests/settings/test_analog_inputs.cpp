// The three analog inputs dialogs, each opened by the main window for its
// converter types.
#include <QStyle>
#include <QStyleOptionButton>
#include <array>
#include "settings/an_eing_0743.h"
#include "settings/an_eing_0873.h"
#include "settings/an_eing_0918.h"

#include "settings_fixture.h"

namespace {
namespace analog_inputs_test {

namespace {

// Fixture for the three analog inputs dialogs. Each test starts from FilledImage with fixed
// sources, scales and every option flag set. It then reads what OK stored back out of block 262,
// one word at a time.
class AnalogInputsTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    ParamImage = FilledImage();
    auto& b = ParamImage.General.AnalogInputs;
    // Sources by row: row 1 on input 1, row 2 on input 2, row 3 on none (0), and row 4 on input 3.
    // The dialogs show these as checked radios or as list entries.
    b.AnInSource[0] = 1;
    b.AnInSource[1] = 2;
    b.AnInSource[2] = 0;
    b.AnInSource[3] = 3;
    b.AnInSpeedScale = 1;
    b.AnInLoadScale = 0;
    // The Variolast reference is held in tenths of a percent. The 0743 dialog shows 255 as 25,
    // dropping the 5 tenths.
    b.AnInVarioload = 255;
    // With all bits set, a test can see that OK clears bit 2 alone, which gives 0xFFFB.
    ParamImage.General.Options.OptionFlags = 0xFFFF;
    // Runs after the word edits above, so the sums are made from the final words.
    kavex::MakeGeneralBlockSums(ParamImage);
    DataPresent = 1;
  }
  template <class Form>
  bool Open(Form* form, const std::function<void(Form*)>& user) {
    // Every variant is opened by the same main window button. Which form appears depends only on
    // the type set beforehand.
    return OpenDialog(Formstart->Passoverbtn3, form, user);
  }
  static std::uint16_t Word(int w) {
    // Copies bytes 2*w and 2*w+1 of block 262 in host byte order. memcpy avoids an unaligned
    // uint16 read. Example: Word(14) reads bytes 28 and 29.
    std::uint16_t v;
    std::memcpy(&v, kavex::ImageBlock(ParamImage, 262).data() + 2 * w, 2);
    return v;
  }
};

TEST_F(AnalogInputsTest, TheMainWindowOpensTheDialogOfTheType) {
  // Each type names the form it must open. nullptr means the button must open no dialog for that
  // type.
  struct Case {
    const char* type;
    const char* form;
  } cases[] = {{"0714", "An_eing_0743"}, {"0745", "An_eing_0743"}, {"0871", "An_eing_0743"},
               {"0918", "An_eing_0918"}, {"0956", "An_eing_0918"}, {"0873", "An_eing_0873"},
               {"0736", "An_eing_0873"}, {"0767", nullptr},        {"087t", nullptr}};
  for (const auto& c : cases) {
    SetType(c.type);
    // Cleared for each case, so modals.back() can only be the dialog this type opened and not one
    // left over from an earlier case.
    modals.clear();
    const bool opened = OpenWith(Formstart->Passoverbtn3, nullptr);
    EXPECT_EQ(opened, c.form != nullptr) << c.type;
    if (opened && c.form) {
      EXPECT_EQ(modals.back().form, QLatin1String(c.form)) << c.type;
    }
  }
}

TEST_F(AnalogInputsTest, SmallTypesChooseInputOrPotentiometer) {
  SetType("0743");
  ASSERT_TRUE(Open<TAn_eing_0743>(An_eing_0743, [](TAn_eing_0743* d) {
    EXPECT_TRUE(d->An1_1->isChecked());
    EXPECT_EQ(d->ComboBox5->currentText(), QStringLiteral("1V/  1.000 UPM"));
    EXPECT_EQ(d->SpinEdit1->value(), 25);
    EXPECT_TRUE(d->Panel3->isHidden());
    EXPECT_TRUE(d->An2_2->isChecked());  // hidden group
    EXPECT_EQ(d->Label7->text(), QStringLiteral("Bei Start durch dig. Eingang wird die Drehzahlvorgabe durch den "));
    // Row 1 moves to input 2 and the speed scale to its third entry, so Word(0) and Word(7) below
    // both read 2.
    Click(d->An2_1);
    Pick(d->ComboBox5, 2);
    Click(d->Button1);
  }));
  EXPECT_EQ(Word(0), 2);
  EXPECT_EQ(Word(1), 2);
  EXPECT_EQ(Word(7), 2);
  EXPECT_EQ(Word(14), 255);  // Variolast untouched: its tenths stay
  EXPECT_EQ(ParamImage.General.Options.OptionFlags, 0xFFFF);
  EXPECT_TRUE(NoticeShown());

  ASSERT_TRUE(Open<TAn_eing_0743>(An_eing_0743, [](TAn_eing_0743* d) {
    d->SpinEdit1->setFocus();
    // One step up from the shown 25 gives 26, which is stored as 260 tenths. Once the value is
    // edited, the extra 5 tenths of 255 are lost.
    QTest::keyClick(d->SpinEdit1, Qt::Key_Up);
    EXPECT_EQ(d->SpinEdit1->value(), 26);
    Click(d->Button1);
  }));
  EXPECT_EQ(Word(14), 260);

  // Typed: 85 %; 850 % becomes the greatest, 100 %.
  for (const auto& [text, word] : {std::pair{"85", 850}, std::pair{"850", 1000}}) {
    ASSERT_TRUE(Open<TAn_eing_0743>(An_eing_0743, [text](TAn_eing_0743* d) {
      Click(d->SpinEdit1);
      // Ctrl+A selects the shown value, so the typed text replaces it instead of being added to
      // it.
      QTest::keyClick(d->SpinEdit1, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(d->SpinEdit1, QLatin1String(text));
      Click(d->Button1);
    }));
    // 85 is stored as 850 tenths. 850 lies above the spin box's greatest value and arrives as
    // 1000.
    EXPECT_EQ(Word(14), word) << text;
  }
}

TEST_F(AnalogInputsTest, SmallTypesKeepASourceTheyCannotName) {
  SetType("0741");
  // Source 7 and speed scale 9 have no radio or list entry here. The first row shows "none" and
  // the scale list shows no selection, yet OK must keep both words.
  ParamImage.General.AnalogInputs.AnInSource[0] = 7;
  ParamImage.General.AnalogInputs.AnInSource[1] = 0;
  ParamImage.General.AnalogInputs.AnInSpeedScale = 9;
  const TParameterImage before = ParamImage;
  ASSERT_TRUE(Open<TAn_eing_0743>(An_eing_0743, [](TAn_eing_0743* d) {
    EXPECT_TRUE(d->RadioButton1_0->isChecked());
    EXPECT_FALSE(d->An1_1->isChecked());
    EXPECT_FALSE(d->An2_1->isChecked());
    EXPECT_TRUE(d->RadioButton2_0->isChecked());
    EXPECT_EQ(d->ComboBox5->currentIndex(), -1);
    Click(d->Button1);
  }));
  EXPECT_TRUE(OnlyBlocksChanged(before, {}));  // bit 2 already set for source 7
  // Source 0 with the option bit set: OK leaves the source, and clears the
  // bit, as no analog source gives the set speed.
  ParamImage.General.AnalogInputs.AnInSource[0] = 0;
  ASSERT_TRUE(Open<TAn_eing_0743>(An_eing_0743, [](TAn_eing_0743* d) { Click(d->Button1); }));
  EXPECT_EQ(Word(0), 0);
  // 0xFFFF with bit 2 (value 4) cleared gives 0xFFFB.
  EXPECT_EQ(ParamImage.General.Options.OptionFlags, 0xFFFB);
}

TEST_F(AnalogInputsTest, ListsOfThe0918) {
  SetType("0918");
  // Row 2 without a source, so its list opens on "disabled".
  ParamImage.General.AnalogInputs.AnInSource[1] = 0;
  ASSERT_TRUE(Open<TAn_eing_0918>(An_eing_0918, [](TAn_eing_0918* d) {
    EXPECT_EQ(d->ComboBox1_1->currentText(), QStringLiteral("Analog Eingang 1"));
    EXPECT_EQ(d->ComboBox2_1->currentText(), QStringLiteral("disabled"));
    EXPECT_EQ(d->ComboBox4_1->currentText(), QStringLiteral("Analog Eingang 3"));
    EXPECT_EQ(d->ComboBox1->currentText(), QStringLiteral("1V/  1.000 UPM"));
    EXPECT_EQ(d->ComboBox2->currentText(), QStringLiteral("1V/10%"));
    // The 0918 shows no list for row 3, and no label for it either.
    EXPECT_TRUE(d->ComboBox3_1->isHidden());
    EXPECT_TRUE(d->Label5->isHidden());
    Pick(d->ComboBox1_1, 3);  // set speed: disabled
    // Index 1 names input 2, so Word(1) goes from 0 back to 2. Index 0 would have stored input 1.
    Pick(d->ComboBox2_1, 1);
    Click(d->Button1);
  }));
  EXPECT_EQ(Word(0), 0);
  EXPECT_EQ(Word(1), 2);
  EXPECT_EQ(Word(2), 0);
  // Rows 3 and 4 and the Variolast word keep what they held. Only the set speed row and the edited
  // row change.
  EXPECT_EQ(Word(3), 3);
  EXPECT_EQ(Word(7), 1);
  EXPECT_EQ(Word(8), 0);
  EXPECT_EQ(Word(14), 255);
  EXPECT_EQ(ParamImage.General.Options.OptionFlags, 0xFFFB);  // only bit 2 cleared
}

TEST_F(AnalogInputsTest, The0918ListsFollowTheType) {
  SetType("0873");  // the report runs this dialog for the 0873
  // FormActivate is called without opening the dialog, so the lists are filled for the 0873. Entry
  // 2 of each list is then "-".
  An_eing_0918->FormActivate();
  for (auto* l :
       {An_eing_0918->ComboBox1_1, An_eing_0918->ComboBox2_1, An_eing_0918->ComboBox3_1, An_eing_0918->ComboBox4_1})
    EXPECT_EQ(l->itemText(2), QStringLiteral("-"));
  SetType("0948");
  // Scale values with no entry in the 0948 lists: both lists show no selection, and OK must store
  // nothing.
  ParamImage.General.AnalogInputs.AnInSpeedScale = 5;
  ParamImage.General.AnalogInputs.AnInLoadScale = 1;
  const TParameterImage before = ParamImage;
  ASSERT_TRUE(Open<TAn_eing_0918>(An_eing_0918, [](TAn_eing_0918* d) {
    EXPECT_EQ(d->ComboBox4_1->currentText(), QStringLiteral("Analog Eingang 3"));
    EXPECT_EQ(d->ComboBox1->currentIndex(), -1);
    EXPECT_EQ(d->ComboBox2->currentIndex(), -1);
    Click(d->Button1);
  }));
  EXPECT_TRUE(OnlyBlocksChanged(before, {}));
}

TEST_F(AnalogInputsTest, RadioRowsOfThe0873) {
  SetType("0875");
  Form1->Language = 1;
  // Row 3 gets source 8, for which the 0873 has no radio.
  ParamImage.General.AnalogInputs.AnInSource[2] = 8;
  ASSERT_TRUE(Open<TAn_eing_0873>(An_eing_0873, [](TAn_eing_0873* d) {
    EXPECT_EQ(d->Caption(), QStringLiteral("Analog Inputs"));
    EXPECT_EQ(d->Label4->text(), QStringLiteral("Ref.Varioload in%"));
    EXPECT_EQ(d->Label6->text(), QStringLiteral("0 from  Analog Input Nr."));
    // Radio names read An<input>_<row>, and RadioButton<row>_0 is "none". An3_4 is row 4 on input
    // 3: checked, yet hidden and disabled on this type.
    EXPECT_TRUE(d->An1_1->isChecked());
    EXPECT_TRUE(d->An2_2->isChecked());
    EXPECT_TRUE(d->RadioButton3_0->isChecked());
    EXPECT_TRUE(d->An3_4->isChecked());
    EXPECT_TRUE(d->An3_4->isHidden());
    EXPECT_FALSE(d->An3_4->isEnabled());
    EXPECT_FALSE(d->Label5->isEnabled());
    // Row 1 goes to none, row 2 to input 1, and the speed scale to its first entry. Words 0, 1 and
    // 7 then read 0, 1 and 0. With no analog source for the set speed, bit 2 of the flags is
    // cleared.
    Click(d->RadioButton1_0);
    Click(d->An1_2);
    Pick(d->ComboBox1, 0);
    Click(d->Button1);
  }));
  EXPECT_EQ(Word(0), 0);
  EXPECT_EQ(Word(1), 1);
  EXPECT_EQ(Word(2), 8);  // no button for 8: shown as "none", kept
  EXPECT_EQ(Word(3), 3);
  EXPECT_EQ(Word(7), 0);
  EXPECT_EQ(ParamImage.General.Options.OptionFlags, 0xFFFB);
  EXPECT_TRUE(NoticeShown());
}

// The numbers of the heads stand over their radio columns: the "0" of
// "0 von  Analog Eingang Nr." over "none", the "1" and "2" of the second head
// line over inputs 1 and 2, in both languages.
TEST_F(AnalogInputsTest, ColumnNumbersOfThe0873StandOverTheirRadios) {
  SetType("0873");
  for (int language : {0, 1}) {
    // Tags any failure with the language it occurred in.
    SCOPED_TRACE(language);
    Form1->Language = language;
    ASSERT_TRUE(Open<TAn_eing_0873>(An_eing_0873, [](TAn_eing_0873* d) {
      // The horizontal centre of a digit of a head, in the dialog's coordinates.
      const auto digitCentre = [d](QLabel* head, QChar digit) {
        // The centre is the left of the contents rectangle, plus the width of the text before the
        // digit, plus half the digit's own width. Then it is mapped into dialog coordinates, so
        // labels and radios can be compared.
        const QFontMetrics fm(head->font());
        const QString text = head->text();
        const qsizetype at = text.indexOf(digit);
        EXPECT_GE(at, 0) << text.toStdString();
        const int x =
            head->contentsRect().left() + fm.horizontalAdvance(text.left(at)) + fm.horizontalAdvance(digit) / 2;
        return head->mapTo(d, QPoint(x, 0)).x();
      };
      // The span of a radio button's round indicator, in the dialog's coordinates.
      const auto indicator = [d](QRadioButton* b) {
        QStyleOptionButton option;
        option.initFrom(b);
        // The widget's own style is asked for the indicator rectangle, so the check follows
        // whichever style draws the radios.
        const QRect r = b->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, b);
        return QRect(b->mapTo(d, r.topLeft()), r.size());
      };
      const struct {
        QLabel* head;
        char digit;
        std::array<QRadioButton*, 4> column;
      } columns[] = {
          {d->Label6, '0', {d->RadioButton1_0, d->RadioButton2_0, d->RadioButton3_0, d->RadioButton4_0}},
          {d->Label7, '1', {d->An1_1, d->An1_2, d->An1_3, d->An1_4}},
          {d->Label7, '2', {d->An2_1, d->An2_2, d->An2_3, d->An2_4}},
      };
      // The digit's centre must fall within the left..right span of every indicator in its column,
      // for all four rows.
      for (const auto& c : columns) {
        const int x = digitCentre(c.head, QLatin1Char(c.digit));
        for (QRadioButton* b : c.column) {
          const QRect r = indicator(b);
          EXPECT_GE(x, r.left()) << c.digit << " " << b->objectName().toStdString();
          EXPECT_LE(x, r.right()) << c.digit << " " << b->objectName().toStdString();
        }
      }
      // The two head lines do not overlap.
      EXPECT_LE(d->Label6->geometry().bottom(), d->Label7->geometry().top());
    }));
  }
  Form1->Language = 0;
}

TEST_F(AnalogInputsTest, The0873DialogIgnoresTheEscKeyAndItsEscButtonClosesAtOnce) {
  SetType("0884");
  const TParameterImage before = ParamImage;
  ASSERT_TRUE(Open<TAn_eing_0873>(An_eing_0873, [](TAn_eing_0873* d) {
    Click(d->An2_1);
    // Esc is sent to the focused-by-event combo box. The dialog must stay visible afterwards.
    QTest::keyClick(d->ComboBox1, Qt::Key_Escape);
    EXPECT_TRUE(d->isVisible());
    // Button2 closes the dialog at once. No message appears, and the image stays byte for byte as
    // before despite the radio click.
    Click(d->Button2);
    EXPECT_FALSE(d->isVisible());
  }));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(std::memcmp(&before, &ParamImage, sizeof before), 0);
  EXPECT_FALSE(NoticeShown());
}

}  // namespace

}  // namespace analog_inputs_test
}  // namespace
