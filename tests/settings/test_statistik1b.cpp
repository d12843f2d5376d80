// The operating hours dialog: fill from the image, edits and resets through
// the controls, what OK stores, and when nothing is stored.
#include <QLabel>
#include <QLineEdit>

#include "dialog_fixture.h"
#include "settings/hourstext.h"
#include "settings/statistik1b.h"

namespace {
namespace statistik1b_test {

namespace {

// Converter bands that do not add up to the stored total; spindle 3 with
// the bands (1, 50), (2, 30), (0, 47) and a stale total; spindle 7 with
// 75 stored minutes; every other spindle with its own numbers.
TParameterImage HoursSample() {
  TParameterImage image = ImageWithMagic();
  image.ConverterHours() = {{{1520, 10}, {830, 45}, {95, 5}, {12, 45}}};
  for (int slot = 1; slot <= 16; ++slot) {
    auto& h = image.Curve(slot).SpindleHours;
    const auto s = static_cast<std::uint16_t>(slot);
    h = {{{std::uint16_t(100 * s), 12},
          {std::uint16_t(40 * s), 30},
          {std::uint16_t(5 * s), 45},
          {std::uint16_t(145 * s), 27}}};
    std::fill(std::begin(image.Curve(slot).Reserved), std::end(image.Curve(slot).Reserved),
              std::uint16_t(0xA500 + slot));
  }
  image.Curve(3).SpindleHours = {{{1, 50}, {2, 30}, {0, 47}, {99, 1}}};
  image.Curve(7).SpindleHours.Counter[0] = {3, 75};
  image.General.ConverterHoursUnused[0] = 0x5A;
  image.General.ConverterHoursUnused[15] = 0xA5;
  return image;
}

class HoursDialogTest : public SampleImageTest<HoursSample> {
 protected:
  static QLineEdit* Edit(const QString& name) { return Child<QLineEdit>(statistikb, name); }
  static QString Text(const QString& name) { return Edit(name)->text(); }
  static QString SpindleEdit(const char* band, int n) {
    return QStringLiteral("%1_%2").arg(QLatin1String(band)).arg(n);
  }

  bool Open(const std::function<void()>& user) { return OpenBy(Formstart->Passoverbtn6, statistikb, user); }
};

TEST_F(HoursDialogTest, ShowsConverterPairsAsStoredAndSpindleTotalsAsSums) {
  QStringList shown;
  const bool open = Open([&] {
    for (const char* name : {"Umf30", "Umf60", "Umf100", "Umfges"}) shown << Text(QLatin1String(name));
    for (int n : {3, 7, 10})
      for (const char* band : {"Spin30", "Spin60", "Spin100", "Spinges"}) shown << Text(SpindleEdit(band, n));
    QTest::keyClick(Edit(QStringLiteral("Umf30")), Qt::Key_Escape);
  });
  EXPECT_FALSE(open);
  EXPECT_EQ(shown, QStringList({"1520:10", "830:45", "95:05", "12:45",       // converter
                                "1:50", "2:30", "00:47", "5:07",             // spindle 3
                                "3:75", "280:30", "35:45", "320:30",         // spindle 7
                                "1000:12", "400:30", "50:45", "1451:27"}));  // spindle 10
  EXPECT_TRUE(ImageIs(Sample()));
  EXPECT_EQ(Formstart->Modified, 0);
}

TEST_F(HoursDialogTest, OkStoresTheEditsTheSpindleTotalsShownAndLeavesUnchangedTextsAsTheyWere) {
  const bool open = Open([&] {
    Type(Edit(QStringLiteral("Umf30")), QStringLiteral("5:07"));
    Type(Edit(QStringLiteral("Spin60_2")), QString());
    Type(Edit(QStringLiteral("Spin100_5")), QStringLiteral("70000:3"));
    Type(Edit(QStringLiteral("Spinges_6")), QStringLiteral("3:75"));
    Click(Child<QPushButton>(statistikb, QStringLiteral("ResetS4")));
    for (const char* band : {"Spin30", "Spin60", "Spin100", "Spinges"}) EXPECT_EQ(Text(SpindleEdit(band, 4)), "00:00");
    EXPECT_TRUE(Formstart->Panel8->isHidden());  // nothing stored yet
    Click(statistikb->Button1);
  });
  EXPECT_FALSE(open);
  EXPECT_TRUE(messages.empty()) << MessageTexts().join('|').toStdString();

  TParameterImage expected = Sample();
  // Texts left as shown stay as stored; a spindle's total is what it shows:
  // the sum of its bands (after one of them changed too), or the time typed
  // into it.
  expected.ConverterHours().Counter[0] = {5, 7};
  expected.Curve(2).SpindleHours.Counter[1] = {0, 0};
  expected.Curve(5).SpindleHours.Counter[2] = {65535, 3};
  expected.Curve(4).SpindleHours = {};
  for (int slot = 1; slot <= 16; ++slot)
    if (slot != 4) expected.Curve(slot).SpindleHours.Counter[3] = kavex::BandTotal(expected.Curve(slot).SpindleHours);
  expected.Curve(6).SpindleHours.Counter[3] = {3, 59};
  EXPECT_EQ(FirstDifference(expected), -1);
  EXPECT_EQ(ParamImage.Curve(3).SpindleHours.Counter[3].Hours, 5);  // shown as 5:07 over a stored 99:01
  EXPECT_EQ(ParamImage.Curve(3).SpindleHours.Counter[3].Minutes, 7);
  EXPECT_EQ(ParamImage.Curve(7).SpindleHours.Counter[0].Minutes, 75);  // shown unchanged, stored unchanged
  EXPECT_EQ(ParamImage.ConverterHours().Counter[3].Hours, 12);         // the converter's total as stored

  EXPECT_FALSE(Formstart->Panel8->isHidden());
  EXPECT_EQ(Formstart->Modified, 1);
}

// A spindle's total follows its bands while they are edited, and OK stores
// the total as it shows then, whatever total was stored. While it shows
// another time than the one stored, the field is marked with what is stored.
TEST_F(HoursDialogTest, ASpindleTotalFollowsItsBandsAndStoresWhatItShows) {
  struct Case {
    const char* band;  // edit of spindle 3 typed into, then left with Tab
    const char* typed;
    const char* total;  // what spindle 3's total shows then
    THoursCounter stored;
  };
  const Case cases[] = {
      {"Spin30_3", "2:50", "6:07", {6, 7}},
      {"Spin60_3", "", "2:37", {2, 37}},      // emptied: 00:00
      {"Spin100_3", "0:40", "5:00", {5, 0}},  // minutes carried into the hours
      {"Spin30_3", "12", "5:07", {5, 7}},     // no time yet: the total stays (OK refuses it), then the band
                                              // is typed back as it was
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.band);
    ParamImage = Sample();
    messages.clear();
    QString shown;
    const bool open = Open([&] {
      EXPECT_EQ(Text(QStringLiteral("Spinges_3")), "5:07");
      EXPECT_TRUE(Edit(QStringLiteral("Spinges_3"))->toolTip().contains(QStringLiteral("99:01")))
          << Edit(QStringLiteral("Spinges_3"))->toolTip().toStdString();
      Type(Edit(QLatin1String(c.band)), QLatin1String(c.typed));
      QTest::keyClick(Edit(QLatin1String(c.band)), Qt::Key_Tab);
      shown = Text(QStringLiteral("Spinges_3"));
      Click(statistikb->Button1);
      if (statistikb->isVisible()) Type(Edit(QLatin1String(c.band)), QStringLiteral("1:50"));
      Click(statistikb->Button1);
    });
    EXPECT_FALSE(open);
    EXPECT_EQ(shown, QLatin1String(c.total));
    const THoursCounter total = ParamImage.Curve(3).SpindleHours.Counter[3];
    EXPECT_EQ(total.Hours, c.stored.Hours);
    EXPECT_EQ(total.Minutes, c.stored.Minutes);
  }
}

TEST_F(HoursDialogTest, ATextThatIsNoTimeStopsTheStoreBeforeAnythingChanges) {
  struct Case {
    const char* edit;
    const char* text;
    int language;
    const char* message;  // says the form a time has, in the interface's language
  };
  const Case cases[] = {
      {"Umf60", "12", 0, "'12' ist keine Zeit der Form h:mm (Stunden:Minuten, zum Beispiel 12:30)."},
      {"Spin30_9", "abc", 1, "'abc' is not a time of the form h:mm (hours:minutes, for example 12:30)."},
      {"Spinges_16", "-1:00", 0, "'-1:00' ist keine Zeit der Form h:mm (Stunden:Minuten, zum Beispiel 12:30)."},
      {"Umfges", "1:", 1, "'1:' is not a time of the form h:mm (hours:minutes, for example 12:30)."},
      {"Spin100_1", "2:-5", 0, "'2:-5' ist keine Zeit der Form h:mm (Stunden:Minuten, zum Beispiel 12:30)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    Form1->Language = c.language;
    Formstart->LoadMessages(c.language);
    messages.clear();
    QWidget* focused = nullptr;
    const bool open = Open([&] {
      // An edit stored before the bad one in storing order.
      Type(Edit(QStringLiteral("Umfges")), QStringLiteral("9:09"));
      Type(Edit(QLatin1String(c.edit)), QLatin1String(c.text));
      Click(statistikb->Button1);
      focused = statistikb->focusWidget();
      Click(statistikb->Passoverbtn2);  // "ESC", confirmed
    });
    EXPECT_FALSE(open);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, QString::fromUtf8(c.message));
    EXPECT_EQ(messages[0].caption, Formstart->MsgCaptionError);
    EXPECT_EQ(messages[1].text, Formstart->MsgReallyCancel);
    EXPECT_EQ(focused, Edit(QLatin1String(c.edit)));
    EXPECT_TRUE(ImageIs(Sample()));
    EXPECT_TRUE(Formstart->Panel8->isHidden());
  }
}

TEST_F(HoursDialogTest, WithoutDataOkStoresNothingAndStaysOpen) {
  DataPresent = 0;
  const bool open = Open([&] {
    Type(Edit(QStringLiteral("Umf30")), QStringLiteral("1:00"));
    Click(statistikb->Button1);
  });
  EXPECT_TRUE(open);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(ImageIs(Sample()));
  EXPECT_TRUE(Formstart->Panel8->isHidden());
}

TEST_F(HoursDialogTest, ResetAllShowsTheNoticeAtOnceButStoresOnlyWithOk) {
  // ESC answered with Cancel keeps the dialog, with OK leaves it unstored.
  messageAnswers = {kavex::IDCANCEL, kavex::IDOK};
  bool openAfterCancel = false;
  const bool open = Open([&] {
    Click(statistikb->Panel3);
    EXPECT_FALSE(Formstart->Panel8->isHidden());
    int zero = 0;
    for (QLineEdit* e : statistikb->findChildren<QLineEdit*>()) zero += e->text() == "00:00" ? 1 : 0;
    EXPECT_EQ(zero, 68);
    Click(statistikb->Passoverbtn2);
    openAfterCancel = statistikb->isVisible();
    Click(statistikb->Passoverbtn2);
  });
  EXPECT_TRUE(openAfterCancel);
  EXPECT_FALSE(open);
  ASSERT_EQ(messages.size(), 2u);
  for (const auto& m : messages) {
    EXPECT_EQ(m.text, Formstart->MsgReallyCancel);
    EXPECT_EQ(m.caption, Formstart->MsgCaptionAttention);
    EXPECT_EQ(m.flags, 0x31);
  }
  EXPECT_TRUE(ImageIs(Sample()));
  EXPECT_FALSE(Formstart->Panel8->isHidden());  // the notice stays

  // The next showing reloads the edits from the image.
  QString reloaded;
  Open([&] {
    reloaded = Text(QStringLiteral("Umf30"));
    QTest::keyClick(Edit(QStringLiteral("Umf30")), Qt::Key_Escape);
  });
  EXPECT_EQ(reloaded, "1520:10");
}

TEST_F(HoursDialogTest, ResetAndOkStoresZeroPairs) {
  Open([&] {
    Click(statistikb->ResetUmf);
    Click(Child<QPushButton>(statistikb, QStringLiteral("ResetS16")));
    Click(statistikb->Button1);
  });
  EXPECT_EQ(std::memcmp(&ParamImage.ConverterHours(), "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16), 0);
  EXPECT_EQ(std::memcmp(&ParamImage.Curve(16).SpindleHours, "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16), 0);
  // Bytes 16..31 of the converter's block stay as they were.
  EXPECT_EQ(ParamImage.General.ConverterHoursUnused[0], 0x5A);
  EXPECT_EQ(ParamImage.General.ConverterHoursUnused[15], 0xA5);
  EXPECT_EQ(ParamImage.Curve(16).Reserved[0], 0xA510);
  EXPECT_EQ(ParamImage.Curve(15).SpindleHours.Counter[0].Hours, 1500);
}

TEST_F(HoursDialogTest, TextsFollowTheLanguage) {
  struct Texts {
    bool english;
    const char* caption;
    const char* label33;
    const char* label41;
    const char* label1;
    const char* label3;
    const char* load;
    const char* spindle1;
    const char* spindle16;
    const char* resetAll;
  };
  const Texts cases[] = {
      {false, "Betriebsstunden", "Betriebsstundenanzeige", "gesamt", "Betriebsstunden Umformer ",
       "Betriebsstunden Spindeln:", "Last", "Spindel 1", "Spindel 16", "Alle Zeiten Zurücksetzen"},
      {true, "Running hours", "running hours display", "total", "running hours converter ",
       "running hours spindles:", "laod", "spindle 1", "spindle 16", "reset all times"},
  };
  for (const Texts& t : cases) {
    SCOPED_TRACE(t.caption);
    if (t.english) Formstart->Setlanguage_Englisch();
    else Formstart->Setlanguage_Deutsch();
    Open([&] {
      auto label = [](const char* name) { return Child<QLabel>(statistikb, QLatin1String(name))->text(); };
      EXPECT_EQ(statistikb->Caption(), t.caption);
      EXPECT_EQ(label("Label33"), t.label33);
      EXPECT_EQ(label("Label41"), t.label41);
      EXPECT_EQ(label("Label1"), t.label1);
      EXPECT_EQ(label("Label3"), t.label3);
      for (const char* l : {"Label46", "Label47", "Label48"}) EXPECT_EQ(label(l), t.load);
      EXPECT_EQ(label("Label4"), t.spindle1);
      EXPECT_EQ(label("Label19"), t.spindle16);
      // The band heads and units are the same in both languages.
      EXPECT_EQ(label("Label2"), "0%- 40% ");
      EXPECT_EQ(label("Label39"), "40%-80%");
      EXPECT_EQ(label("Label40"), "80%-100% ");
      for (const char* l : {"Label42", "Label43", "Label44", "Label45"}) EXPECT_EQ(label(l), "hh:mm");
      EXPECT_EQ(statistikb->Panel3->text(), QString::fromUtf8(t.resetAll));
      EXPECT_EQ(Child<QPushButton>(statistikb, QStringLiteral("ResetS9"))->text(), "Reset");
    });
  }
}

}  // namespace

}  // namespace statistik1b_test
}  // namespace
