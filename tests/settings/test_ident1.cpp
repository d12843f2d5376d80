// The identification dialog: fill from the image, the bytes that OK stores
// with the block sum, and what is refused or cancelled.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <array>

#include "common/fixedtext.h"
#include "dialog_fixture.h"
#include "settings/ident1.h"

namespace {
namespace ident1_test {

namespace {

// Every identification field gets a value that can be recognised. The 24 unused bytes run upward
// from 0xC0, so a store can be seen to carry them. The notes hold a CR LF pair, an empty line and
// a lone CR. The general block sums are made last, after every edit.
TParameterImage IdentSample() {
  TParameterImage image = ImageWithMagic();
  kavex::SetFixedText(image.General.DeviceText, QStringLiteral("Converter 0875"));
  image.SerialNo() = 12345;
  image.ProdDay() = 14;
  image.ProdMonth() = 3;
  image.ProdYear() = 2019;
  for (int i = 0; i < 24; ++i) image.General.Ident.Unused[i] = static_cast<std::uint8_t>(0xC0 + i);
  kavex::SetFixedText(image.General.Notes, QStringLiteral("first\r\n\r\nthird\rline"));
  image.General.Notes[1023] = 'Z';  // never shown
  kavex::MakeGeneralBlockSums(image);
  return image;
}

class IdentDialogTest : public SampleImageTest<IdentSample> {
 protected:
  // Splits at LF only, so the lines can be compared one by one.
  static QStringList MemoLines() { return Identifikation->Memo1->toPlainText().split(QLatin1Char('\n')); }
  // Opens the dialog through the Ident1 menu action and runs user while it is shown. The result
  // tells whether the dialog is still open afterwards: true after a refused OK, false after OK,
  // Esc or a confirmed ESC.
  bool Open(const std::function<void()>& user) { return OpenBy(Formstart->Ident1, Identifikation, user); }
  // Reads all 1,024 note bytes raw, fill spaces and last byte included.
  static QByteArray Notes() { return QByteArray(ParamImage.Notes(), 1024); }
  static QByteArray DeviceText() { return QByteArray(ParamImage.General.DeviceText, 32); }
  // Recomputes the sum over the first 32 bytes of block 259 and compares it with the sum stored
  // there, so a store that leaves the old sum fails.
  static bool Block259SumValid() {
    const auto block = kavex::ImageBlock(ParamImage, 259);
    return kavex::BlockSum(block.first<32>()) == kavex::StoredBlockSum(block.first<32>());
  }
};

TEST_F(IdentDialogTest, ShowsTheImage) {
  const bool open = Open([&] {
    // The 32-byte device text is shown with its fill spaces, not trimmed.
    EXPECT_EQ(Identifikation->Edit1->text(), QStringLiteral("Converter 0875").leftJustified(32));
    EXPECT_EQ(Identifikation->Edit2->text(), "12345");
    EXPECT_EQ(Identifikation->Edit3->text(), "14");
    EXPECT_EQ(Identifikation->Edit4->text(), "3");
    EXPECT_EQ(Identifikation->Edit5->text(), "2019");
    // CR is dropped wherever it stands, each LF starts a line, the fill
    // spaces trail after the last line and the 1,024th byte is not shown.
    const QStringList lines = MemoLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "first");
    EXPECT_EQ(lines[1], "");
    // 1,023 characters shown: 9 before the last line, one CR dropped in it.
    EXPECT_EQ(lines[2], QStringLiteral("thirdline").leftJustified(1023 - 9 - 1));
    EXPECT_TRUE(Identifikation->Button1->isVisible());
    EXPECT_TRUE(Identifikation->Memo1->isVisible());
    // Esc closes the dialog with no question, so the image must stay as sampled.
    QTest::keyClick(Identifikation->Memo1, Qt::Key_Escape);
  });
  EXPECT_FALSE(open);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(ImageIs(Sample()));
}

// A default image with no data present shows an empty type field, 0 in each number field and an
// empty memo.
TEST_F(IdentDialogTest, AnImageNeverFilledShowsEmptyTextsAndZeros) {
  ParamImage = TParameterImage{};
  DataPresent = 0;
  Open([&] {
    EXPECT_EQ(Identifikation->Edit1->text(), "");
    for (QLineEdit* e : {Identifikation->Edit2, Identifikation->Edit3, Identifikation->Edit4, Identifikation->Edit5})
      EXPECT_EQ(e->text(), "0");
    EXPECT_EQ(Identifikation->Memo1->toPlainText(), "");
  });
}

TEST_F(IdentDialogTest, OkStoresNotesDeviceTextAndNumbersWithAValidBlockSum) {
  const bool open = Open([&] {
    // The memo is emptied first, so only the typed lines are stored.
    Click(Identifikation->Button3);  // "Clear all Notizen"
    EXPECT_EQ(Identifikation->Memo1->toPlainText(), "");
    QTest::keyClicks(Identifikation->Memo1, QStringLiteral("abc"));
    QTest::keyClick(Identifikation->Memo1, Qt::Key_Return);
    QTest::keyClicks(Identifikation->Memo1, QStringLiteral("def"));
    Type(Identifikation->Edit1, QStringLiteral("Spindelumformer Ü"));
    Type(Identifikation->Edit2, QStringLiteral("4711"));
    Type(Identifikation->Edit3, QStringLiteral("31"));
    Type(Identifikation->Edit4, QStringLiteral("12"));
    Type(Identifikation->Edit5, QStringLiteral("2008"));
    Click(Identifikation->Button1);
  });
  EXPECT_FALSE(open);
  // OK asks exactly one question before storing, under the safety caption; the flags value is
  // checked as it stands.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, Formstart->MsgReallyTakeValues);
  EXPECT_EQ(messages[0].caption, Formstart->MsgCaptionSafety);
  EXPECT_EQ(messages[0].flags, 0x31);

  // The memo's line break is stored as CR LF: "abc\r\ndef" is 8 bytes, and the other 1,016 are
  // spaces.
  EXPECT_EQ(Notes(), QByteArray("abc\r\ndef") + QByteArray(1024 - 8, ' '));
  // Ü is stored as the single Latin-1 byte 0xDC, so 17 characters take 17 bytes and 15 spaces fill
  // the field.
  EXPECT_EQ(DeviceText(), QByteArray("Spindelumformer \xDC") + QByteArray(32 - 17, ' '));
  EXPECT_EQ(ParamImage.SerialNo(), 4711);
  EXPECT_EQ(ParamImage.ProdDay(), 31);
  EXPECT_EQ(ParamImage.ProdMonth(), 12);
  EXPECT_EQ(ParamImage.ProdYear(), 2008);
  const auto block = kavex::ImageBlock(ParamImage, 259);
  EXPECT_EQ(block[0], 0x67);  // 4711 = 0x1267, little-endian
  EXPECT_EQ(block[1], 0x12);
  EXPECT_EQ(block[4], 0xD8);  // 2008 = 0x07D8
  EXPECT_EQ(block[5], 0x07);
  EXPECT_EQ(block[6], 0xC0);  // the unused bytes are carried
  // Block 259 carries the serial number in bytes 0 and 1, the year in bytes 4 and 5 and the unused
  // bytes from byte 6, and OK must remake its sum.
  EXPECT_TRUE(Block259SumValid());
  // OK sets both the close notice and the modified flag.
  EXPECT_TRUE(noticeAtClose);
  EXPECT_EQ(Formstart->Modified, 1);
  // The main window's summary shows the new values.
  EXPECT_EQ(Formstart->Panel6->text(), "4711");
  EXPECT_EQ(Formstart->Panel4->text(), "31 12 2008");
  EXPECT_EQ(Formstart->Panel3->text().trimmed(), "Spindelumformer Ü");

  // Reopened: the two lines, the fill spaces trailing after the last.
  QStringList lines;
  Open([&] { lines = MemoLines(); });
  // 1,023 characters are shown. "abc\r\n" takes 5 of them, so the last line is "def" padded to
  // 1,018.
  EXPECT_EQ(lines, QStringList({"abc", QStringLiteral("def").leftJustified(1023 - 5)}));
}

TEST_F(IdentDialogTest, TextsAreCutToTheirFields) {
  struct Case {
    QString device;
    QByteArray stored;
  };
  // 31 characters: the field keeps at most 31, and its 32nd byte is a space whether the text is 31
  // long, 40 long, 2 long or empty.
  const QString t31 = QStringLiteral("0123456789012345678901234567890");
  const Case cases[] = {
      {t31, t31.toLatin1() + ' '},
      {t31 + QStringLiteral("ABCDEFGHI"), t31.toLatin1() + ' '},
      {QStringLiteral("ab"), QByteArray("ab") + QByteArray(30, ' ')},
      {QString(), QByteArray(32, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device.toStdString());
    Open([&] {
      Type(Identifikation->Edit1, c.device);
      Click(Identifikation->Button1);
    });
    EXPECT_EQ(DeviceText(), c.stored);
  }
  // Notes longer than 1,023 characters keep their first 1,023; the last byte is a blank.
  Open([&] {
    // Set directly rather than typed; of the 1,100 characters, only the first 1,023 are stored.
    Identifikation->Memo1->setPlainText(QString(1100, QLatin1Char('x')));
    Click(Identifikation->Button1);
  });
  EXPECT_EQ(Notes(), QByteArray(1023, 'x') + ' ');
  // "Clear all Notizen" and OK: 1,024 blanks.
  Open([&] {
    Click(Identifikation->Button3);
    Click(Identifikation->Button1);
  });
  EXPECT_EQ(Notes(), QByteArray(1024, ' '));
}

// Each case also changes the device text and the memo, then enters one bad number. OK refuses it,
// keeps the dialog open, moves focus to that edit and stores none of the changes.
TEST_F(IdentDialogTest, NumbersOutOfTheirRangeAreRefusedBeforeAnythingIsStored) {
  // The refusal says what is wrong, in the interface's language.
  struct Case {
    const char* edit;
    const char* text;
    int language;
    const char* message;
  };
  // "-1" is reported as out of range, not as malformed, while "12a", an empty text and "2008.5"
  // are not whole numbers. The ranges are 0 to 31 for the day, 0 to 12 for the month and 0 to
  // 65535 for the serial number and the year.
  const Case cases[] = {
      {"Edit3", "300", 0, "Tag: '300' liegt außerhalb des Bereichs, erlaubt sind 0 bis 31."},
      {"Edit4", "13", 1, "Month: '13' is out of range, allowed are 0 to 12."},
      {"Edit2", "-1", 0, "Seriennummer: '-1' liegt außerhalb des Bereichs, erlaubt sind 0 bis 65535."},
      {"Edit5", "65536", 1, "Year: '65536' is out of range, allowed are 0 to 65535."},
      {"Edit2", "12a", 1, "Serial number: '12a' is not a whole number."},
      {"Edit3", "", 0, "Tag: '' ist keine ganze Zahl."},
      {"Edit5", "2008.5", 0, "Jahr: '2008.5' ist keine ganze Zahl."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.edit) + "=" + c.text);
    // Both the language value and the loaded messages are switched, so the refusal text comes out
    // in that language.
    Form1->Language = c.language;
    Formstart->LoadMessages(c.language);
    // Cleared per case, so the size check sees only this case's messages.
    messages.clear();
    Formstart->Panel8->hide();
    QLineEdit* edit = Child<QLineEdit>(Identifikation, QLatin1String(c.edit));
    QWidget* focused = nullptr;
    const bool open = Open([&] {
      Type(Identifikation->Edit1, QStringLiteral("changed"));
      QTest::keyClicks(Identifikation->Memo1, QStringLiteral("more"));
      Type(edit, QLatin1String(c.text));
      Click(Identifikation->Button1);
      focused = Identifikation->focusWidget();
    });
    EXPECT_TRUE(open);
    ASSERT_EQ(messages.size(), 1u);  // no question asked
    EXPECT_EQ(messages[0].text, QString::fromUtf8(c.message));
    EXPECT_EQ(messages[0].caption, Formstart->MsgCaptionError);
    EXPECT_EQ(focused, edit);
    EXPECT_TRUE(ImageIs(Sample()));
    EXPECT_FALSE(noticeAtClose);
  }
  // Language 0 is restored for the edge check below.
  Form1->Language = 0;
  Formstart->LoadMessages(0);
  // The edges of the ranges are taken; 0 stands for a date not set.
  Open([&] {
    Type(Identifikation->Edit2, QStringLiteral("65535"));
    Type(Identifikation->Edit3, QStringLiteral("0"));
    Type(Identifikation->Edit4, QStringLiteral("0"));
    Type(Identifikation->Edit5, QStringLiteral("65535"));
    Click(Identifikation->Button1);
  });
  EXPECT_EQ(ParamImage.SerialNo(), 65535);
  EXPECT_EQ(ParamImage.ProdDay(), 0);
  EXPECT_EQ(ParamImage.ProdMonth(), 0);
  EXPECT_EQ(ParamImage.ProdYear(), 65535);
}

// Leaving without storing: Cancel in the safety question, OK without data,
// the "ESC" button confirmed, the Esc key.
TEST_F(IdentDialogTest, LeavingWithoutStoring) {
  // answers are the replies given in turn to the questions the dialog asks, asked is the list of
  // question texts expected, and stillOpen is what Open should return.
  struct Case {
    const char* name;
    bool data;
    std::deque<int> answers;
    std::function<void()> leave;
    std::vector<QString> asked;
    bool stillOpen;
  };
  const std::vector<Case> cases = {
      {"Cancel in the question",
       true,
       {kavex::IDCANCEL},
       [] { Click(Identifikation->Button1); },
       {Formstart->MsgReallyTakeValues},
       false},
      {"OK without data", false, {}, [] { Click(Identifikation->Button1); }, {}, false},
      {"ESC confirmed",
       true,
       {kavex::IDOK},
       [] { Click(Identifikation->Passoverbtn2); },
       {Formstart->MsgReallyCancel},
       false},
      {"ESC not confirmed",
       true,
       {kavex::IDCANCEL},
       [] { Click(Identifikation->Passoverbtn2); },
       {Formstart->MsgReallyCancel},
       true},
      {"Esc key", true, {}, [] { QTest::keyClick(Identifikation->Edit2, Qt::Key_Escape); }, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With no data present, OK closes at once: no question is asked and nothing is stored.
    DataPresent = c.data ? 1 : 0;
    messages.clear();
    Formstart->Panel8->hide();
    messageAnswers = c.answers;
    const bool open = Open([&] {
      // Two edits are changed before leaving, so an image still equal to the sample proves that
      // nothing was stored.
      Type(Identifikation->Edit2, QStringLiteral("1"));
      Type(Identifikation->Edit1, QStringLiteral("other"));
      c.leave();
    });
    EXPECT_EQ(open, c.stillOpen);
    std::vector<QString> asked;
    for (const auto& m : messages) asked.push_back(m.text);
    EXPECT_EQ(asked, c.asked);
    EXPECT_TRUE(ImageIs(Sample()));
    EXPECT_FALSE(noticeAtClose);
  }
}

// The dialog's texts follow the language, as every window's do.
TEST_F(IdentDialogTest, TextsFollowTheLanguage) {
  struct Case {
    int language;
    std::array<const char*, 10> texts;  // caption, Label1, 2, 3, 5, 6, 7, 4, Button3, the ESC question
  };
  const Case cases[] = {
      {1,
       {"Identification", "Type designation", "Serial number", "Date of production", "Day", "Month", "Year", "Notes",
        "Clear all notes", "Really quit, all changes will be lost?"}},
      {0,
       {"Identifikation", "Typenbezeichnug", "Seriennummer", "Herstellungsdatum", "Tag", "Monat", "Jahr", "Notizen",
        "Clear all Notizen", "Wirklich abbrechen (alle Änderungen gehen verloren) ?"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    if (c.language == 1) Formstart->Setlanguage_Englisch();
    else Formstart->Setlanguage_Deutsch();
    messages.clear();
    Open([&] {
      auto label = [](const char* name) { return Child<QLabel>(Identifikation, QLatin1String(name))->text(); };
      EXPECT_EQ(Identifikation->Caption(), QString::fromUtf8(c.texts[0]));
      // Starts at 1 because texts[0] is the caption; the labels are read in the order that texts
      // lists them.
      int i = 1;
      for (const char* name : {"Label1", "Label2", "Label3", "Label5", "Label6", "Label7", "Label4"})
        EXPECT_EQ(label(name), QString::fromUtf8(c.texts[static_cast<std::size_t>(i++)])) << name;
      EXPECT_EQ(Identifikation->Button3->text(), QString::fromUtf8(c.texts[8]));
      // OK and ESC read the same in both languages.
      EXPECT_EQ(Identifikation->Button1->text(), "OK");
      EXPECT_EQ(Identifikation->Passoverbtn2->text(), "ESC");
      ASSERT_NE(Identifikation->findChild<QLabel*>(QStringLiteral("Image1")), nullptr);
      // ESC asks its question in the current language; its text is checked after the dialog is
      // left.
      Click(Identifikation->Passoverbtn2);
    });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QString::fromUtf8(c.texts[9]));
  }
}

}  // namespace

}  // namespace ident1_test
}  // namespace
