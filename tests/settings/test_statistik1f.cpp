// The error history dialog: the grid of lights, times, spindles and
// counters from the image, and clearing the history.
#include <QLabel>
#include <QLineEdit>

#include "common/fixedtext.h"
#include "dialog_fixture.h"
#include "platform/light.h"
#include "settings/statistik1f.h"

namespace {
namespace statistik1f_test {

namespace {

// Sample image whose history and counters make each mapping of the dialog visible: rows 0, 1, 2
// and 15 carry different bit patterns, rows 3 and 4 carry times and spindles, and the blocks set
// at the end must pass through the dialog unchanged.
TParameterImage ErrorSample() {
  TParameterImage image = ImageWithMagic();
  auto& h = image.ErrorHistory();
  // Bits 0 and 14 give Lamps(0) "1000000000010", so bit 14 lights column 11.
  h.ErrorBits[0] = 0x4001;   // overload and earth fault
  // Bit 15 adds column 12, giving "1000000000011".
  h.ErrorBits[1] = 0xC001;   // overload, earth fault, encoder
  h.ErrorBits[2] = 0x3800;   // bits 11..13 only: no class
  // Bits 0..10 light the first eleven columns, giving "1111111111100".
  h.ErrorBits[15] = 0x07FF;  // classes 0..10
  // Row 3 shows "2:30", and spindle 0 shows as "1" because the dialog adds one.
  h.Hours[3] = 2;
  h.Minutes[3] = 30;
  h.Spindle[3] = 0;
  // Minutes above 59 are shown as stored ("1234:75"), and spindle 15 shows as "16".
  h.Hours[4] = 1234;
  h.Minutes[4] = 75;
  h.Spindle[4] = 15;
  // Word w holds 100 + w, so each label's text tells which word it reads; word 14 is then set
  // apart to 7.
  for (int w = 0; w < 16; ++w) image.ErrorCount()[w] = static_cast<std::uint16_t>(100 + w);
  image.ErrorCount()[14] = 7;
  // Around the history: blocks that must not change.
  kavex::SetFixedText(image.General.DeviceText, QStringLiteral("Device"));
  image.ConverterHours().Counter[0] = {11, 22};
  image.SerialNo() = 4711;
  return image;
}

// Dialog tests over ErrorSample; the helpers read the grid back as text using the dialog's index
// layout: 13 lamps per row, and two edits per row, time before spindle.
class ErrorDialogTest : public SampleImageTest<ErrorSample> {
 protected:
  static QString Lamps(int row) {
    QString s;
    // Lamp (row, c) sits at index 13 * row + c, so row 15, column 12 is index 207, the last of
    // 208.
    for (int c = 0; c < 13; ++c) s += statistikf->ErrorLeds[std::size_t(13 * row + c)]->Lit() ? '1' : '0';
    return s;
  }
  // Edits alternate time and spindle, so row r's time is at 2r and its spindle at 2r + 1.
  static QString Time(int row) { return statistikf->ErrorTimeEdits[std::size_t(2 * row)]->text(); }
  static QString Spindle(int row) { return statistikf->ErrorTimeEdits[std::size_t(2 * row + 1)]->text(); }
  static QString Count(int c) { return statistikf->ErrorCountLabels[std::size_t(c)]->text(); }

  // Opens the dialog through the start window's Passoverbtn7 and runs `user` while it is shown;
  // the tests expect false once `user` has left the dialog.
  bool Open(const std::function<void()>& user) { return OpenBy(Formstart->Passoverbtn7, statistikf, user); }
};

TEST_F(ErrorDialogTest, BuildsTheGridOnItsBackgroundPanel) {
  // 16 rows of two edits, 16 rows of 13 lamps, and one counter per lamp column.
  ASSERT_EQ(statistikf->ErrorTimeEdits.size(), 32u);
  ASSERT_EQ(statistikf->ErrorLeds.size(), 208u);
  ASSERT_EQ(statistikf->ErrorCountLabels.size(), 13u);
  // Lists, names and places agree; the grid stands `shift` right of its
  // design places, so the row labels have room for "Aktueller Fehler:".
  constexpr int shift = 24;
  // Index 6 is row 3's time edit (2 * 3) and index 7 its spindle edit.
  EXPECT_EQ(statistikf->ErrorTimeEdits[6]->objectName(), "ErrorTime_3");
  EXPECT_EQ(statistikf->ErrorTimeEdits[7]->objectName(), "ErrorSpindle_3");
  // Rows lie 24 pixels apart: row 3 is 72 below row 0.
  EXPECT_EQ(statistikf->ErrorTimeEdits[6]->geometry(), QRect(545 + shift, 237 + 72, 73, 21));
  EXPECT_EQ(statistikf->ErrorTimeEdits[7]->geometry(), QRect(652 + shift, 237 + 72, 38, 21));
  EXPECT_EQ(statistikf->ErrorLeds[13 * 2 + 11]->objectName(), "ErrorLed_2_11");
  // Lamps are 35 pixels apart across and 24 down: lamp (2, 11) lies 385 right of and 48 below lamp
  // (0, 0).
  EXPECT_EQ(statistikf->ErrorLeds[13 * 2 + 11]->geometry(), QRect(97 + shift + 35 * 11, 240 + 48, 20, 20));
  EXPECT_EQ(statistikf->ErrorCountLabels[12]->objectName(), "ErrorCount_12");
  EXPECT_EQ(statistikf->ErrorCountLabels[12]->geometry(), QRect(87 + shift + 35 * 12, 624, 35, 15));
  // The last edit, the last lamp and the first counter all hang on Panel2.
  for (QWidget* w :
       {static_cast<QWidget*>(statistikf->ErrorTimeEdits[31]), static_cast<QWidget*>(statistikf->ErrorLeds[207]),
        static_cast<QWidget*>(statistikf->ErrorCountLabels[0])})
    EXPECT_EQ(w->parentWidget(), statistikf->Panel2);
  EXPECT_EQ(statistikf->findChild<QWidget*>(QStringLiteral("ErrorLed_15_12")), statistikf->ErrorLeds[207]);
  // Both template lights stay hidden and only lend their colours: red for a lit lamp, an invalid
  // colour for a dark one.
  EXPECT_TRUE(statistikf->LMDLight1->isHidden());
  EXPECT_TRUE(statistikf->LMDLight2->isHidden());
  EXPECT_EQ(statistikf->LMDLight1->LightColor(), QColor(Qt::red));
  EXPECT_FALSE(statistikf->LMDLight2->LightColor().isValid());
}

TEST_F(ErrorDialogTest, LightsTimesSpindlesAndCountersFromTheImage) {
  const bool open = Open([&] {
    // Whole rows: column 11 comes from bit 14, column 12 from bit 15, and bits 11..13 light
    // nothing.
    EXPECT_EQ(Lamps(0), "1000000000010");
    EXPECT_EQ(Lamps(1), "1000000000011");
    EXPECT_EQ(Lamps(2), "0000000000000");
    EXPECT_EQ(Lamps(15), "1111111111100");
    // A lit lamp takes the red template's colour, a dark one the colourless one.
    EXPECT_EQ(statistikf->ErrorLeds[0]->LightColor(), QColor(Qt::red));
    EXPECT_TRUE(statistikf->ErrorLeds[0]->Active());
    EXPECT_FALSE(statistikf->ErrorLeds[1]->LightColor().isValid());
    EXPECT_FALSE(statistikf->ErrorLeds[1]->Active());
    EXPECT_EQ(Time(3), "2:30");
    EXPECT_EQ(Spindle(3), "1");
    EXPECT_EQ(Time(4), "1234:75");
    EXPECT_EQ(Spindle(4), "16");
    // An all-zero row shows both fields zero-padded, unlike the "2:30" of row 3.
    EXPECT_EQ(Time(0), "00:00");
    // Classes 0..10 count in words 0..10, earth fault in word 14, encoder in 15.
    EXPECT_EQ(Count(0), "100");
    EXPECT_EQ(Count(10), "110");
    EXPECT_EQ(Count(11), "7");
    EXPECT_EQ(Count(12), "115");
    // The counter's tooltip repeats its count.
    EXPECT_EQ(statistikf->ErrorCountLabels[11]->toolTip(), "7");
    // Esc on any child closes the dialog with no message.
    QTest::keyClick(statistikf->ErrorTimeEdits[0], Qt::Key_Escape);
  });
  EXPECT_FALSE(open);
  EXPECT_TRUE(messages.empty());
  // Only looking at the history leaves the image as it was.
  EXPECT_TRUE(ImageIs(Sample()));
}

TEST_F(ErrorDialogTest, AnImageNeverFilledShowsNoErrors) {
  // A zero image with DataPresent 0; spindles still show 1 and times "00:00".
  ParamImage = TParameterImage{};
  DataPresent = 0;
  Open([&] {
    for (int row = 0; row < 16; ++row) {
      EXPECT_EQ(Lamps(row), "0000000000000");
      EXPECT_EQ(Time(row), "00:00");
      EXPECT_EQ(Spindle(row), "1");
    }
    for (int c = 0; c < 13; ++c) EXPECT_EQ(Count(c), "0");
  });
}

// Clearing empties the four history arrays and all 16 counters at once and
// shows the main window's notice; "ESC" then tells so, the Esc key does not.
TEST_F(ErrorDialogTest, ClearThenLeave) {
  // A way of leaving after a clear: the language, whether the Esc key is used instead of the ESC
  // button, and the expected notice.
  struct Case {
    const char* name;
    bool english;
    bool byKey;
    const char* notice;  // nullptr: none
  };
  const Case cases[] = {
      {"ESC button, German", false, false, "Die Fehlerliste wurde zurückgesetzt !"},
      {"ESC button, English", true, false, "The error list was cleared !!"},
      {"Esc key", false, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the sample with the notice hidden and no messages, so an earlier
    // case's clear cannot carry over.
    ParamImage = Sample();
    Formstart->Panel8->hide();
    messages.clear();
    if (c.english) Formstart->Setlanguage_Englisch();
    else Formstart->Setlanguage_Deutsch();
    const bool open = Open([&] {
      // Panel4 clears at once: ErrorsReset becomes 1, the main window's Panel8 shows, and the grid
      // reads zeros while the dialog is still open.
      Click(statistikf->Panel4);
      EXPECT_EQ(statistikf->ErrorsReset, 1);
      EXPECT_FALSE(Formstart->Panel8->isHidden());
      for (int row = 0; row < 16; ++row) {
        EXPECT_EQ(Lamps(row), "0000000000000");
        EXPECT_EQ(Time(row), "00:00");
        EXPECT_EQ(Spindle(row), "1");
      }
      for (int col = 0; col < 13; ++col) EXPECT_EQ(Count(col), "0");
      EXPECT_TRUE(messages.empty());  // no question before clearing
      if (c.byKey) QTest::keyClick(statistikf->ErrorTimeEdits[5], Qt::Key_Escape);
      else Click(statistikf->Passoverbtn2);
    });
    EXPECT_FALSE(open);
    // Only the ESC button after a clear gives the notice, in the chosen language, with the
    // attention caption and flags 0x30.
    if (c.notice) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].text, QString::fromUtf8(c.notice));
      EXPECT_EQ(messages[0].caption, Formstart->MsgCaptionAttention);
      EXPECT_EQ(messages[0].flags, 0x30);
    } else {
      EXPECT_TRUE(messages.empty());
    }
    TParameterImage expected = Sample();
    // Expected: history back to its default, every counter word zero, and device text, converter
    // hours and serial number as in the sample.
    expected.ErrorHistory() = TErrorHistory{};
    for (auto& w : expected.ErrorCount()) w = 0;  // words 11..13 too
    EXPECT_EQ(FirstDifference(expected), -1);
    EXPECT_FALSE(Formstart->Panel8->isHidden());
    // A clear marks the image modified.
    EXPECT_EQ(Formstart->Modified, 1);
  }
}

TEST_F(ErrorDialogTest, EscWithoutClearingTellsNothingAlsoAfterAnEarlierClear) {
  // The first opening clears and leaves by the Esc key, which gives no notice.
  Open([&] {
    Click(statistikf->Panel4);
    QTest::keyClick(statistikf->Panel4, Qt::Key_Escape);
  });
  messages.clear();
  const bool open = Open([&] {
    // A new opening starts with ErrorsReset at 0 again, so the ESC button has nothing to report.
    EXPECT_EQ(statistikf->ErrorsReset, 0);
    Click(statistikf->Passoverbtn2);
  });
  EXPECT_FALSE(open);
  EXPECT_TRUE(messages.empty());
}

TEST_F(ErrorDialogTest, TextsFollowTheLanguage) {
  // Headers in column order; the English ones keep their padding spaces, and the labels show them
  // as they stand.
  const char* germanHeads[13] = {"Überlast",     "Übertem. Umformer",  "Übertemp. Spindel", "Übertemp Umf. od. Spin.",
                                 "Übersp. aus",  "Untersp. aus",       "Untersp. stop",     "Endstufe abgeschaltet",
                                 "Not Aus",      "ohne Spindel/Kabel", "Timeout RS232",     "Erdschluss",
                                 "Encoder Error"};
  const char* englishHeads[13] = {"overload",     "overtemp convert.",  "overtemp  spindle", "overtemp conv. or spin.",
                                  "overvo. off",  "undervo. off",       "undervo. stop",     "power stage off      ",
                                  "em.stop",      "no spindle/cable  ", "tmeout RS232",      "gnd short.",
                                  "Encoder Error"};
  for (bool english : {false, true}) {
    SCOPED_TRACE(english);
    if (english) Formstart->Setlanguage_Englisch();
    else Formstart->Setlanguage_Deutsch();
    Open([&] {
      EXPECT_EQ(statistikf->Caption(), english ? "Statistics" : "Statistik");
      EXPECT_EQ(statistikf->Label20->text(), english ? "latest error:" : "Aktueller Fehler:");
      EXPECT_EQ(statistikf->Label49->text(),
                english ? "converter hh:mm      spindle nr." : "Umformer hh:mm      Spindel Nr.");
      EXPECT_EQ(statistikf->Panel4->text(), english ? "reset errors" : "Fehler zurücksetzen");
      // The counter caption is the same in both languages.
      EXPECT_EQ(statistikf->Label1->text(), "Error count:");
      EXPECT_EQ(Child<QLabel>(statistikf, QStringLiteral("ErrorRow_15"))->text(), "       -15");
      for (int c = 0; c < 13; ++c) {
        QLabel* head = Child<QLabel>(statistikf, QStringLiteral("ErrorHead_%1").arg(c));
        EXPECT_EQ(head->text(), QString::fromUtf8(english ? englishHeads[c] : germanHeads[c])) << c;
        // Each header sits 35 pixels right of the one before and is moved by the same 24 as the
        // grid.
        EXPECT_EQ(head->x(), 98 + 24 + 35 * c);  // the grid's shift
      }
    });
  }
}

}  // namespace

}  // namespace statistik1f_test
}  // namespace
