// A user who chose English sees English: every text of the settings
// dialogs, the curve windows and the report, opened as the user opens them,
// holds no German word.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTableWidget>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QChartView>

#include "curves/sp_1.h"
#include "curves/testrun1.h"
#include "report_support.h"
#include "settings/an_aus.h"
#include "settings/an_eing_0743.h"
#include "settings/an_eing_0873.h"
#include "settings/an_eing_0918.h"
#include "settings/dig_ausg.h"
#include "settings/dig_ein.h"
#include "settings/ident1.h"
#include "settings/statistik1b.h"
#include "settings/statistik1f.h"
#include "settings/verzoeg1.h"

namespace {
namespace english_test {

namespace {

// Every text a window shows of its own: caption, labels, buttons, list
// items, menus, grid cells and chart captions (not the data in its edits).
QStringList TextsOf(QWidget* window) {
  // Starts with the caption, so a German window title fails even when no child shows any text.
  QStringList texts{window->windowTitle()};
  for (QObject* o : window->findChildren<QObject*>()) {
    // Only a widget's own hidden flag is tested: a widget hidden with hide() is skipped, while
    // objects that are not widgets, such as actions, go on to the casts below.
    if (auto* w = qobject_cast<QWidget*>(o); w && w->isHidden()) continue;
    if (auto* l = qobject_cast<QLabel*>(o)) texts << l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(o)) texts << b->text();
    if (auto* g = qobject_cast<QGroupBox*>(o)) texts << g->title();
    if (auto* m = qobject_cast<QMenu*>(o)) texts << m->title();
    if (auto* a = qobject_cast<QAction*>(o); a && a->isVisible()) texts << a->text();
    // Every item is taken, not only the selected one, so a German entry seen only in the opened
    // list fails too.
    if (auto* c = qobject_cast<QComboBox*>(o)) {
      texts << c->placeholderText();
      for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
    }
    // Cells without an item are skipped; header labels are not read.
    if (auto* t = qobject_cast<QTableWidget*>(o))
      for (int r = 0; r < t->rowCount(); ++r)
        for (int col = 0; col < t->columnCount(); ++col)
          if (t->item(r, col)) texts << t->item(r, col)->text();
    // Chart texts are not widgets, so the title, the axis titles and the series names are read
    // from the chart itself.
    if (auto* v = qobject_cast<QChartView*>(o)) {
      texts << v->chart()->title();
      for (QAbstractAxis* axis : v->chart()->axes()) texts << axis->titleText();
      for (QAbstractSeries* s : v->chart()->series()) texts << s->name();
    }
  }
  return texts;
}

// The texts that hold a German letter or word.
QStringList German(const QStringList& texts) {
  // Built once. An umlaut or ß matches anywhere, but a listed word matches only whole and in the
  // same case, so "Datei" matches while "Dateien" and "datei" do not.
  static const QRegularExpression german(
      QStringLiteral("[äöüÄÖÜß]|\\b(Eingang|Ausgang|Spindel|Umformer|Drehzahl|reserviert|Zeiten|Passwort|Drucken|"
                     "Kennlinie|aktiv|Datei|Notizen|Tag|Monat|Jahr|Seriennummer|UPM|Leerlauf|Vollast|Spannung|"
                     "Strom|Schlupf|Rampe|Skalierung|Wert|Betriebsstunden|Relais|Verriegelung|Nr\\.:|Feldplatte|"
                     "Leistungsklasse|Pole|Hochlauf|Regelfaktor\\w*|nicht|belegt|Fehler)\\b"));
  QStringList found;
  for (const QString& t : texts)
    if (german.match(t).hasMatch()) found << t;
  // A text shown in several widgets is reported once.
  found.removeDuplicates();
  return found;
}

void ExpectNoGerman(const QStringList& texts, const QString& where) {
  const QStringList found = German(texts);
  // EXPECT rather than ASSERT, so each window of a loop is checked; a failure names the window and
  // joins its German texts with " | ".
  EXPECT_TRUE(found.isEmpty()) << where.toStdString() << ": " << found.join(QStringLiteral(" | ")).toStdString();
}

class EnglishTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    ParamImage = report_test::SampleImage();
    DataPresent = 1;
    Formstart->Setlanguage_Englisch();
  }
  void TearDown() override {
    // German is restored before the base teardown, so the English set in SetUp does not outlast
    // the test.
    Formstart->Setlanguage_Deutsch();
    SettingsTest::TearDown();
  }
  // Opens a dialog from the main window and collects its texts.
  QStringList Seen(QWidget* button) {
    QStringList texts;
    // The texts are taken while the dialog is up; if OpenWith returns false the expectation fails
    // and the list stays empty.
    EXPECT_TRUE(OpenWith(button, [&](kavex::KavexForm* f) { texts = TextsOf(f); }));
    return texts;
  }
};

TEST_F(EnglishTest, SettingsDialogsShowNoGerman) {
  for (const char* type : {"0743", "0873", "0918", "0875"}) {
    SCOPED_TRACE(type);
    SetType(type);
    for (QWidget* button : std::initializer_list<QWidget*>{
             Formstart->Passoverbtn1, Formstart->Passoverbtn2, Formstart->Passoverbtn3, Formstart->Passoverbtn4,
             Formstart->Passoverbtn5, Formstart->Passoverbtn6, Formstart->Passoverbtn7})
      ExpectNoGerman(Seen(button), button->objectName());
  }
  QStringList ident;
  // The identification dialog is opened by a menu action, so its texts are taken in the modal
  // hook. The hook is cleared right after, so later modal windows are not caught.
  onModal = [&](kavex::KavexForm* f) { ident = TextsOf(f); };
  Formstart->Ident1->trigger();
  onModal = nullptr;
  // An empty list holds no German, so this keeps a dialog that never showed from passing.
  ASSERT_FALSE(ident.isEmpty());
  ExpectNoGerman(ident, QStringLiteral("identification"));
}

TEST_F(EnglishTest, CurveWindowsShowNoGerman) {
  for (const char* type : {"0875", "0745", "0918", "0743"}) {
    SCOPED_TRACE(type);
    SetType(type);
    CurrentCurveNo = 1;
    TCurveRecord curve{};
    // Curve 1 gets the magic and a name without German. kavex::BerechnePrfSum is called only after
    // both are set.
    kavex::SetCurveMagic(curve);
    kavex::SetFixedText(curve.SpindleName, QStringLiteral("Test"));
    kavex::BerechnePrfSum(curve);
    ParamImage.Curve(1) = curve;
    ParamImage.General.Options.CurrentCurveIndex = 0;
    Formkennlinien->Show();
    ExpectNoGerman(TextsOf(Formkennlinien), QStringLiteral("curve editor"));
    Formkennlinien->Hide();
  }
  // Checked once after the loop, with the last type, 0743, still set.
  Testrun->Show();
  ExpectNoGerman(TextsOf(Testrun), QStringLiteral("test run"));
  Testrun->Hide();
}

TEST_F(EnglishTest, ReportShowsNoGerman) {
  for (const char* type : {"0743", "0873", "0918"}) {
    SCOPED_TRACE(type);
    SetType(type);
    // Cleared so the count below sees only the preview this action opens.
    previews.clear();
    Formstart->PrintSettings1->trigger();
    ASSERT_EQ(previews.size(), 1u);
    kavex::TQuickRep& rep = report_test::ReportOf(1);
    QStringList texts;
    for (const kavex::TQRBand& band : rep.Bands())
      for (const kavex::TQRItem* item : band.Items) texts << item->Text;
    ExpectNoGerman(texts, QStringLiteral("report"));
  }
}

}  // namespace

}  // namespace english_test
}  // namespace
