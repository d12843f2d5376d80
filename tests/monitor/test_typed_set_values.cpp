// Set speeds and factors typed into the live windows as a user types them,
// against the simulated converter: read in the interface language's format
// whatever the system's locale, a set speed sent once the user confirms it
// (Enter, leaving the field, an arrow key) and never digit by digit.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <QSlider>

#include <algorithm>
#include <functional>

#include "common/paramimage.h"
#include "monitor/debug_0875.h"
#include "monitor/debugtool.h"
#include "monitor/start_stop.h"
#include "monitor/startform74.h"
#include "monitor_sim_fixture.h"
#include "support/typed_inputs.h"

namespace {
namespace typed_set_values_test {

namespace {

using Hex = std::vector<std::string>;

// A field whose set speed goes to the converter, its slider, and the
// window's tick that sends it.
struct SetSpeedField {
  const char* name;
  const char* type;  // the converter the window serves
  kavex::KavexForm* (*window)();
  kavex::NumberSpinBox* (*field)();
  QSlider* (*slider)();
  void (*tick)();
  int fieldMax;  // the field's maximum
  int sentMax;   // the highest set speed it sends (its slider's end), rpm
  int grid;      // the slider, which the field follows, takes multiples of this (rpm)
  int step;      // what Up adds (rpm)
};

const SetSpeedField kSetSpeedFields[] = {
    {"StartStop", "0875", [] { return static_cast<kavex::KavexForm*>(StartStop); },
     []() -> kavex::NumberSpinBox* { return StartStop->SpinEdit2; }, [] { return StartStop->TrackBar1; },
     [] { StartStop->Timer11Timer(); }, 180000, 180000, 100, 100},
    {"startform0743", "0743", [] { return static_cast<kavex::KavexForm*>(startform0743); },
     []() -> kavex::NumberSpinBox* { return startform0743->SpinEdit2; }, [] { return startform0743->TrackBar1; },
     [] { startform0743->Timer11Timer(); }, 100000, 60000, 1, 100},
    {"Form7", "0875", [] { return static_cast<kavex::KavexForm*>(Form7); },
     []() -> kavex::NumberSpinBox* { return Form7->SpinEdit2; }, [] { return Form7->TrackBar1; },
     [] { Form7->Timer1Timer(); }, 240000, 180000, 10, 10},
    {"Formdebug", "0743", [] { return static_cast<kavex::KavexForm*>(Formdebug); },
     []() -> kavex::NumberSpinBox* { return Formdebug->SpinEdit2; }, [] { return Formdebug->TrackBar1; },
     [] { Formdebug->Timer1Timer(); }, 240000, 180000, 10, 10},
};

void PrintTo(const SetSpeedField& f, std::ostream* os) { *os << f.name; }

class TypedSetValueTest : public MonitorSimTest {
 protected:
  void SetUp() override {
    MonitorSimTest::SetUp();
    // Ticks run when the test says so.
    kavex::StartStopPanel::TickIntervalMs = 10000000;
    kavex::ServiceConsole::TickIntervalMs = 10000000;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("Debug"));
    Form1->ProgramDir = dir.path();
    // The active curve takes 0 .. 180,000 rpm.
    ParamImage.General.Options.CurrentCurveIndex = 2;
    ParamImage.Curve(3).MinSpeed = 0;
    ParamImage.Curve(3).MaxSpeed = 18000;
    saved_ = QLocale();
  }
  void TearDown() override {
    for (kavex::KavexForm* w :
         {static_cast<kavex::KavexForm*>(StartStop), static_cast<kavex::KavexForm*>(startform0743),
          static_cast<kavex::KavexForm*>(Form7), static_cast<kavex::KavexForm*>(Formdebug)})
      if (w && w->isVisible()) w->Hide();
    kavex::ServiceConsole::TickIntervalMs = 100;
    typed::Use({0, "de_DE"});
    QLocale::setDefault(saved_);
    TakeUserLocale();
    MonitorSimTest::TearDown();
  }

  // The window on screen and active, its first tick done (the activation may
  // leave a set speed pending).
  static void Open(const SetSpeedField& f) {
    f.window()->Show();
    f.window()->activateWindow();
    QApplication::setActiveWindow(f.window());
    f.tick();
  }
  Hex Tick(const SetSpeedField& f) {
    const std::size_t before = Log().size();
    f.tick();
    return LogFrom(before);
  }
  // The set speeds (rpm) among requests.
  static std::vector<int> SetSpeeds(const Hex& requests) {
    std::vector<int> out;
    for (const std::string& r : requests)
      if (r.rfind("01 ", 0) == 0 && r.size() == 8)
        out.push_back(10 * (std::stoi(r.substr(3, 2), nullptr, 16) + 256 * std::stoi(r.substr(6, 2), nullptr, 16)));
    return out;
  }
  // Puts the focus into the field with a click and selects its text.
  static void Enter(kavex::NumberSpinBox* spin) {
    QTest::mouseClick(spin, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return spin->hasFocus(); }, 5000));
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
  }
  // The slider, and with it the field, at a speed none of the inputs gives;
  // the tick sends it.
  void Reset(const SetSpeedField& f) {
    f.slider()->setValue(kResetRpm);
    Tick(f);
    ASSERT_EQ(f.field()->value(), kResetRpm);
  }
  static constexpr int kResetRpm = 55500;

  QTemporaryDir dir;
  QLocale saved_;
};

class SetSpeedFieldTest : public TypedSetValueTest, public ::testing::WithParamInterface<SetSpeedField> {};

// Every input in every setting: the set speed the window sends once Enter
// confirms it is the number meant in the interface's language, taken as a
// whole number within the field's range (and its slider's); a text that is
// no number is refused on the field and sends no other speed than the one
// it kept.
TEST_P(SetSpeedFieldTest, ATypedSetSpeedGoesOutAsTheNumberMeant) {
  const SetSpeedField& f = GetParam();
  ASSERT_NO_FATAL_FAILURE(Connect(f.type));
  for (const typed::Setting& setting : typed::kSettings) {
    SCOPED_TRACE(typed::Name(setting));
    typed::Use(setting);
    Open(f);
    kavex::NumberSpinBox* spin = f.field();
    for (const QString& text : typed::Inputs(f.fieldMax)) {
      SCOPED_TRACE("typed '" + text.toStdString() + "'");
      ASSERT_NO_FATAL_FAILURE(Reset(f));
      ASSERT_NO_FATAL_FAILURE(Enter(spin));
      QTest::keyClicks(spin, text);
      if (text.isEmpty()) QTest::keyClick(spin, Qt::Key_Delete);
      QTest::keyClick(spin, Qt::Key_Return);
      const std::vector<int> sent = SetSpeeds(Tick(f));
      const std::optional<double> meant = typed::Meant(text, setting.language, true);
      if (!meant) {
        EXPECT_FALSE(spin->Mark().isEmpty()) << "no visible refusal";
        EXPECT_EQ(spin->value(), kResetRpm);
        for (int s : sent) EXPECT_EQ(s, kResetRpm);
        continue;
      }
      const int rpm = std::min(typed::Whole(*meant, 0, f.fieldMax), f.sentMax) / f.grid * f.grid;
      EXPECT_EQ(spin->value(), rpm);
      EXPECT_TRUE(spin->Mark().isEmpty()) << spin->Mark().toStdString();
      EXPECT_EQ(sent, std::vector<int>{rpm / 10 * 10});
    }
    f.window()->Hide();
  }
}

// A new set speed typed key by key while the window polls goes out not at
// all before the user confirms it, then in exactly one request, whichever
// way the user confirms it.
TEST_P(SetSpeedFieldTest, NothingGoesOutBeforeTheSetSpeedIsConfirmedThenOneRequest) {
  const SetSpeedField& f = GetParam();
  enum class Confirm { Enter, Tab, Up };
  ASSERT_NO_FATAL_FAILURE(Connect(f.type));
  Open(f);
  kavex::NumberSpinBox* spin = f.field();
  for (const Confirm confirm : {Confirm::Enter, Confirm::Tab, Confirm::Up}) {
    SCOPED_TRACE(confirm == Confirm::Enter ? "Enter" : confirm == Confirm::Tab ? "Tab" : "Up");
    ASSERT_NO_FATAL_FAILURE(Reset(f));
    ASSERT_NO_FATAL_FAILURE(Enter(spin));
    for (const QChar c : QStringLiteral("25000")) {
      QTest::keyClick(spin, c.toLatin1());
      const Hex ticked = Tick(f);
      EXPECT_FALSE(ticked.empty()) << "the window does not poll";
      EXPECT_TRUE(SetSpeeds(ticked).empty()) << "sent while '" << spin->text().toStdString() << "' was typed";
    }
    const std::size_t before = Log().size();
    switch (confirm) {
      case Confirm::Enter: QTest::keyClick(spin, Qt::Key_Return); break;
      case Confirm::Tab: QTest::keyClick(spin, Qt::Key_Tab); break;
      case Confirm::Up: QTest::keyClick(spin, Qt::Key_Up); break;
    }
    QCoreApplication::processEvents();  // what the key left to be done once it has been handled
    Tick(f);
    Tick(f);
    const int expected = confirm == Confirm::Up ? 25000 + f.step : 25000;
    EXPECT_EQ(SetSpeeds(LogFrom(before)), std::vector<int>{expected});
    EXPECT_EQ(spin->value(), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, SetSpeedFieldTest, ::testing::ValuesIn(kSetSpeedFields),
                         [](const auto& info) { return std::string(info.param.name); });

// A factor is read as the number meant, the same in either language and on
// either system: a factor has decimals and never a digit grouping, so either
// separator typed alone is the decimal one. A text that is no number marks
// the factor and shows no value.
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
    for (const QString& text : typed::Inputs(1e6)) {
      SCOPED_TRACE("typed '" + text.toStdString() + "'");
      QTest::mouseClick(row.factor, Qt::LeftButton);
      QTest::keyClick(row.factor, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(row.factor, Qt::Key_Delete);
      QTest::keyClicks(row.factor, text);
      QTest::keyClick(row.factor, Qt::Key_Tab);
      Form7->Timer1Timer();
      // The tick's words show once the quiet after them has judged them.
      ASSERT_TRUE(QTest::qWaitFor([] { return !Form7->ReadoutsWaiting(); }, 5000));
      const std::optional<double> meant = typed::Meant(text, setting.language, false);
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
