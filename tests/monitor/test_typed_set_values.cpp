// Values that go to the converter, typed into the live windows as a user
// types them, against the simulated converter. The fields are found, not
// listed: every set-value field of every window (kavex::SetValueField), in
// the windows below, which say only how the program shows them and what
// goes out. A typed value is read in the interface language's format
// whatever the system's locale, goes out once the user confirms it (Enter,
// leaving the field, an arrow key) and never digit by digit; an arrow key
// steps what was typed or refuses it; a stop (a stop control pressed and
// held, Esc, the close box) confirms nothing. Factors typed into a console.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <QSlider>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "common/paramimage.h"
#include "mainwindow/main.h"
#include "monitor/debug_0875.h"
#include "monitor/debugtool.h"
#include "monitor/start_stop.h"
#include "monitor/startform74.h"
#include "monitor/variableset.h"
#include "monitor_sim_fixture.h"
#include "platform/inputgate.h"
#include "platform/setvaluefield.h"
#include "production/umformertest0743.h"
#include "support/stop_moments.h"
#include "support/typed_inputs.h"
#include "support/user_input.h"

namespace {
namespace typed_set_values_test {

namespace {

using Hex = std::vector<std::string>;

// A window whose fields send to the converter: how the program shows it
// and ticks it, and what its fields send.
struct LiveWindow {
  const char* name;  // the window's objectName
  const char* type;  // the converter it serves
  kavex::KavexForm* (*window)();
  void (*show)();  // on screen as the program shows it
  void (*tick)();  // one tick (cycle) of the window, at once
  // What the user does first so that a confirmed value goes out at all.
  void (*arm)();
  const char* request;  // the head of the request a confirmed value goes out in
  double perWord;       // the field's unit per unit of the word sent
  int sentMax;          // the highest value that goes out (the slider's end)
  int grid;             // the slider the field follows takes multiples of this
  int base;             // a confirmed value no case gives
  int typed;            // a value typed in the cases
  const char* stop;     // the head of the window's stop request
};

void NoArming() {}

const LiveWindow kLiveWindows[] = {
    {"StartStop", "0875", [] { return static_cast<kavex::KavexForm*>(StartStop); }, [] { StartStop->Show(); },
     [] { StartStop->Timer11Timer(); }, NoArming, "01", 10, 180000, 100, 20000, 25000, "25"},
    {"startform0743", "0743", [] { return static_cast<kavex::KavexForm*>(startform0743); },
     [] {
       // As the power-stage test shows it, the tick on.
       startform0743->Show();
       startform0743->SetTimer11(true);
     },
     [] { startform0743->Timer11Timer(); }, NoArming, "01", 10, 60000, 1, 20000, 25000, "25"},
    {"Form7", "0875", [] { return static_cast<kavex::KavexForm*>(Form7); }, [] { Form7->Show(); },
     [] { Form7->Timer1Timer(); }, NoArming, "01", 10, 180000, 10, 20000, 25000, "25"},
    {"Formdebug", "0743", [] { return static_cast<kavex::KavexForm*>(Formdebug); }, [] { Formdebug->Show(); },
     [] { Formdebug->Timer1Timer(); }, NoArming, "01", 10, 180000, 10, 20000, 25000, "25"},
    {"Umformertest74", "0743", [] { return static_cast<kavex::KavexForm*>(Umformertest74); },
     [] {
       // As its test menu opens it.
       Formstart->TestMenuFlag = 1;
       Umformertest74->Show();
     },
     [] { Umformertest74->Timer1Timer(); },
     [] {
       // The DC link on ("EIN"), so that a set voltage goes out, and a pair
       // driven, so that "Alles Null" switches something off.
       QTest::mouseClick(Umformertest74->Button1, Qt::LeftButton);
       user::Click(Umformertest74->RadioButton1);
       Umformertest74->Timer1Timer();
     },
     "05", 0.1, 20, 1, 7, 15, "2C"},
};

void PrintTo(const LiveWindow& w, std::ostream* os) { *os << w.name; }

const LiveWindow* LiveWindowNamed(const QString& name) {
  for (const LiveWindow& w : kLiveWindows)
    if (name == QLatin1String(w.name)) return &w;
  return nullptr;
}

class TypedSetValueTest : public MonitorSimTest {
 protected:
  void SetUp() override {
    MonitorSimTest::SetUp();
    // Ticks run when the test says so.
    kavex::StartStopPanel::TickIntervalMs = 10000000;
    kavex::ServiceConsole::TickIntervalMs = 10000000;
    TUmformertest74::CycleIntervalMs = 10000000;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("Debug"));
    QDir(dir.path()).mkpath(QStringLiteral("Projectfiles"));
    Form1->ProgramDir = dir.path();
    oldDir_ = QDir::currentPath();
    // The active curve takes 0 .. 180,000 rpm.
    ParamImage.General.Options.CurrentCurveIndex = 2;
    ParamImage.Curve(3).MinSpeed = 0;
    ParamImage.Curve(3).MaxSpeed = 18000;
    saved_ = QLocale();
  }
  void TearDown() override {
    for (const LiveWindow& w : kLiveWindows)
      if (w.window() && w.window()->isVisible()) w.window()->Hide();
    kavex::ServiceConsole::TickIntervalMs = 100;
    TUmformertest74::CycleIntervalMs = 200;
    typed::Use({0, "de_DE"});
    QLocale::setDefault(saved_);
    TakeUserLocale();
    QDir::setCurrent(oldDir_);
    MonitorSimTest::TearDown();
  }

  // The window on screen and active, its first tick done (the activation may
  // leave a value pending), and what makes its values go out done.
  static void Open(const LiveWindow& w) {
    w.show();
    ASSERT_TRUE(w.window()->isVisible()) << w.name << " did not open";
    w.window()->activateWindow();
    QApplication::setActiveWindow(w.window());
    w.tick();
    w.arm();
  }
  static QList<kavex::SetValueField*> Fields(const LiveWindow& w) {
    return w.window()->findChildren<kavex::SetValueField*>();
  }
  Hex Tick(const LiveWindow& w) {
    const std::size_t before = Log().size();
    w.tick();
    return LogFrom(before);
  }
  // The values that went out among `requests`, in the field's unit.
  static std::vector<int> Sent(const LiveWindow& w, const Hex& requests) {
    std::vector<int> out;
    for (const std::string& r : requests)
      if (r.rfind(std::string(w.request) + " ", 0) == 0 && r.size() == 8)
        out.push_back(static_cast<int>(std::lround(
            w.perWord * (std::stoi(r.substr(3, 2), nullptr, 16) + 256 * std::stoi(r.substr(6, 2), nullptr, 16)))));
    return out;
  }
  // What goes out for a value the field confirmed: no more than the slider
  // takes, in its steps, in whole units of the word.
  static int WhatGoesOut(const LiveWindow& w, int value) {
    const int shown = std::min(value, w.sentMax) / w.grid * w.grid;
    return static_cast<int>(std::lround(std::trunc(shown / w.perWord) * w.perWord));
  }
  // Puts the focus into the field with a click and selects its text.
  static void Enter(kavex::NumberSpinBox* spin) {
    QTest::mouseClick(spin, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return spin->hasFocus(); }, 5000));
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
  }
  static void TypeInto(kavex::NumberSpinBox* spin, const QString& text) {
    ASSERT_NO_FATAL_FAILURE(Enter(spin));
    QTest::keyClicks(spin, text);
    if (text.isEmpty()) QTest::keyClick(spin, Qt::Key_Delete);
  }
  // The field at the window's base value, typed and confirmed, and sent.
  void Confirmed(const LiveWindow& w, kavex::SetValueField* field) {
    ASSERT_NO_FATAL_FAILURE(TypeInto(field, QString::number(w.base)));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(Sent(w, Tick(w)), std::vector<int>{w.base});
    ASSERT_EQ(field->value(), w.base);
  }

  QTemporaryDir dir;
  QLocale saved_;
  QString oldDir_;
};

// Every field that sends to the converter is a set-value field of a window
// these tests open, and each of these windows has one.
TEST_F(TypedSetValueTest, EveryFieldThatSendsToTheConverterIsTriedHere) {
  std::set<std::string> withFields;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* form = qobject_cast<kavex::KavexForm*>(top);
    if (!form) continue;
    for (const kavex::SetValueField* field : form->findChildren<kavex::SetValueField*>()) {
      const std::string name = form->objectName().toStdString() + "." + field->objectName().toStdString();
      EXPECT_NE(LiveWindowNamed(form->objectName()), nullptr) << name << " sends to the converter; try its window here";
      EXPECT_FALSE(field->keyboardTracking()) << name;
      withFields.insert(form->objectName().toStdString());
    }
  }
  std::set<std::string> tried;
  for (const LiveWindow& w : kLiveWindows) tried.insert(w.name);
  EXPECT_EQ(withFields, tried);
}

class LiveWindowTest : public TypedSetValueTest, public ::testing::WithParamInterface<LiveWindow> {};

// Every input in every setting: the value the window sends once Enter
// confirms it is the number meant in the interface's language, taken as a
// whole number within the field's range (and its slider's); a text that is
// no number is refused on the field and sends nothing.
TEST_P(LiveWindowTest, ATypedValueGoesOutAsTheNumberMeant) {
  const LiveWindow& w = GetParam();
  ASSERT_NO_FATAL_FAILURE(Connect(w.type));
  for (const typed::Setting& setting : typed::kSettings) {
    SCOPED_TRACE(typed::Name(setting));
    typed::Use(setting);
    ASSERT_NO_FATAL_FAILURE(Open(w));
    for (kavex::SetValueField* field : Fields(w)) {
      SCOPED_TRACE(field->objectName().toStdString());
      for (const QString& text : typed::Inputs(field->maximum())) {
        SCOPED_TRACE("typed '" + text.toStdString() + "'");
        ASSERT_NO_FATAL_FAILURE(Confirmed(w, field));
        ASSERT_NO_FATAL_FAILURE(TypeInto(field, text));
        QTest::keyClick(field, Qt::Key_Return);
        const std::vector<int> sent = Sent(w, Tick(w));
        const std::optional<double> meant = typed::Meant(text, setting.language, kavex::Grouping::Accepted);
        if (!meant) {
          EXPECT_FALSE(field->Mark().isEmpty()) << "no visible refusal";
          EXPECT_EQ(field->value(), w.base);
          EXPECT_TRUE(sent.empty());
          continue;
        }
        const int value = std::min(typed::Whole(*meant, field->minimum(), field->maximum()), w.sentMax);
        EXPECT_EQ(field->value(), value / w.grid * w.grid);
        EXPECT_TRUE(field->Mark().isEmpty()) << field->Mark().toStdString();
        EXPECT_EQ(sent, std::vector<int>{WhatGoesOut(w, value)});
      }
    }
    w.window()->Hide();
  }
}

// A new value typed key by key while the window polls goes out not at all
// before the user confirms it, then in exactly one request, whichever way
// the user confirms it. A number field of the window that is no set-value
// field sends nothing, typed or confirmed.
TEST_P(LiveWindowTest, NothingGoesOutBeforeTheValueIsConfirmedThenOneRequest) {
  const LiveWindow& w = GetParam();
  enum class Confirm { Enter, Tab, Up };
  ASSERT_NO_FATAL_FAILURE(Connect(w.type));
  ASSERT_NO_FATAL_FAILURE(Open(w));
  const auto commands = [](const Hex& requests) {
    Hex out;
    for (const std::string& r : requests)
      if (r.rfind("0C ", 0) != 0) out.push_back(r);  // all but the word reads
    return out;
  };
  for (kavex::NumberSpinBox* spin : w.window()->findChildren<kavex::NumberSpinBox*>()) {
    if (!spin->isVisibleTo(w.window())) continue;
    auto* field = qobject_cast<kavex::SetValueField*>(spin);
    const QString typed = QString::number(field ? w.typed : std::min(spin->maximum(), 25));
    for (const Confirm confirm : {Confirm::Enter, Confirm::Tab, Confirm::Up}) {
      SCOPED_TRACE(spin->objectName().toStdString() + (confirm == Confirm::Enter ? " Enter"
                                                       : confirm == Confirm::Tab ? " Tab"
                                                                                 : " Up"));
      if (field) {
        ASSERT_NO_FATAL_FAILURE(Confirmed(w, field));
      }
      ASSERT_NO_FATAL_FAILURE(Enter(spin));
      Tick(w);  // what leaving the field before confirmed goes out
      for (const QChar c : typed) {
        QTest::keyClick(spin, c.toLatin1());
        const Hex ticked = Tick(w);
        EXPECT_FALSE(ticked.empty()) << "the window does not poll";
        EXPECT_TRUE(commands(ticked).empty()) << "sent while '" << spin->text().toStdString() << "' was typed";
      }
      const std::size_t before = Log().size();
      switch (confirm) {
        case Confirm::Enter: QTest::keyClick(spin, Qt::Key_Return); break;
        case Confirm::Tab: QTest::keyClick(spin, Qt::Key_Tab); break;
        case Confirm::Up: QTest::keyClick(spin, Qt::Key_Up); break;
      }
      Tick(w);
      Tick(w);
      if (!field) {
        EXPECT_TRUE(commands(LogFrom(before)).empty()) << "a field that sends to the converter is a set-value field";
        continue;
      }
      const int expected = std::min(w.typed + (confirm == Confirm::Up ? field->singleStep() : 0), field->maximum());
      EXPECT_EQ(Sent(w, LogFrom(before)), std::vector<int>{WhatGoesOut(w, expected)});
      EXPECT_EQ(field->value(), expected);
    }
  }
}

// Up and Down over a typed text take what was typed first (the nearest
// whole number within the field's range) and step from there; over a text
// that is no number they refuse it visibly and nothing goes out.
TEST_P(LiveWindowTest, AnArrowKeyStepsWhatWasTypedOrRefusesIt) {
  const LiveWindow& w = GetParam();
  ASSERT_NO_FATAL_FAILURE(Connect(w.type));
  ASSERT_NO_FATAL_FAILURE(Open(w));
  for (kavex::SetValueField* field : Fields(w)) {
    const QString beyond = QString::number(field->maximum() * 10 + 1);
    const QString inside = QString::number(w.typed);
    for (const QString& text : {QStringLiteral("-5"), beyond, inside, QStringLiteral("2,5"), QStringLiteral("1e1"),
                                QStringLiteral("abc"), QString()})
      for (const int key : {int(Qt::Key_Up), int(Qt::Key_Down)}) {
        SCOPED_TRACE(field->objectName().toStdString() + " '" + text.toStdString() +
                     (key == Qt::Key_Up ? "' Up" : "' Down"));
        ASSERT_NO_FATAL_FAILURE(Confirmed(w, field));
        ASSERT_NO_FATAL_FAILURE(TypeInto(field, text));
        QTest::keyClick(field, Qt::Key(key));
        const std::vector<int> sent = Sent(w, Tick(w));
        const std::optional<double> meant = typed::Meant(text, 0, kavex::Grouping::Accepted);
        if (text == QLatin1String("abc") || !meant) {
          EXPECT_TRUE(sent.empty());
          EXPECT_EQ(field->value(), w.base);
          EXPECT_FALSE(field->Mark().isEmpty()) << "no visible refusal";
          continue;
        }
        const int taken = typed::Whole(*meant, field->minimum(), field->maximum());
        const int stepped =
            std::clamp(taken + (key == Qt::Key_Up ? 1 : -1) * field->singleStep(), field->minimum(), field->maximum());
        EXPECT_EQ(sent, std::vector<int>{WhatGoesOut(w, stepped)});
        EXPECT_TRUE(field->Mark().isEmpty()) << field->Mark().toStdString();
      }
  }
}

// A stop confirms no typed value: with a new value typed and not
// confirmed, each stop control of the window pressed and held over several
// ticks, then let go, sends the stop and nothing but it; the typed text
// stays, and counts once the user confirms it. Esc and the close box stop
// too, and drop the typed text: the window shown again shows the value
// confirmed before, and sends nothing of the text.
TEST_P(LiveWindowTest, AStopConfirmsNoTypedValue) {
  const LiveWindow& w = GetParam();
  ASSERT_NO_FATAL_FAILURE(Connect(w.type));
  ASSERT_NO_FATAL_FAILURE(Open(w));
  std::vector<QWidget*> stops;
  for (QWidget* c : w.window()->findChildren<QWidget*>())
    if (kavex::IsStopControl(c) && c->isVisibleTo(w.window()) && c->isEnabled()) stops.push_back(c);
  ASSERT_FALSE(stops.empty()) << "no stop control";
  enum class Means { Control, Esc, CloseBox };
  struct Gesture {
    Means means;
    QWidget* control;
  };
  std::vector<Gesture> gestures;
  for (QWidget* c : stops) gestures.push_back({Means::Control, c});
  gestures.push_back({Means::Esc, nullptr});
  gestures.push_back({Means::CloseBox, nullptr});
  for (const Gesture& g : gestures) {
    for (kavex::SetValueField* field : Fields(w)) {
      SCOPED_TRACE(field->objectName().toStdString() + " stopped by " +
                   (g.control               ? g.control->objectName().toStdString()
                    : g.means == Means::Esc ? "Esc"
                                            : "close box"));
      // The window as the stop before left it, or shown again.
      if (w.window()->isVisible()) {
        w.arm();
      } else {
        ASSERT_NO_FATAL_FAILURE(Open(w));
      }
      ASSERT_NO_FATAL_FAILURE(Confirmed(w, field));
      const QString typed = QString::number(w.typed);
      ASSERT_NO_FATAL_FAILURE(TypeInto(field, typed));
      const std::size_t before = Log().size();
      switch (g.means) {
        case Means::Control:
          user::PressQueued(g.control);
          ASSERT_TRUE(stopmoment::TakeQueuedInput());
          // The user holds the control while the window ticks.
          for (int i = 0; i < 3; ++i) w.tick();
          user::ReleaseQueued(g.control);
          ASSERT_TRUE(stopmoment::TakeQueuedInput());
          break;
        case Means::Esc: user::KeyQueued(w.window(), Qt::Key_Escape); break;
        case Means::CloseBox: user::CloseQueued(w.window()); break;
      }
      ASSERT_TRUE(stopmoment::TakeQueuedInput());
      if (w.window()->isVisible()) w.tick();
      const Hex after = LogFrom(before);
      EXPECT_TRUE(Sent(w, after).empty()) << "the stop confirmed the typed value";
      int stopsSent = 0;
      for (const std::string& r : after) {
        if (r.rfind("0C ", 0) == 0) continue;  // the window's word reads
        EXPECT_EQ(r.substr(0, 2), w.stop) << "went out besides the stop";
        ++stopsSent;
      }
      EXPECT_GT(stopsSent, 0) << "the stop did not go out";
      if (w.window()->isVisible()) {
        // The typed value waits on the field, and counts once confirmed.
        EXPECT_TRUE(field->Unconfirmed());
        EXPECT_EQ(field->text(), typed);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(field->value(), w.typed);
        EXPECT_FALSE(field->Unconfirmed());
        continue;
      }
      // Closed: shown again, the field has the value confirmed before.
      ASSERT_NO_FATAL_FAILURE(Open(w));
      EXPECT_EQ(field->value(), w.base);
      const std::size_t reopened = Log().size();
      Tick(w);
      for (const int sent : Sent(w, LogFrom(reopened))) EXPECT_NE(sent, w.typed);
    }
  }
}

// Another window taking the keyboard while a value is typed (a message box,
// the user's look at the main window) confirms nothing; back in the window,
// the typed text is still there and Enter sends it.
TEST_P(LiveWindowTest, AnotherWindowTakingTheKeyboardConfirmsNothing) {
  const LiveWindow& w = GetParam();
  ASSERT_NO_FATAL_FAILURE(Connect(w.type));
  ShowMainWindow();
  ASSERT_NO_FATAL_FAILURE(Open(w));
  for (kavex::SetValueField* field : Fields(w)) {
    SCOPED_TRACE(field->objectName().toStdString());
    ASSERT_NO_FATAL_FAILURE(Confirmed(w, field));
    ASSERT_NO_FATAL_FAILURE(TypeInto(field, QString::number(w.typed)));
    QApplication::setActiveWindow(Formstart);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !field->hasFocus(); }, 5000));
    EXPECT_TRUE(Sent(w, Tick(w)).empty()) << "confirmed as another window took the keyboard";
    QApplication::setActiveWindow(w.window());
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 5000));
    EXPECT_TRUE(Sent(w, Tick(w)).empty());
    EXPECT_EQ(field->text(), QString::number(w.typed));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(Sent(w, Tick(w)), std::vector<int>{w.typed});
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, LiveWindowTest, ::testing::ValuesIn(kLiveWindows),
                         [](const auto& info) { return std::string(info.param.name); });

// A factor is read as the number meant, the same in either language and on
// either system: a factor has decimals and never a digit grouping, so either
// separator typed alone is the decimal one, and a text in the language's
// own grouping ("20,000" in English) is refused, as the user may mean
// either number. A text that is no number marks the factor and shows no
// value. The same texts from a set file read as decimals.
TEST_F(TypedSetValueTest, AConsoleFactorIsTheNumberMeantOnEverySystem) {
  Connect("0875");
  sim.withModel([](kavex::sim::ConverterModel& m) { m.setRegister(0x2010, 1000); });
  for (const typed::Setting& setting : typed::kSettings) {
    SCOPED_TRACE(typed::Name(setting));
    typed::Use(setting);
    Form7->Show();
    Form7->activateWindow();
    QApplication::setActiveWindow(Form7);
    const kavex::ServiceConsole::Row& row = Form7->Rows[2];
    row.page->setText(QStringLiteral("20"));
    row.adr->setText(QStringLiteral("10"));
    Form7->Getvariablen();
    for (const bool fromFile : {false, true})
      for (const QString& text : typed::Inputs(1e6)) {
        SCOPED_TRACE((fromFile ? "from a set file '" : "typed '") + text.toStdString() + "'");
        if (fromFile) {
          // The set loaded from its file with the console's menu.
          kavex::varset::SetTexts texts{};
          texts[2] = {QStringLiteral("Wert"), QStringLiteral("20"), QStringLiteral("10"), text, QStringLiteral("u")};
          kavex::varset::TVariableSetRecord set{};
          kavex::varset::StoreTexts(set, texts);
          const QString file = dir.filePath(QStringLiteral("factor.van"));
          ASSERT_TRUE(kavex::varset::Save(file, set));
          fileAnswers.push_back(file);
          user::Choose(Form7->KonfigLaden1);
          ASSERT_EQ(row.factor->text(), text);
        } else {
          QTest::mouseClick(row.factor, Qt::LeftButton);
          QTest::keyClick(row.factor, Qt::Key_A, Qt::ControlModifier);
          QTest::keyClick(row.factor, Qt::Key_Delete);
          QTest::keyClicks(row.factor, text);
          QTest::keyClick(row.factor, Qt::Key_Tab);
        }
        Form7->Timer1Timer();
        // The tick's words show once the quiet after them has judged them.
        ASSERT_TRUE(QTest::qWaitFor([] { return !Form7->ReadoutsWaiting(); }, 5000));
        const std::optional<double> meant =
            typed::Meant(text, setting.language, fromFile ? kavex::Grouping::Refused : kavex::Grouping::Ambiguous);
        EXPECT_EQ(row.factor->property("bad").toBool(), !meant.has_value());
        if (!meant) {
          EXPECT_TRUE(row.value->text().isEmpty()) << row.value->text().toStdString();
          continue;
        }
        bool ok = false;
        const double shown = QLocale(QLatin1String(setting.locale)).toDouble(row.value->text(), &ok);
        EXPECT_TRUE(ok) << row.value->text().toStdString();
        EXPECT_DOUBLE_EQ(shown, *meant * 1000);
      }
    Form7->Hide();
  }
}

}  // namespace

}  // namespace typed_set_values_test
}  // namespace
