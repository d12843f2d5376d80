// The language switch: the catalogue, the main window's caption, controls,
// menu and help file, and the texts and lists of the dialogs and consoles
// that take their texts from it.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "common/fixedtext.h"

#include "common/curverecord.h"
#include "common/paramimage.h"
#include "curves/spindelform1.h"
#include "demo_memory.h"
#include "mainwindow/comselect1.h"
#include "mainwindow/editboxcom.h"
#include "mainwindow/language1.h"
#include "mainwindow/language_texts.h"
#include "mainwindow/passwordform1.h"
#include "mainwindow/select.h"
#include "monitor/console_texts.h"
#include "monitor/debug_0875.h"
#include "monitor/debugtool.h"
#include "monitor/start_stop.h"
#include "monitor/startform74.h"
#include "settings/an_aus.h"
#include "settings/an_eing_0743.h"
#include "settings/an_eing_0873.h"
#include "settings/an_eing_0918.h"
#include "settings/dig_ausg.h"
#include "settings/dig_ein.h"
#include "settings/ident1.h"
#include "settings/io_texts.h"
#include "settings/verzoeg1.h"
#include "support/core/linkseam.h"
#include "support/road_support.h"

namespace {
namespace language_test {

namespace {

using kavex::sim::SimulatedConverter;

// The windows the switch writes.
QList<QWidget*> SwitchedForms() {
  return {Formstart, An_ausg,     An_eing_0743, An_eing_0918, Dig_aus,  Dig_eing,
          ComSelect, Editboxcomm, Passwordform, Formdebug,    StartStop};
}

// A window that takes texts from a language table: the program's window, its
// table, and how to make another one of its kind.
struct TableWindow {
  QWidget* form;
  std::span<const kavex::TextRow> rows;
  std::function<QWidget*()> make;
};

template <class Form>
QWidget* Make() {
  return new Form();
}

std::vector<TableWindow> TableWindows() {
  return {
      {Formstart, kavex::lang::MainWindowTexts(), Make<TFormstart>},
      {ComSelect, kavex::lang::ComSelectTexts(), Make<TComSelect>},
      {Editboxcomm, kavex::lang::EditboxcommTexts(), Make<TEditboxcomm>},
      {Passwordform, kavex::lang::PasswordformTexts(), Make<TPasswordform>},
      {Formdebug, kavex::console::FormdebugTexts(), Make<TFormdebug>},
      {StartStop, kavex::console::StartStopTexts(), Make<TStartStop>},
      {Form7, kavex::console::Form7Texts(), Make<TForm7>},
      {startform0743, kavex::console::Startform0743Texts(), Make<Tstartform0743>},
      {An_ausg, kavex::io::AnAusgTexts(), Make<TAn_ausg>},
      {An_eing_0743, kavex::io::AnEing0743Texts(), Make<TAn_eing_0743>},
      {An_eing_0918, kavex::io::AnEing0918Texts(), Make<TAn_eing_0918>},
      {An_eing_0873, kavex::io::AnEing0873Texts(), Make<TAn_eing_0873>},
      {Dig_aus, kavex::io::DigAusTexts(), Make<TDig_aus>},
      {Dig_eing, kavex::io::DigEingTexts(), Make<TDig_eing>},
      {Verzoeg, kavex::io::VerzoegTexts(), Make<TVerzoeg>},
      {Identifikation, kavex::io::IdentTexts(), Make<TIdentifikation>},
      {Formselect, kavex::lang::FormselectTexts(), Make<TFormselect>},
  };
}

// What a window shows: texts, and the state the switch must leave alone.
struct Screen {
  QMap<QString, QString> texts;
  QMap<QString, QString> state;
};

Screen Capture() {
  Screen s;
  for (QWidget* form : SwitchedForms()) {
    const QString f = form->objectName() + QLatin1Char('.');
    s.texts[f] = form->windowTitle();
    for (QObject* o : form->findChildren<QObject*>()) {
      const QString key = f + o->objectName();
      if (o->objectName().isEmpty()) continue;
      if (auto* l = qobject_cast<QLabel*>(o)) s.texts[key] = l->text();
      if (auto* b = qobject_cast<QAbstractButton*>(o)) {
        s.texts[key] = b->text();
        s.state[key + QStringLiteral(".checked")] = QString::number(b->isChecked());
      }
      if (auto* m = qobject_cast<QMenu*>(o)) s.texts[key] = m->title();
      if (auto* a = qobject_cast<QAction*>(o)) {
        s.texts[key] = a->text();
        s.state[key + QStringLiteral(".visible")] = QString::number(a->isVisible());
      }
      if (auto* c = qobject_cast<QComboBox*>(o)) {
        QStringList items;
        for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
        s.texts[key] = items.join(QLatin1Char('|'));
        s.state[key + QStringLiteral(".count")] = QString::number(c->count());
        s.state[key + QStringLiteral(".index")] = QString::number(c->currentIndex());
      }
      if (auto* w = qobject_cast<QWidget*>(o))
        s.state[key + QStringLiteral(".hidden")] = QString::number(w->isHidden());
    }
  }
  return s;
}

// The keys whose values differ between two captures.
QStringList Differences(const QMap<QString, QString>& a, const QMap<QString, QString>& b) {
  QStringList out;
  for (auto it = a.begin(); it != a.end(); ++it)
    if (b.value(it.key()) != it.value())
      out << it.key() + QStringLiteral(": ") + it.value() + " -> " + b.value(it.key());
  for (auto it = b.begin(); it != b.end(); ++it)
    if (!a.contains(it.key())) out << it.key();
  return out;
}

class LanguageTest : public road::RoadTest {
 protected:
  // Opens the language dialog from `menu` and clicks the flag of `language`.
  void Choose(QAction* menu, int language) {
    onModal = [language](kavex::KavexForm* form) {
      if (form != ::Language) return;
      QTest::mouseClick(language == 1 ? ::Language->Image2 : ::Language->Image3, Qt::LeftButton);
    };
    menu->trigger();
    onModal = nullptr;
  }
  void ChooseOnStartScreen(int language) { Choose(Form1->Datei, language); }
  // File > Language > English or Deutsch.
  void ChooseInMainWindow(int language) {
    (language == 1 ? Formstart->LanguageEnglish1 : Formstart->LanguageDeutsch1)->trigger();
  }

  static QString Text(QWidget* form, const char* name) {
    QObject* o = form->findChild<QObject*>(QString::fromLatin1(name));
    if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
    if (auto* m = qobject_cast<QMenu*>(o)) return m->title();
    if (auto* a = qobject_cast<QAction*>(o)) return a->text();
    ADD_FAILURE() << "no control " << name << " on " << form->objectName().toStdString();
    return {};
  }
};

// Every row of every table names a control that its window has, so no text
// of the switch goes nowhere.
TEST_F(LanguageTest, EveryTableFitsItsWindow) {
  for (const TableWindow& t : TableWindows()) {
    ASSERT_NE(t.form, nullptr);
    EXPECT_EQ(kavex::MissingControls(t.form, t.rows), QStringList()) << t.form->objectName().toStdString();
  }
  // The console's 27 signal labels, 30 fixed bit labels, headings, panel and menu.
  EXPECT_EQ(kavex::console::FormdebugTexts().size(), 27u + 30u + 10u);
}

// A window shows its table's texts from its creation on, in the language of
// that moment: as the program made it at start, and made anew after a switch
// to English and one back to German.
TEST_F(LanguageTest, EveryWindowIsMadeWithItsTableTexts) {
  const auto expectTable = [](QWidget* form, std::span<const kavex::TextRow> rows, int language) {
    for (const kavex::TextRow& row : rows) {
      const QString shown = row.Control[0] == '\0' ? form->windowTitle() : Text(form, row.Control);
      EXPECT_EQ(shown.toStdString(), row.Text(language).toStdString())
          << form->objectName().toStdString() << '.' << row.Control << " language " << language;
    }
  };
  for (const TableWindow& w : TableWindows()) expectTable(w.form, w.rows, 0);
  for (int language : {1, 0}) {
    ChooseOnStartScreen(language);
    for (const TableWindow& w : TableWindows()) {
      const std::unique_ptr<QWidget> made(w.make());
      expectTable(made.get(), w.rows, language);
    }
  }
}

// German -> English -> German through the start screen's language dialog:
// every text follows, and nothing but texts changes.
TEST_F(LanguageTest, EnglishAndBackRestoresEveryTextAndKeepsSelections) {
  Form1->Offline = 1;
  kavex::Link().SetConverterType(QStringLiteral("0918"));
  ChooseOnStartScreen(0);
  // Selections the user made in the dialogs, and a notice on show.
  Dig_aus->ComboBox3->setCurrentIndex(17);
  Dig_aus->ComboBox13->setCurrentIndex(1);
  Dig_eing->ComboBoxS2->setCurrentIndex(9);
  Dig_eing->ComboBox12->setCurrentIndex(1);
  Formstart->Panel8->show();
  const Screen german = Capture();

  ChooseOnStartScreen(1);
  EXPECT_EQ(Form1->Language, 1);
  EXPECT_EQ(Formstart->MsgCaptionError, QStringLiteral("Error !"));
  const Screen english = Capture();
  EXPECT_EQ(Differences(german.state, english.state), QStringList());

  struct Expect {
    QWidget* form;
    const char* control;
    const char* german;
    const char* english;
  };
  const Expect expected[] = {
      {Formstart, "Datei", "&Datei           ", "&File         "},
      {Formstart, "Projektffnen1", "P&rojekt öffnen", "&open project"},
      {Formstart, "Projektspeichern1", "Projekt &speichern", "&save project"},
      {Formstart, "Beenden1", "&Beenden", "&quit"},
      {Formstart, "Language1", "&Language", "&Language"},
      {Formstart, "Panel1", "Lese Daten(F9)", "Read data(F9)"},
      {Formstart, "PassOverBtn001", "Lese Daten(F9)", "Read data(F9)"},
      {Formstart, "PassoverBtn010", "Schreibe nur I/O(F6)", "Write only I/O(F6)"},
      {Formstart, "Label5", "Seriennnummer", "Serie number"},
      {Formstart, "Label16", "<-----Spindelkennlinien Nr.", "<---------------diagram nr."},
      {Formstart, "CheckBox4", "Pin11-12 Start", "pin11-12 start"},
      {Formstart, "Passoverbtn6", "Betriebsstunden", "running hours"},
      {An_ausg, "Label1", "Analogwert           Skalierung", "analog value          scaling"},
      {An_eing_0743, "Label6", "bestimmt", ""},
      {An_eing_0743, "Label7", "Bei Start durch dig. Eingang wird die Drehzahlvorgabe durch den ",
       "when starting by dig. input the duty speed is set through "},
      {An_eing_0918, "Label5", "reserviert", "reserved"},
      {ComSelect, "Label1", "Bitte die richtige Com Nr. eingeben:", "Please enter the correct COM nr:"},
      {ComSelect, "LabelDevName", "Verfügbare Ports", "Available Ports"},
      {Editboxcomm, "LabelDevName", "Verfügbare Ports", "Available Ports"},
      {Formdebug, "LabelO2", "Drehzahl Umformer", "converter speed"},
      {Formdebug, "LabelQ10", "deaktiviert", "deactivated"},
      {Formdebug, "LabelS14", "Überlast ", "overload "},
      {Formdebug, "LabelE16", "Encoder Fehler", "Encoder Error"},
      {Formdebug, "Label11", "(in  HEX eingeben)", "(HEX input)"},
      {Formdebug, "Datei1", "Datei         ", "&File         "},
      {Formdebug, "KonfigSpeichern1", "Konfig &Speichern", "&save config"},
      {StartStop, "Panel2", "Störung siehe Fehlerwort", "error see error word"},
      {StartStop, "Label4", "Schlupf", "speed loss"},
      {Dig_aus, "Button3", "Alle aus", "all off"},
      {Dig_eing, "Label6", "Impulssperre", "Pulse blocking"},
      {Passwordform, "Label2", "Neues Passwort", "new password"},
  };
  for (const Expect& e : expected) {
    const QString key = e.form->objectName() + '.' + e.control;
    EXPECT_EQ(german.texts.value(key), QString::fromUtf8(e.german)) << key.toStdString();
    EXPECT_EQ(english.texts.value(key), QString::fromUtf8(e.english)) << key.toStdString();
  }
  EXPECT_EQ(An_ausg->windowTitle(), QStringLiteral("Analog Outputs"));
  EXPECT_EQ(Dig_aus->windowTitle(), QStringLiteral("relays outputs"));
  EXPECT_EQ(Dig_eing->windowTitle(), QStringLiteral("Digital Inputs"));
  EXPECT_EQ(Formstart->Panel8->text(), Formstart->MsgDataNotSaved);
  // Lists: same length, same selection, items in the language.
  EXPECT_EQ(Dig_aus->ComboBox3->count(), 21);
  EXPECT_EQ(Dig_aus->ComboBox3->currentText(), QStringLiteral("feedback power stage off"));
  EXPECT_EQ(Dig_aus->ComboBox13->currentText(), QStringLiteral("released"));
  EXPECT_EQ(Dig_eing->ComboBoxS2->count(), 12);
  EXPECT_EQ(Dig_eing->ComboBoxS2->currentText(), QStringLiteral("spindle input nr 4"));
  EXPECT_EQ(Dig_eing->ComboBox12->currentText(), QStringLiteral("low active"));

  ChooseOnStartScreen(0);
  EXPECT_EQ(Form1->Language, 0);
  EXPECT_EQ(Formstart->MsgCaptionError, QStringLiteral("Fehler !"));
  const Screen back = Capture();
  EXPECT_EQ(Differences(german.texts, back.texts), QStringList());
  EXPECT_EQ(Differences(german.state, back.state), QStringList());
}

// The German texts of the I/O lists are the ones the dialogs carry from
// creation, so the first German switch changes no list.
TEST_F(LanguageTest, GermanListsEqualTheListsAtCreation) {
  QStringList before;
  for (QComboBox* c : Dig_aus->findChildren<QComboBox*>() + Dig_eing->findChildren<QComboBox*>())
    for (int i = 0; i < c->count(); ++i) before << c->objectName() + ':' + c->itemText(i);
  Formstart->Setlanguage_Deutsch();
  QStringList after;
  for (QComboBox* c : Dig_aus->findChildren<QComboBox*>() + Dig_eing->findChildren<QComboBox*>())
    for (int i = 0; i < c->count(); ++i) after << c->objectName() + ':' + c->itemText(i);
  EXPECT_EQ(before, after);
}

TEST_F(LanguageTest, OfflineCaptionNamesTheTypeInTheLanguage) {
  Form1->Offline = 1;
  kavex::Link().SetConverterType(QStringLiteral("0873"));
  ChooseOnStartScreen(1);
  EXPECT_EQ(Formstart->Caption(), ProgramTitle + "     offline: type of converter: 0873");
  ChooseOnStartScreen(0);
  EXPECT_EQ(Formstart->Caption(), ProgramTitle + "     offline: Umformer Typ: 0873");
}

TEST_F(LanguageTest, ConnectedCaptionNamesPortAndConverterInTheLanguage) {
  SimulatedConverter sim;
  const QString port = StartSim(sim, {});
  UsePorts({port});
  PressStart();
  ASSERT_EQ(Form1->Offline, 0);
  const QString ident = QString::fromStdString(sim.withModel([](auto& m) { return m.identText(); }));
  ASSERT_EQ(ident.size(), 16);
  EXPECT_EQ(Formstart->Caption(), ProgramTitle + "     verbunden mit:" + port + "    Umformer Typ: " + ident);

  ChooseInMainWindow(1);
  EXPECT_EQ(Formstart->Caption(), ProgramTitle + "     connected to:" + port + "    type of converter: " + ident);
  EXPECT_EQ(Text(Formstart, "Panel2"), QStringLiteral("Write project data(F5)"));
  ChooseInMainWindow(0);
  EXPECT_EQ(Formstart->Caption(), ProgramTitle + "     verbunden mit:" + port + "    Umformer Typ: " + ident);
}

// Error bit 12 of the older-map console follows type and option at the moment
// of the switch; bit 13 is reserved on every type.
TEST_F(LanguageTest, ConsoleErrorBit12FollowsTypeAndOption) {
  struct Case {
    const char* type;
    std::uint16_t option;
    int language;
    const char* bit12;
  };
  const Case cases[] = {
      {"0873", 1, 0, "DC Motor Anlauferror"}, {"0873", 1, 1, "DC motor start error"},
      {"0873", 0, 0, "Rückenergie zu hoch"},  {"0873", 0, 1, "backenergy too high"},
      {"0871", 2, 1, "DC motor start error"}, {"0884", 1, 0, "DC Motor Anlauferror"},
      {"0918", 1, 0, "Rückenergie zu hoch"},  {"0918", 1, 1, "backenergy too high"},
  };
  EXPECT_EQ(Formdebug->ErrorLabels[12]->text(), QStringLiteral("Rückenergie zu hoch"));
  EXPECT_EQ(Formdebug->ErrorLabels[13]->text(), QStringLiteral("reserviert"));
  for (const Case& c : cases) {
    kavex::Link().SetConverterType(QString::fromLatin1(c.type));
    ParamImage.General.Options.SpindleTestOff = c.option;
    if (c.language == 1) Formstart->Setlanguage_Englisch();
    else Formstart->Setlanguage_Deutsch();
    EXPECT_EQ(Formdebug->ErrorLabels[12]->text(), QString::fromUtf8(c.bit12)) << c.type << ' ' << c.option;
    EXPECT_EQ(Formdebug->ErrorLabels[13]->text(), QStringLiteral("reserviert")) << c.type;
  }
  ParamImage = TParameterImage{};
}

// The main window's spindle-test box stands for "DC Version" on the types
// that keep their DC-motor flag in the options word; a switch of the
// language keeps the text the box has for the converter shown.
TEST_F(LanguageTest, SpindleTestBoxKeepsItsMeaningOverASwitch) {
  struct Case {
    const char* type;
    std::uint16_t option;  // options word 4
    const char* german;
    const char* english;
    bool shown;
  };
  const Case cases[] = {
      {"0875", 1, "DC Version", "DC Version", true},
      {"0873", 1, "DC Version", "DC Version", true},
      {"0871", 1, "DC Version", "DC Version", true},
      {"0743", 0, "Spindeltest", "spindle test", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SimulatedConverter sim;
    kavex::sim::SimOptions o;
    o.typeCode = c.type;
    const QString port = StartSim(sim, o);
    kavex::sim::Bytes m = sim.memory();
    m[265 * 32 + 8] = static_cast<std::uint8_t>(c.option);
    m[265 * 32 + 9] = 0;
    const std::uint16_t sum = kavex::sim::sum15(&m[265 * 32]);
    m[265 * 32 + 30] = static_cast<std::uint8_t>(sum & 0xFF);
    m[265 * 32 + 31] = static_cast<std::uint8_t>(sum >> 8);
    sim.setMemory(m);
    UsePorts({port});
    Formstart->ActivatedOnce = 0;
    BackToStartScreen();
    PressStart();
    ASSERT_EQ(kavex::Link().TypeCode(), QString::fromLatin1(c.type));
    ASSERT_EQ(ParamImage.General.Options.SpindleTestOff, c.option);
    EXPECT_EQ(Formstart->CheckBox2->text(), QString::fromUtf8(c.german));
    EXPECT_EQ(!Formstart->CheckBox2->isHidden(), c.shown);
    const bool ticked = Formstart->CheckBox2->isChecked();

    ChooseInMainWindow(1);
    EXPECT_EQ(Formstart->CheckBox2->text(), QString::fromUtf8(c.english));
    EXPECT_EQ(Formstart->CheckBox2->isChecked(), ticked);
    ChooseInMainWindow(0);
    EXPECT_EQ(Formstart->CheckBox2->text(), QString::fromUtf8(c.german));
    kavex::TestSeam(kavex::Link()).ComPort->Close();
    sim.stop();
  }
}

TEST_F(LanguageTest, StartKeepsAChosenLanguageAndIsGermanWithoutOne) {
  QTest::mouseClick(Form1->Panel1, Qt::LeftButton);
  EXPECT_EQ(Form1->Language, 0);
  EXPECT_EQ(Text(Formstart, "Panel1"), QStringLiteral("Lese Daten(F9)"));
  EXPECT_EQ(Text(Formstart, "Datei"), QStringLiteral("&Datei           "));

  // Back on the start screen: English chosen there, then Start.
  Formstart->Hide();
  Form1->Show();
  ChooseOnStartScreen(1);
  QTest::mouseClick(Form1->Panel1, Qt::LeftButton);
  EXPECT_EQ(Form1->Language, 1);
  EXPECT_EQ(Formstart->MsgCaptionError, QStringLiteral("Error !"));
  EXPECT_EQ(Text(Formstart, "Panel1"), QStringLiteral("Read data(F9)"));
}

TEST_F(LanguageTest, HelpOpensTheFileOfTheLanguage) {
  // Run from the build tree, the program finds the help files the sources keep.
  const QString german = QDir(QStringLiteral(KAVEX_SOURCE_DIR)).filePath("Help/Kavex_all_versions.html");
  const QString english = QDir(QStringLiteral(KAVEX_SOURCE_DIR)).filePath("Help/Kavex_all_versions_englisch.html");
  ASSERT_TRUE(QFileInfo(german).isFile());
  ASSERT_TRUE(QFileInfo(english).isFile());

  Formstart->ActivatedOnce = 1;  // no port search when the main window shows
  Formstart->Show();
  QApplication::setActiveWindow(Formstart);
  const struct {
    int language;
    QString file;
  } cases[] = {{1, english}, {0, german}};
  for (const auto& c : cases) {
    helpOpened.clear();
    ChooseInMainWindow(c.language);
    QTest::keyClick(Formstart, Qt::Key_F1);
    Formstart->Help1->trigger();
    QTest::keyClick(Form1, Qt::Key_F1);
    EXPECT_EQ(helpOpened, (std::vector<QString>{c.file, c.file, c.file})) << c.language;
  }
  // Only the language dialog's own notes: no help file was missing.
  EXPECT_EQ(MessageTexts(), (QStringList{"Set English language ", "Deutsche Sprache "}));
}

// The help tells where the language is chosen by menus that exist, and its
// own messages speak the language of the interface.
TEST_F(LanguageTest, HelpNamesExistingMenusAndSpeaksTheLanguage) {
  auto plain = [](QString t) { return t.remove(QLatin1Char('&')).trimmed(); };
  const QString startMenu = plain(Form1->Datei->text());
  ASSERT_EQ(startMenu, QStringLiteral("Language"));
  struct Case {
    const char* file;
    int language;
  };
  for (const Case& c : {Case{"Help/Kavex_all_versions.html", 0}, Case{"Help/Kavex_all_versions_englisch.html", 1}}) {
    SCOPED_TRACE(c.file);
    QFile f(QDir(QStringLiteral(KAVEX_SOURCE_DIR)).filePath(QString::fromLatin1(c.file)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString help = QString::fromUtf8(f.readAll()).simplified();
    if (c.language == 1) Formstart->Setlanguage_Englisch();
    else Formstart->Setlanguage_Deutsch();
    const QString fileMenu = plain(Formstart->Datei->title());
    EXPECT_TRUE(help.contains(QStringLiteral("<i>%1</i> des Startbilds").arg(startMenu)) ||
                help.contains(QStringLiteral("start screen's menu <i>%1</i>").arg(startMenu)));
    EXPECT_TRUE(help.contains(QStringLiteral("<i>%1 &gt; %2</i>").arg(fileMenu, plain(Formstart->Language1->text()))))
        << fileMenu.toStdString();
  }

  // A missing help file is said so in the language.
  for (int language : {0, 1}) {
    if (language == 1) Formstart->Setlanguage_Englisch();
    else Formstart->Setlanguage_Deutsch();
    Form1->HelpFile = QDir::tempPath() + QStringLiteral("/no-such-help-folder/help.html");
    messages.clear();
    QTest::keyClick(Form1, Qt::Key_F1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith(language == 1 ? QStringLiteral("Help file not found: ")
                                                          : QStringLiteral("Hilfedatei nicht gefunden: ")))
        << messages[0].text.toStdString();
    EXPECT_EQ(messages[0].caption, language == 1 ? QStringLiteral("Help") : QStringLiteral("Hilfe"));
  }
}

}  // namespace

namespace {

// Plays the user in front of the real message boxes the program shows: notes
// the buttons of each box and presses Esc on it, until it goes away.
class EscOnEveryBox {
 public:
  EscOnEveryBox() {
    poll_.setInterval(10);
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || !box->isVisible()) continue;
        QStringList buttons;
        for (QAbstractButton* b : box->buttons()) buttons << b->text().remove(QLatin1Char('&'));
        buttons.sort();
        seen << buttons.join(QLatin1Char('/'));
        QTest::keyClick(box, Qt::Key_Escape);
      }
    });
    poll_.start();
  }
  QStringList seen;  // the buttons of each box, in order

 private:
  QTimer poll_;
};

// The language box takes the keys every box takes: the flag of the language
// in use has the focus when it opens, Tab moves it to the other one, Return
// and Space press the flag that has it, and Esc closes the box without a
// choice.
TEST_F(LanguageTest, TheLanguageBoxTakesReturnSpaceAndEsc) {
  struct Case {
    int before;
    bool tab;
    Qt::Key key;
    int after;
    const char* said;  // the note of the choice, none for Esc
  };
  const Case cases[] = {
      {0, false, Qt::Key_Return, 0, "Deutsche Sprache "},
      {0, true, Qt::Key_Return, 1, "Set English language "},
      {1, false, Qt::Key_Escape, 1, nullptr},
      {1, false, Qt::Key_Space, 1, "Set English language "},
      {1, true, Qt::Key_Space, 0, "Deutsche Sprache "},
      {0, true, Qt::Key_Escape, 0, nullptr},
      {1, true, Qt::Key_Return, 0, "Deutsche Sprache "},
      {0, true, Qt::Key_Space, 1, "Set English language "},
  };
  for (const Case& c : cases) {
    const char* key = c.key == Qt::Key_Return ? "Return" : c.key == Qt::Key_Space ? "Space" : "Esc";
    SCOPED_TRACE(::testing::Message() << c.before << (c.tab ? " Tab " : " ") << key);
    ChooseOnStartScreen(c.before);
    ASSERT_EQ(Form1->Language, c.before);
    messages.clear();
    modals.clear();
    QWidget* opensOn = nullptr;
    QWidget* pressed = nullptr;
    bool closedByTheKey = false;
    onModal = [&](kavex::KavexForm* form) {
      if (form != ::Language) return;
      opensOn = ::Language->focusWidget();
      if (c.tab && opensOn) QTest::keyClick(opensOn, Qt::Key_Tab);
      pressed = ::Language->focusWidget();
      if (pressed) QTest::keyClick(pressed, c.key);
      closedByTheKey = !::Language->isVisible();
    };
    Form1->Datei->trigger();
    onModal = nullptr;
    ASSERT_EQ(modals.size(), 1u);
    EXPECT_EQ(modals[0].form, QStringLiteral("Language"));
    modals.clear();
    EXPECT_EQ(opensOn, c.before == 1 ? static_cast<QWidget*>(::Language->Image2) : ::Language->Image3);
    const int flag = c.tab ? 1 - c.before : c.before;
    EXPECT_EQ(pressed, flag == 1 ? static_cast<QWidget*>(::Language->Image2) : ::Language->Image3);
    EXPECT_TRUE(closedByTheKey);
    EXPECT_EQ(Form1->Language, c.after);
    EXPECT_EQ(Formstart->MsgCaptionError, c.after == 1 ? QStringLiteral("Error !") : QStringLiteral("Fehler !"));
    EXPECT_EQ(MessageTexts(), c.said ? QStringList{QString::fromLatin1(c.said)} : QStringList());
  }
}

// File > Language opens its languages as a submenu beside its item, the one
// in use ticked; choosing one switches as the language box does.
TEST_F(LanguageTest, TheLanguageSubmenuOpensBesideItsItemAndSwitches) {
  ShowMainWindow();
  QMenuBar* bar = Formstart->MainMenu1;
  QMenu* file = Formstart->Datei;
  QMenu* languages = Formstart->LanguageMenu1;
  ASSERT_EQ(Formstart->Language1->menu(), languages);
  EXPECT_EQ(languages->actions(), (QList<QAction*>{Formstart->LanguageEnglish1, Formstart->LanguageDeutsch1}));
  for (int language : {1, 0}) {
    SCOPED_TRACE(language);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([file] { return file->isVisible(); }, 5000));
    const QRect item = file->actionGeometry(Formstart->Language1);
    QTest::mouseClick(file, Qt::LeftButton, {}, item.center());
    ASSERT_TRUE(QTest::qWaitFor([languages] { return languages->isVisible(); }, 5000));
    // Beside the item: right of the File menu's entries, at the item's height.
    const QRect fileOnScreen(file->mapToGlobal(QPoint(0, 0)), file->size());
    const QRect itemOnScreen(file->mapToGlobal(item.topLeft()), item.size());
    const QRect sub(languages->mapToGlobal(QPoint(0, 0)), languages->size());
    EXPECT_GE(sub.left(), fileOnScreen.right() - 8) << sub.left() << " " << fileOnScreen.right();
    EXPECT_LE(std::abs(sub.top() - itemOnScreen.top()), 8) << sub.top() << " " << itemOnScreen.top();
    EXPECT_TRUE(Formstart->LanguageDeutsch1->isChecked() == (Form1->Language == 0));
    messages.clear();
    QAction* choice = language == 1 ? Formstart->LanguageEnglish1 : Formstart->LanguageDeutsch1;
    QTest::mouseClick(languages, Qt::LeftButton, {}, languages->actionGeometry(choice).center());
    ASSERT_TRUE(QTest::qWaitFor([file, languages] { return !file->isVisible() && !languages->isVisible(); }, 5000));
    EXPECT_EQ(Form1->Language, language);
    EXPECT_EQ(MessageTexts(), QStringList{language == 1 ? QStringLiteral("Set English language ")
                                                        : QStringLiteral("Deutsche Sprache ")});
    EXPECT_EQ(Text(Formstart, "Panel1"),
              language == 1 ? QStringLiteral("Read data(F9)") : QStringLiteral("Lese Daten(F9)"));
    EXPECT_TRUE(choice->isChecked());
    // No window opened for the choice.
    EXPECT_TRUE(modals.empty());
  }
}

// An empty slot's name reads in the language switched to at once, in the
// main window and in the slot chooser; the name of a used slot stays.
TEST_F(LanguageTest, AnEmptySlotReadsNotUsedInTheNewLanguageAtOnce) {
  ParamImage = TParameterImage{};
  kavex::SetFixedText(ParamImage.Curve(1).SpindleName, QStringLiteral("Nicht belegt !"));
  ParamImage.Curve(1).MaxSpeed = 60000;
  ASSERT_TRUE(kavex::CurveSlotUsed(1));
  ASSERT_FALSE(kavex::CurveSlotUsed(3));
  ChooseOnStartScreen(0);
  ShowMainWindow();
  Formstart->SpinEdit1->setValue(3);
  ASSERT_EQ(Formstart->Panel7->text(), QStringLiteral("Nicht belegt !"));
  const auto slotName = [](int slot) {
    return Spindelform->findChild<QLabel*>(QStringLiteral("Label%1").arg(slot))->text();
  };
  struct Case {
    bool mainWindow;  // File > Language, else the start screen's language box
    int language;
    const char* notUsed;
  };
  const Case cases[] = {
      {true, 1, "Not used !"},
      {true, 0, "Nicht belegt !"},
      {false, 1, "Not used !"},
      {false, 0, "Nicht belegt !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mainWindow << " " << c.language);
    if (c.mainWindow) ChooseInMainWindow(c.language);
    else ChooseOnStartScreen(c.language);
    EXPECT_EQ(Formstart->Panel7->text(), QString::fromUtf8(c.notUsed));
    for (int slot = 2; slot <= 16; ++slot) EXPECT_EQ(slotName(slot), QString::fromUtf8(c.notUsed)) << slot;
    EXPECT_EQ(slotName(1).trimmed(), QStringLiteral("Nicht belegt !"));
  }
  // The used slot shown keeps its name over a switch.
  Formstart->SpinEdit1->setValue(1);
  ChooseInMainWindow(1);
  EXPECT_EQ(Formstart->Panel7->text().trimmed(), QStringLiteral("Nicht belegt !"));
  ParamImage = TParameterImage{};
}

}  // namespace

// Qt's own buttons speak the program's language. The retry question after a
// failed save asks "ja" oder "nein": its buttons read so, and Esc on it gives
// the save up (no save dialog again). Esc on a write's confirmation cancels
// the write.
TEST_F(LanguageTest, QtButtonsFollowTheLanguageAndEscGivesUp) {
  struct Case {
    int language;
    QString yesNo;
    QString okCancel;
  };
  const Case cases[] = {{0, "Ja/Nein", "Abbrechen/OK"}, {1, "No/Yes", "Cancel/OK"}};
  ShowMainWindow();
  kavex::SetMessageBoxHandler({});  // the real message box from here on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    if (c.language == 1) Formstart->Setlanguage_Englisch();
    else Formstart->Setlanguage_Deutsch();
    Formstart->ProjectDirKnown = 0;
    fileDialogs.clear();
    fileAnswers = {QStringLiteral("/nonexistent/folder/project.ps5"), std::nullopt};
    {
      EscOnEveryBox person;
      user::Choose(Formstart->Projektspeichern1);
      EXPECT_EQ(person.seen, QStringList{c.yesNo});
    }
    EXPECT_EQ(fileDialogs.size(), 1u);

    kavex::SetFixedText(ParamImage.Curve(1).SpindleName, QStringLiteral("Spindel"));
    Formstart->SpinEdit1->setValue(1);
    Form1->Offline = 0;
    kavex::Link().SetSearch(kavex::Link().Search().WithDataReadOnce(1));
    {
      EscOnEveryBox person;
      user::Click(Formstart->Panel9);
      EXPECT_EQ(person.seen, QStringList{c.okCancel});
    }
    EXPECT_TRUE(Formstart->ProgressBar1->isHidden());
    EXPECT_TRUE(Formstart->Panel9->isEnabled());
  }
}

// Every menu of the main window has an Alt key of its own, in both
// languages, and so has every item within one menu. The four test menus
// never show together and share theirs.
TEST_F(LanguageTest, EveryMenuHasAKeyOfItsOwn) {
  const auto key = [](const QString& text) {
    const int at = text.indexOf(QLatin1Char('&'));
    return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toLower() : QChar();
  };
  for (int language : {0, 1}) {
    SCOPED_TRACE(language);
    if (language == 1) Formstart->Setlanguage_Englisch();
    else Formstart->Setlanguage_Deutsch();
    QStringList menuKeys;
    for (QAction* a : Formstart->MainMenu1->actions()) {
      const QString name = a->menu() ? a->menu()->objectName() : a->objectName();
      if (QStringList{"Test08731", "Test07411", "Test09181"}.contains(name)) continue;
      const QChar k = key(a->text());
      EXPECT_FALSE(k.isNull()) << name.toStdString() << ": " << a->text().toStdString();
      EXPECT_FALSE(menuKeys.contains(k)) << name.toStdString() << ": " << a->text().toStdString();
      menuKeys << k;
      if (QMenu* m = a->menu()) {
        QStringList itemKeys;
        for (QAction* item : m->actions()) {
          const QChar ik = key(item->text());
          EXPECT_FALSE(ik.isNull()) << item->text().toStdString();
          EXPECT_FALSE(itemKeys.contains(ik)) << item->text().toStdString();
          itemKeys << ik;
        }
      }
    }
    EXPECT_EQ(menuKeys.size(), 6);  // file, tools, ident, help, a test menu, data logger
  }
  // Alt+D is the file menu, not the data logger.
  Formstart->Setlanguage_Deutsch();
  EXPECT_EQ(key(Formstart->Datei->title()), QChar('d'));
  EXPECT_NE(key(Formstart->Datalogger1->title()), QChar('d'));
}

}  // namespace language_test
}  // namespace
