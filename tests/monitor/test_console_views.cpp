// The service consoles' I/O views: the decoders and type groups directly,
// then what both consoles show when they are opened over small parameter
// images written through the field names.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QTemporaryDir>
#include <cstring>

#include "common/paramimage.h"
#include "demo_memory.h"
#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "monitor/consoleviews.h"
#include "monitor/debug_0875.h"
#include "monitor/debugtool.h"
#include "monitor_sim_fixture.h"
#include "support/user_input.h"

namespace {
namespace console_views_test {

namespace {

using kavex::ServiceConsole;
namespace iv = kavex::ioview;

// ---- decoders and groups ------------------------------------------------------------

TEST(ConsoleViewDecoders, InputWordsAndLevels) {
  // Each case feeds one input word, the mask and a row to DecodeInput. Only bit 15 is ignored in
  // the word. A single other bit picks an input: bit 0 gives 0, bit 4 gives 4, bit 8 gives 6, bit
  // 9 gives 7 and bit 11 gives 9. Two bits, or a bit with no input, give 11. The level is the mask
  // bit whose number equals the row, so mask bit 0 counts for row 0 but not for row 1.
  struct Case {
    std::uint16_t word, mask;
    int row, input, level;
  };
  const Case cases[] = {
      {0x8001, 1u << 4, 4, 0, 1},  // bit 15 masked off; the level comes from the mask
      {0x8001, 0, 4, 0, 0},        // ... not from bit 15
      {16, 0, 5, 4, 0},           {0x8010, 0, 5, 4, 0}, {3, 0, 6, 11, 0},  // two inputs
      {64, 0, 7, 11, 0},                                                   // no input of the table
      {0, 0, 8, 10, 0},                                                    // always active
      {0, 1u << 8, 8, 11, 1},                                              // 0 with its mask bit set
      {0x8000, 0, 4, 11, 0},      {2048, 0, 4, 9, 0},   {256, 1u << 0, 0, 6, 1},
      {512, 1u << 0, 1, 7, 0},  // another row's bit
  };
  // Indexes 10 and 11 are the lists' "immer aktiviert" and "immer deaktiviert" entries, as the
  // language test shows. Word 0 gives 10 only for row 8 and gives 11 for the other rows tried.
  for (const Case& c : cases) {
    const iv::InputChoice got = iv::DecodeInput(c.word, c.mask, c.row);
    EXPECT_EQ(got.input, c.input) << c.word << " row " << c.row;
    EXPECT_EQ(got.level, c.level) << c.word << " row " << c.row;
  }
}

// Codes 0..15 read their state from bit `code` of mask[0], and codes 16..19 from bit `code - 16`
// of mask[1]. Any code from 20 up gives function 20 ("disabled") with state -1. For example, 16
// with mask[1] = 0xFFF0 has bit 0 clear and gives 0, and 17 with 0x0002 has bit 1 set and gives 1.
TEST(ConsoleViewDecoders, RelayCodesAndStates) {
  struct Case {
    std::uint16_t code, mask0, mask1;
    int function, state;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0},        {6, 1u << 6, 0, 6, 1},  {15, 0x8000, 0, 15, 1},       {16, 0xFFFF, 0xFFF0, 16, 0},
      {17, 0, 0x0002, 17, 1}, {19, 0, 0x0008, 19, 1}, {20, 0xFFFF, 0xFFFF, 20, -1}, {65535, 0xFFFF, 0xFFFF, 20, -1},
  };
  for (const Case& c : cases) {
    const std::uint16_t mask[2] = {c.mask0, c.mask1};
    const iv::RelayChoice got = iv::DecodeRelay(c.code, mask);
    EXPECT_EQ(got.function, c.function) << c.code;
    EXPECT_EQ(got.state, c.state) << c.code;
  }
}

// SmallSpeedCaption takes a source and a scale. Source 1 has one text for each scale 0..2 and an
// empty one beyond. Source 2 gives the Poti text whatever the scale. Source 0 gives nothing.
// VarioCaption drops the last digit and truncates, so 455 gives 45% and 9 gives 0%.
TEST(ConsoleViewDecoders, AnalogCaptions) {
  EXPECT_EQ(iv::SmallSpeedCaption(1, 0), QStringLiteral("ext. Inp. 1V/10000"));
  EXPECT_EQ(iv::SmallSpeedCaption(1, 1), QStringLiteral("ext. Inp. 1V/1000"));
  EXPECT_EQ(iv::SmallSpeedCaption(1, 2), QStringLiteral("ext. Inp. 0-10V min/max"));
  EXPECT_EQ(iv::SmallSpeedCaption(1, 3), QString());
  EXPECT_EQ(iv::SmallSpeedCaption(2, 2), QStringLiteral("Poti 0-5V min/max"));
  EXPECT_EQ(iv::SmallSpeedCaption(2, 99), QStringLiteral("Poti 0-5V min/max"));
  EXPECT_EQ(iv::SmallSpeedCaption(0, 1), QString());
  EXPECT_EQ(iv::VarioCaption(1000), QStringLiteral("Vario:100%"));
  EXPECT_EQ(iv::VarioCaption(455), QStringLiteral("Vario:45%"));
  EXPECT_EQ(iv::VarioCaption(9), QStringLiteral("Vario:0%"));

  using Captions = std::array<QString, 3>;
  // In these cases the first argument names which of the three captions gets the speed text, the
  // second names which gets the vario text, and the third picks the speed scaling. When both name
  // input 2, only the vario text shows. A scale of 3, or an input number of 4, leaves the captions
  // empty.
  EXPECT_EQ(iv::InputScaleCaptions(2, 2, 0), (Captions{"", "Vario 1V=10%", ""}));
  EXPECT_EQ(iv::InputScaleCaptions(3, 0, 0), (Captions{"", "", "Drz. 1V/10000"}));
  EXPECT_EQ(iv::InputScaleCaptions(1, 2, 2), (Captions{"Drz. 0-10V min/max", "Vario 1V=10%", ""}));
  EXPECT_EQ(iv::InputScaleCaptions(1, 4, 3), (Captions{"", "", ""}));

  // Signals 0..2 take the speed scalings, signal 3 the vario one, 4 and 5 the current ones and 6
  // and 7 the voltage ones. Any scale from 3 up gives an empty text, whatever the signal.
  struct Out {
    int signal;
    std::uint16_t scale;
    const char* text;
  };
  const Out outs[] = {{0, 0, "1V/10000"}, {1, 1, "1V/1000"}, {2, 2, "0-10V min/max"},
                      {3, 2, "1V=10%"},   {4, 0, "1V=1A"},   {5, 1, "1V=2A"},
                      {4, 2, "1V=5A"},    {6, 0, "1V=50V"},  {6, 2, "1V=100V"},
                      {7, 1, "1V=100V"},  {0, 3, ""},        {6, 65535, ""}};
  for (const Out& o : outs)
    EXPECT_EQ(iv::OutputScaleCaption(o.signal, o.scale), QString::fromLatin1(o.text)) << o.signal;
}

TEST(ConsoleViewDecoders, GroupsByTypeAndConsole) {
  // The counts are the relay rows a console shows for each type with the second argument false.
  // Types 0745, 087t and 0875 have no group, and those consoles show every row with only its
  // number.
  const std::pair<const char*, std::size_t> relays[] = {{"0714", 5}, {"0743", 5}, {"0767", 5}, {"0873", 6},
                                                        {"0884", 6}, {"0918", 8}, {"0956", 8}, {"0741", 2},
                                                        {"0871", 2}, {"0745", 0}, {"087t", 0}, {"0875", 0}};
  for (auto [type, n] : relays) EXPECT_EQ(iv::RelayGroup(QString::fromLatin1(type), false).size(), n) << type;
  // With the second argument true the answers change: 0736 gets six rows and 0873 gets none.
  EXPECT_EQ(iv::RelayGroup(QStringLiteral("0736"), true).size(), 6u);
  EXPECT_TRUE(iv::RelayGroup(QStringLiteral("0873"), true).empty());
  // The last argument picks the language: 0 gives the German caption and 1 the English one.
  EXPECT_EQ(iv::RelayCaption(3, iv::Contact::Nc, 0), QStringLiteral("Relais 3:Öffner"));
  EXPECT_EQ(iv::RelayCaption(3, iv::Contact::Nc, 1), QStringLiteral("relays 3:nc contact"));
  EXPECT_EQ(iv::RelayCaption(1, iv::Contact::NcNo, 0), QStringLiteral("Relais 1:Öffner/Schliesser"));
  EXPECT_EQ(iv::RelayCaption(8, iv::Contact::No, 1), QStringLiteral("relays 8:no contact"));
  EXPECT_EQ(iv::RelayCaption(6, iv::Contact::Reserved, 0), QStringLiteral("Relais 6:res. für Impulssperre"));
  EXPECT_EQ(iv::RelayCaption(6, iv::Contact::Reserved, 1), QStringLiteral("relays 6:res. for pulse blocking system"));

  using G = iv::InputGroup;
  // Types without curve-address inputs hide the four curve-address rows, as
  // SmallTypesWithoutCurveAddressInputs checks for 0743.
  const std::pair<const char*, G> inputs[] = {{"0743", G::WithoutCurveAddress},
                                              {"0767", G::WithoutCurveAddress},
                                              {"0873", G::WithCurveAddress},
                                              {"087t", G::WithCurveAddress},
                                              {"0948", G::WithCurveAddress},
                                              {"0875", G::WithCurveAddress},
                                              {"0926", G::Other},
                                              {"0745", G::Other}};
  for (auto [type, g] : inputs) EXPECT_EQ(iv::InputGroupOf(QString::fromLatin1(type), false), g) << type;
  EXPECT_EQ(iv::InputGroupOf(QStringLiteral("0873"), true), G::Other);

  // These counts are the analog outputs each type shows. 0873 shows two, so the third output's
  // widgets stay hidden in AnalogOutputSignalsAndScalings.
  const std::pair<const char*, int> outputs[] = {{"0873", 2}, {"0875", 2}, {"0918", 3}, {"0948", 3},
                                                 {"0743", 1}, {"0767", 1}, {"0926", 0}, {"0745", 0}};
  for (auto [type, n] : outputs) EXPECT_EQ(iv::AnalogOutputCount(QString::fromLatin1(type), false), n) << type;
  EXPECT_EQ(iv::AnalogOutputCount(QStringLiteral("0873"), true), 0);
}

// ---- what the consoles show -------------------------------------------------------------

class ConsoleViewTest : public ProgramTest {
 protected:
  // Points the program folder at a fresh temporary directory, which QTemporaryDir removes when the
  // fixture ends.
  void SetUp() override {
    ProgramTest::SetUp();
    ServiceConsole::TickIntervalMs = 10000000;  // no tick runs
    ASSERT_TRUE(dir.isValid());
    Form1->ProgramDir = dir.path();
  }
  // Hides whichever console a test left open before the tick interval goes back to 100 ms and the
  // base fixture tears down.
  void TearDown() override {
    for (ServiceConsole* c : {static_cast<ServiceConsole*>(Form7), static_cast<ServiceConsole*>(Formdebug)})
      if (c && c->Visible()) c->Hide();
    ServiceConsole::TickIntervalMs = 100;
    ProgramTest::TearDown();
  }
  // The converter type must be set before Show so that the console lays itself out for it. Form7
  // takes the link's type codes 0875 and 0736, and Formdebug takes every other code.
  ServiceConsole* Open(const char* type) {
    kavex::Link().SetConverterType(QString::fromLatin1(type));
    ServiceConsole* c = kavex::Link().TypeCode() == "0875" || kavex::Link().TypeCode() == "0736"
                            ? static_cast<ServiceConsole*>(Form7)
                            : static_cast<ServiceConsole*>(Formdebug);
    c->Show();
    EXPECT_TRUE(c->LayoutDone());
    return c;
  }
  // Finds a widget by object name, and a missing name fails the test without stopping it.
  // isVisibleTo answers for the widget relative to the console, so the result does not depend on
  // whether the console window is mapped.
  static bool Shown(const ServiceConsole* c, const char* name) {
    auto* w = c->findChild<QWidget*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w && w->isVisibleTo(c);
  }
  static QString Text(const ServiceConsole* c, const char* name) {
    auto* l = c->findChild<QLabel*>(QString::fromLatin1(name));
    EXPECT_NE(l, nullptr) << name;
    return l ? l->text() : QString();
  }
  // Gives an empty string for a list with no current entry, the state -1 of a disabled relay, so
  // that it compares as empty.
  static QString Selected(const QComboBox* c) { return c->currentIndex() < 0 ? QString() : c->currentText(); }

  QTemporaryDir dir;
};

// A fresh image with no relay settings: type 0873 shows its six relay rows, each on list entry 0
// ("Umformer bereit") and state 0 ("angezogen"), as DecodeRelay gives for code 0 with an empty
// mask, while rows 7 and 8 stay hidden.
TEST_F(ConsoleViewTest, RelaysOfAnImageWithoutConfiguration) {
  ServiceConsole* c = Open("0873");
  for (int r = 0; r < 6; ++r) {
    EXPECT_TRUE(c->Labeldo[std::size_t(r)]->isVisibleTo(c)) << r;
    EXPECT_EQ(Selected(c->ComboBoxdo[std::size_t(r)]), QStringLiteral("Umformer bereit")) << r;
    EXPECT_EQ(Selected(c->ComboBoxdo1x[std::size_t(r)]), QStringLiteral("angezogen")) << r;
  }
  EXPECT_EQ(Text(c, "Labeldo1"), QStringLiteral("Relais 1:Öffner/Schliesser"));
  EXPECT_EQ(Text(c, "Labeldo6"), QStringLiteral("Relais 6:Öffner"));
  for (const char* hidden : {"Labeldo7", "ComboBoxdo7", "ComboBoxdo17", "LMDLightdo7", "LMDLightdo8"})
    EXPECT_FALSE(Shown(c, hidden)) << hidden;
}

// Trace of the rows: 20 and 65535 are both "disabled" with no state. Code 16 finds bit 0 of
// mask[1] clear and gets 0. Each 17 finds bit 1 set and gets 1. Code 9 finds bit 9 of mask[0]
// clear and gets 0. Code 6 finds bit 6 set and gets 1. Code 19 finds bit 3 of mask[1] set and gets
// 1.
TEST_F(ConsoleViewTest, RelayCodesAndTheReleaseMask) {
  auto& f = ParamImage.RelayFunction();
  auto& mask = ParamImage.RelayReleaseMask();
  const std::uint16_t codes[8] = {20, 65535, 16, 17, 17, 9, 6, 19};
  for (int r = 0; r < 8; ++r) f[r] = codes[r];
  mask[0] = 1u << 6;
  mask[1] = 0xFFF0 | 0x0002 | 0x0008;  // codes 17 and 19; bits 4..15 mean nothing
  ServiceConsole* c = Open("0918");
  const char* functions[8] = {"disabled",
                              "disabled",
                              "Quittung Verriegelung",
                              "Quittung Endstufe aus",
                              "Quittung Endstufe aus",
                              "Kurzschlussabschaltung",
                              "Überlast Spindel",
                              "Störung RS232"};
  // -1 means the state list has no current entry, which is how a disabled relay's row shows.
  const int states[8] = {-1, -1, 0, 1, 1, 0, 1, 1};
  for (std::size_t r = 0; r < 8; ++r) {
    EXPECT_TRUE(c->Labeldo[r]->isVisibleTo(c)) << r;
    EXPECT_EQ(Selected(c->ComboBoxdo[r]), QString::fromUtf8(functions[r])) << r;
    EXPECT_EQ(c->ComboBoxdo1x[r]->currentIndex(), states[r]) << r;
  }
  // Type 0918 shows all eight relay rows, and the contact in each caption follows its row's entry
  // in that type's group.
  EXPECT_EQ(Text(c, "Labeldo1"), QStringLiteral("Relais 1:Öffner"));
  EXPECT_EQ(Text(c, "Labeldo3"), QStringLiteral("Relais 3:Öffner/Schliesser"));
  EXPECT_EQ(Text(c, "Labeldo8"), QStringLiteral("Relais 8:Schliesser"));
}

// Type 0741 shows only two relay rows. The hidden rows still take their decoded codes, so row 5's
// list holds entry 9 and row 8's holds entry 0.
TEST_F(ConsoleViewTest, RelayRowsHiddenButSetAndTypesWithoutGroup) {
  ParamImage.RelayFunction()[4] = 9;
  ServiceConsole* c = Open("0741");
  for (std::size_t r = 2; r < 8; ++r) {
    EXPECT_FALSE(c->Labeldo[r]->isVisibleTo(c)) << r;
    EXPECT_FALSE(c->LMDLightdo[r]->isVisibleTo(c)) << r;
  }
  EXPECT_EQ(c->ComboBoxdo[4]->currentIndex(), 9);
  EXPECT_EQ(c->ComboBoxdo[7]->currentIndex(), 0);
  c->Close();
  // A type in no group: every row, the relay numbers only, not the captions
  // of the earlier showing.
  c = Open("0745");
  for (std::size_t r = 0; r < 8; ++r) {
    EXPECT_TRUE(c->Labeldo[r]->isVisibleTo(c)) << r;
    EXPECT_EQ(c->Labeldo[r]->text(), QStringLiteral("Relais %1:").arg(r + 1));
  }
}

// Counts the wheel events Qt delivers while it lives.
class WheelWatch : public QObject {
 public:
  // Installed on the application, so the filter sees every wheel event, whichever widget it goes
  // to. Returning false lets each event go on to its target.
  WheelWatch() { QCoreApplication::instance()->installEventFilter(this); }
  int seen = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Wheel) ++seen;
    return false;
  }
};

// The wheel turned over a list or a number field of the console changes it
// only when it has the focus: a pointer that merely passes over a relay's
// row leaves the function shown as read, and the wheel gives no focus.
TEST_F(ConsoleViewTest, TheWheelChangesOnlyAControlThatHasTheFocus) {
  // Puts relay 1 on a known entry, so a step of the wheel moves it away from a definite starting
  // point.
  ParamImage.RelayFunction()[0] = 2;
  // Gives every curve slot the same speed range, so that one notch of the wheel changes both the
  // set speed field and its slider.
  for (int slot = 1; slot <= 16; ++slot) {
    ParamImage.Curve(slot).MinSpeed = 300;  // 3,000 .. 60,000 rpm
    ParamImage.Curve(slot).MaxSpeed = 6000;
  }
  ServiceConsole* c = Open("0873");
  // Focus moves only inside the active window, so setFocus below would not take effect without
  // this.
  QApplication::setActiveWindow(c);
  struct Case {
    const char* what;
    QWidget* control;
    // The combo boxes turn by -1 and the speed controls by +1, each a step that changes that
    // control's value from where the test starts it.
    int notches;  // a turn that changes the control when it has the focus
    std::function<int()> value;
  };
  const Case cases[] = {
      {"relay 1 function", c->ComboBoxdo[0], -1, [c] { return c->ComboBoxdo[0]->currentIndex(); }},
      {"relay 1 state", c->ComboBoxdo1x[0], -1, [c] { return c->ComboBoxdo1x[0]->currentIndex(); }},
      {"set speed", c->SpinEdit2, 1, [c] { return c->SpinEdit2->value(); }},
      {"set speed slider", c->TrackBar1, 1, [c] { return c->TrackBar1->value(); }},
  };
  // Row 0's name widget holds the focus away from all four controls under test.
  QWidget* elsewhere = c->Rows[0].name;
  // The WheelWatch is made before the event is queued, so the delivery is counted. The lambda
  // waits up to 5 s and reports whether any wheel event arrived, which keeps a lost event apart
  // from a control that ignored it.
  auto turnWheel = [c](QWidget* control, int notches) {
    // The pointer over the control where the window shows it (an unfocused
    // control passes the wheel on, and the window's contents scroll).
    if (auto* area = c->findChild<QScrollArea*>()) area->ensureWidgetVisible(control);
    WheelWatch watch;
    user::WheelQueued(control, notches);
    return QTest::qWaitFor([&] { return watch.seen > 0; }, 5000);
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Leaving the set speed's field takes its value over into the slider.
    elsewhere->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return elsewhere->hasFocus(); }, 5000));
    // The value is read after the focus is elsewhere, because leaving the set speed field can
    // change the slider.
    const int shown = k.value();
    ASSERT_TRUE(turnWheel(k.control, k.notches));
    // The control did not change and did not take the focus, so the wheel alone neither edits nor
    // focuses.
    EXPECT_EQ(k.value(), shown);
    EXPECT_TRUE(elsewhere->hasFocus());
    // Given the focus (Tab, a click), the wheel steps it.
    k.control->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return k.control->hasFocus(); }, 5000));
    ASSERT_TRUE(turnWheel(k.control, k.notches));
    // The same turn now moves the focused control off the value it showed before.
    EXPECT_NE(k.value(), shown);
  }
}

TEST_F(ConsoleViewTest, LanguageOfRelayCaptionsAndLists) {
  Formstart->Setlanguage_Englisch();
  ParamImage.RelayFunction()[0] = 2;
  // Type 0875 opens in Form7, where captions follow the language but the function and input lists
  // stay German.
  ServiceConsole* c = Open("0875");
  EXPECT_EQ(Text(c, "Labeldo1"), QStringLiteral("relays 1:nc contact/no contact"));
  EXPECT_EQ(Text(c, "Labeldo3"), QStringLiteral("relays 3:nc contact"));
  EXPECT_EQ(Text(c, "Labeldo6"), QStringLiteral("relays 6:res. for pulse blocking system"));
  EXPECT_TRUE(Shown(c, "ComboBoxdo6"));
  EXPECT_FALSE(Shown(c, "ComboBoxdo7"));
  // The newer-map console keeps its German lists.
  EXPECT_EQ(Selected(c->ComboBoxdo[0]), QStringLiteral("Umformer+Spindel bereit"));
  EXPECT_EQ(Selected(c->ComboBoxdo1x[0]), QStringLiteral("angezogen"));
  EXPECT_EQ(c->ComboBoxDE[0]->itemText(3), QStringLiteral("Digitaleingang 4"));
  EXPECT_EQ(Text(c, "LabelO2"), QStringLiteral("Drehzahl Umformer"));
  c->Close();

  // Formdebug translates its lists as well, though entries 10 and 11 of the input list remain
  // German.
  c = Open("0873");
  EXPECT_EQ(Text(c, "Labeldo1"), QStringLiteral("relays 1:nc contact/no contact"));
  EXPECT_EQ(Selected(c->ComboBoxdo[0]), QStringLiteral("Converter&spindle ready"));
  EXPECT_EQ(c->ComboBoxdo[0]->itemText(12), QStringLiteral("Duty&real speed reached"));
  EXPECT_EQ(c->ComboBoxdo[0]->itemText(20), QStringLiteral("disabled"));
  EXPECT_EQ(Selected(c->ComboBoxdo1x[0]), QStringLiteral("energized"));
  EXPECT_EQ(c->ComboBoxDE1x[0]->currentText(), QStringLiteral("high active"));
  EXPECT_EQ(c->ComboBoxDE[0]->itemText(3), QStringLiteral("Digital input 4"));
  EXPECT_EQ(c->ComboBoxDE[0]->itemText(9), QStringLiteral("Spindle interface input 4"));
  EXPECT_EQ(c->ComboBoxDE[0]->itemText(10), QStringLiteral("immer aktiviert"));
  EXPECT_EQ(c->ComboBoxDE[0]->itemText(11), QStringLiteral("immer deaktiviert"));
  EXPECT_EQ(Text(c, "LabelO2"), QStringLiteral("converter speed"));
  EXPECT_EQ(Text(c, "LabelQ8"), QStringLiteral("bus voltage"));
  c->Close();
  // Reopening after the switch back rebuilds the lists and captions in German, so nothing from the
  // English showing remains.
  Formstart->Setlanguage_Deutsch();
  c = Open("0873");
  EXPECT_EQ(Selected(c->ComboBoxdo[0]), QStringLiteral("Umformer+Spindel bereit"));
  EXPECT_EQ(Text(c, "Labeldo1"), QStringLiteral("Relais 1:Öffner/Schliesser"));
}

// Trace of the input rows. Start/stop 0x8001 ignores bit 15 and gives input 1. Interlock 16 and
// stage-off 0x8010 both give input 5 from bit 4. Direction 3 has two bits and error reset 64 has
// no table input, so both give "immer deaktiviert".
TEST_F(ConsoleViewTest, InputRowsFromWordsAndMask) {
  auto& in = ParamImage.General.DigitalInputs;
  in.DigInStartStop = 0x8001;
  in.DigInInterlock = 16;
  in.DigInStageOff = 0x8010;
  in.DigInDirection = 3;
  in.DigInErrorReset = 64;
  // Curve addresses: the first 0 gives "immer aktiviert", the second 0 gives "immer deaktiviert",
  // 1024 gives "Spindeleingang 3" and 0x8000 gives "immer deaktiviert".
  in.DigInCurveAddr[0] = 0;
  in.DigInCurveAddr[1] = 0;
  in.DigInCurveAddr[2] = 1024;
  in.DigInCurveAddr[3] = 0x8000;
  // Of the two mask bits, the expectations show one makes start/stop low active and the other the
  // second curve address. Every other row stays high active.
  in.DigInLowActive = (1u << 4) | (1u << 1);
  ServiceConsole* c = Open("0873");
  const char* inputs[5] = {"Digitaleingang 1", "Digitaleingang 5", "Digitaleingang 5", "immer deaktiviert",
                           "immer deaktiviert"};
  const char* levels[5] = {"low aktiv", "high aktiv", "high aktiv", "high aktiv", "high aktiv"};
  for (std::size_t r = 0; r < 5; ++r) {
    EXPECT_EQ(Selected(c->ComboBoxDE[r]), QString::fromLatin1(inputs[r])) << r;
    EXPECT_EQ(Selected(c->ComboBoxDE1x[r]), QString::fromLatin1(levels[r])) << r;
  }
  const char* addresses[4] = {"immer aktiviert", "immer deaktiviert", "Spindeleingang 3", "immer deaktiviert"};
  for (std::size_t r = 0; r < 4; ++r) {
    EXPECT_EQ(Selected(c->ComboBoxDES[r]), QString::fromLatin1(addresses[r])) << r;
    EXPECT_TRUE(c->LabelDES[r]->isVisibleTo(c)) << r;
  }
  EXPECT_EQ(Selected(c->ComboBoxDES1x[1]), QStringLiteral("low aktiv"));
  EXPECT_EQ(Text(c, "LabelDES1"), QStringLiteral("Ad1"));
  EXPECT_TRUE(Shown(c, "LabelInputNo"));
  EXPECT_TRUE(Shown(c, "LabelDE11"));
}

// Type 0743 has no curve-address inputs. Its list shows "-" in place of some entries, among them
// entry 9, the one start/stop word 2048 selects, and entry 3.
TEST_F(ConsoleViewTest, SmallTypesWithoutCurveAddressInputs) {
  ParamImage.General.DigitalInputs.DigInStartStop = 2048;
  ServiceConsole* c = Open("0743");
  EXPECT_EQ(c->ComboBoxDE[0]->currentIndex(), 9);
  EXPECT_EQ(c->ComboBoxDE[0]->currentText(), QStringLiteral("-"));
  EXPECT_EQ(c->ComboBoxDE[4]->itemText(3), QStringLiteral("-"));
  EXPECT_EQ(c->ComboBoxDE[0]->itemText(2), QStringLiteral("Digitaleingang 3"));
  for (const char* hidden : {"LabelDES1", "ComboBoxDES4", "ComboBoxDES14", "LMDLightDES2", "LabelInputNo",
                             "LabelAddressLegend", "LabelDE11"})
    EXPECT_FALSE(Shown(c, hidden)) << hidden;
  EXPECT_TRUE(Shown(c, "LabelCurveSelect"));
  EXPECT_TRUE(Shown(c, "LabelOff"));
  c->Close();
  // Type 0741 shows a curve preset and number in place of the curve-select and on/off labels.
  c = Open("0741");
  for (const char* hidden : {"LabelCurveSelect", "LabelOn", "LabelOff", "LabelDES1"})
    EXPECT_FALSE(Shown(c, hidden)) << hidden;
  EXPECT_TRUE(Shown(c, "LabelCurvePreset"));
  EXPECT_TRUE(Shown(c, "LabelCurveNumber"));
}

// The number label shows the spin box's 7 only when RadioButton12 is chosen. With RadioButton11
// the On label shows and the number keeps the text of the earlier showing.
TEST_F(ConsoleViewTest, CurveSelectionByInputs) {
  Formstart->SpinEdit1->setValue(7);
  Formstart->RadioButton12->setChecked(true);
  ServiceConsole* c = Open("0873");
  EXPECT_TRUE(Shown(c, "LabelOff"));
  EXPECT_FALSE(Shown(c, "LabelOn"));
  EXPECT_EQ(Text(c, "LabelCurveNumber"), QStringLiteral("7"));
  c->Close();
  Formstart->SpinEdit1->setValue(3);
  Formstart->RadioButton11->setChecked(true);
  c = Open("0873");
  EXPECT_TRUE(Shown(c, "LabelOn"));
  EXPECT_FALSE(Shown(c, "LabelOff"));
  EXPECT_EQ(Text(c, "LabelCurveNumber"), QStringLiteral("7"));  // keeps its text
}

TEST_F(ConsoleViewTest, AnalogInputsOfTheSmallTypes) {
  auto& in = ParamImage.General.AnalogInputs;
  struct Case {
    std::uint16_t source, scale, vario;
    const char* caption;
    const char* varioText;
  };
  const Case cases[] = {{1, 1, 1000, "ext. Inp. 1V/1000", "Vario:100%"},
                        {2, 2, 9, "Poti 0-5V min/max", "Vario:0%"},
                        {1, 7, 455, "", "Vario:45%"},
                        {0, 0, 0, "", "Vario:0%"}};
  // The same image fields are rewritten before each Open, and each case closes the console, so
  // every showing reads that case's values. The set of shown and hidden widgets is the same for
  // all four cases.
  for (const Case& k : cases) {
    in.AnInSource[0] = k.source;
    in.AnInSpeedScale = k.scale;
    in.AnInVarioload = k.vario;
    ServiceConsole* c = Open("0743");
    EXPECT_EQ(Text(c, "SkalI1"), QString::fromLatin1(k.caption)) << k.source << "/" << k.scale;
    EXPECT_EQ(Text(c, "Label19"), QString::fromLatin1(k.varioText));
    for (const char* shown : {"Label23", "Label24", "Label25", "Label19", "SkalI1", "LMDSpeedButton1",
                              "LMDSpeedButton2", "LMDSpeedButtonA1", "Label22", "LabelO2", "Skal1"})
      EXPECT_TRUE(Shown(c, shown)) << shown;
    for (const char* hidden : {"LMDSpeedButton3", "LMDSpeedButtonA2", "Label26"})
      EXPECT_FALSE(Shown(c, hidden)) << hidden;
    c->Close();
  }
}

// Speed and vario both name input 2, so SkalI2 gets the vario text and SkalI1 is empty. The third
// input's widgets stay hidden on 0873.
TEST_F(ConsoleViewTest, AnalogInputsOfTheOtherTypes) {
  auto& in = ParamImage.General.AnalogInputs;
  in.AnInSource[0] = 2;
  in.AnInSource[1] = 2;
  in.AnInSpeedScale = 0;
  ServiceConsole* c = Open("0873");
  EXPECT_EQ(Text(c, "SkalI1"), QString());
  EXPECT_EQ(Text(c, "SkalI2"), QStringLiteral("Vario 1V=10%"));
  for (const char* shown : {"Label23", "Label21", "Label28", "SkalI1", "SkalI2"}) EXPECT_TRUE(Shown(c, shown)) << shown;
  for (const char* hidden : {"Label19", "Label24", "Label25", "Label29", "SkalI3", "LMDSpeedButton3"})
    EXPECT_FALSE(Shown(c, hidden)) << hidden;
  c->Close();

  // The speed source now names input 3 with scale 0, and the vario source names none. Type 0918
  // shows a third input to carry that caption.
  in.AnInSource[0] = 3;
  in.AnInSource[1] = 0;
  c = Open("0918");
  for (const char* shown : {"LMDSpeedButton3", "Label29", "SkalI3"}) EXPECT_TRUE(Shown(c, shown)) << shown;
  EXPECT_EQ(Text(c, "SkalI3"), QStringLiteral("Drz. 1V/10000"));
  EXPECT_EQ(Text(c, "SkalI2"), QString());
  c->Close();
  // Two inputs only: the third caption is set but not shown.
  c = Open("0873");
  EXPECT_FALSE(Shown(c, "SkalI3"));
}

// The expectations show each output picking its label by signal: the label numbered signal + 2,
// under the letters O, P and Q for outputs 1, 2 and 3. Output 3's 65535 takes the one numbered 10.
// The scaling is read from AnOutScale at the signal's index, so signal 6 with 2 gives "1V=100V".
// Signals 8 and 65535 show no scaling.
TEST_F(ConsoleViewTest, AnalogOutputSignalsAndScalings) {
  auto& out = ParamImage.General.AnalogOutputs;
  out.AnOutSignal[0] = 6;
  out.AnOutSignal[1] = 8;
  out.AnOutSignal[2] = 65535;
  out.AnOutScale[6] = 2;
  ServiceConsole* c = Open("0918");
  EXPECT_TRUE(Shown(c, "LabelO8"));
  EXPECT_EQ(Text(c, "LabelO8"), QStringLiteral("Zk Spannung"));
  EXPECT_FALSE(Shown(c, "LabelO10"));
  EXPECT_EQ(Text(c, "Skal1"), QStringLiteral("1V=100V"));
  EXPECT_TRUE(Shown(c, "Skal1"));
  for (const char* shown : {"LabelP10", "LabelQ10", "Label26", "Label27", "LMDSpeedButtonA2", "LMDSpeedButtonA3"})
    EXPECT_TRUE(Shown(c, shown)) << shown;
  for (const char* hidden : {"Skal2", "Skal3", "LabelP8", "LabelQ2"}) EXPECT_FALSE(Shown(c, hidden)) << hidden;
  c->Close();

  // Two outputs on one signal share its scaling; a scaling the signal does
  // not have shows no text.
  out.AnOutSignal[0] = 4;
  out.AnOutSignal[1] = 4;
  out.AnOutScale[4] = 1;
  c = Open("0873");
  EXPECT_EQ(Text(c, "LabelO6"), QStringLiteral("Wirkstrom"));
  EXPECT_EQ(Text(c, "Skal1"), QStringLiteral("1V=2A"));
  EXPECT_EQ(Text(c, "Skal2"), QStringLiteral("1V=2A"));
  EXPECT_TRUE(Shown(c, "LabelP6"));
  EXPECT_FALSE(Shown(c, "Label27"));
  c->Close();
  // Scale 9 matches no scaling, so Skal1 stays shown with an empty text.
  out.AnOutScale[4] = 9;
  c = Open("0873");
  EXPECT_TRUE(Shown(c, "Skal1"));
  EXPECT_EQ(Text(c, "Skal1"), QString());
  c->Close();

  // 0926: output 1's button and "deaktiviert", whatever the image holds.
  out.AnOutSignal[0] = 0;
  c = Open("0926");
  for (const char* shown : {"LMDSpeedButtonA1", "Label22", "LabelO10", "LMDSpeedButton3"})
    EXPECT_TRUE(Shown(c, shown)) << shown;
  for (const char* hidden : {"LabelO2", "Skal1", "LMDSpeedButtonA2", "Label26"})
    EXPECT_FALSE(Shown(c, hidden)) << hidden;
}

TEST_F(ConsoleViewTest, TheSimulatorsDemonstrationConfiguration) {
  // Blocks 260..263 of the demonstration memory, as a read puts them into the image.
  const kavex::sim::Bytes demo = kavex::sim::demoMemory("0918");
  // Copies four 32-byte blocks of the demonstration memory into the image at byte 284, the place a
  // read puts them.
  std::memcpy(reinterpret_cast<std::uint8_t*>(&ParamImage) + 284, demo.data() + 260 * 32, 4 * 32);
  ServiceConsole* c = Open("0918");
  EXPECT_EQ(Selected(c->ComboBoxDE[0]), QStringLiteral("Digitaleingang 1"));
  EXPECT_EQ(Selected(c->ComboBoxDE1x[1]), QStringLiteral("low aktiv"));
  EXPECT_EQ(Selected(c->ComboBoxDES[3]), QStringLiteral("Spindeleingang 4"));
  EXPECT_EQ(Selected(c->ComboBoxdo[3]), QStringLiteral("Überlast Spindel"));
  EXPECT_EQ(Selected(c->ComboBoxdo1x[3]), QStringLiteral("abgefallen"));
  EXPECT_EQ(Selected(c->ComboBoxdo1x[4]), QStringLiteral("abgefallen"));  // code 19: second mask word
  EXPECT_EQ(Selected(c->ComboBoxdo[6]), QStringLiteral("disabled"));
  EXPECT_EQ(Text(c, "SkalI1"), QStringLiteral("Drz. 1V/1000"));
  EXPECT_EQ(Text(c, "SkalI2"), QStringLiteral("Vario 1V=10%"));
  for (const char* shown : {"LabelO2", "LabelP6", "LabelQ8"}) EXPECT_TRUE(Shown(c, shown)) << shown;
  EXPECT_EQ(Text(c, "Skal1"), QStringLiteral("1V/1000"));
  EXPECT_EQ(Text(c, "Skal2"), QStringLiteral("1V=2A"));
  EXPECT_EQ(Text(c, "Skal3"), QStringLiteral("1V=50V"));
}

// The same setup over the simulator fixture. Only Formdebug is hidden on teardown, because this
// fixture's test opens no other console.
class ConsoleViewSimTest : public MonitorSimTest {
 protected:
  void SetUp() override {
    MonitorSimTest::SetUp();
    ServiceConsole::TickIntervalMs = 10000000;
    ASSERT_TRUE(dir.isValid());
    Form1->ProgramDir = dir.path();
  }
  void TearDown() override {
    if (Formdebug->Visible()) Formdebug->Hide();
    ServiceConsole::TickIntervalMs = 100;
    MonitorSimTest::TearDown();
  }
  QTemporaryDir dir;
};

// One console object is shown first for 0743 and then for 0918. The second Show has to redo the
// whole layout rather than add to the first one.
TEST_F(ConsoleViewSimTest, ALaterShowingForAnotherTypeHasThatTypesLayout) {
  Connect("0743");
  ParamImage.General.AnalogInputs.AnInSource[0] = 1;
  ParamImage.General.AnalogInputs.AnInVarioload = 500;
  Formdebug->Show();
  EXPECT_FALSE(Formdebug->LabelDES[0]->isVisibleTo(Formdebug));
  EXPECT_TRUE(Formdebug->Label19->isVisibleTo(Formdebug));
  EXPECT_FALSE(Formdebug->Labeldo[6]->isVisibleTo(Formdebug));
  // Counts the log entries made before the close, so the single line the close writes can be
  // picked out.
  const std::size_t before = Log().size();
  Formdebug->Close();
  const std::vector<std::string> closing = LogFrom(before);  // the STOP of the close
  ASSERT_EQ(closing.size(), 1u);
  EXPECT_EQ(closing[0].substr(0, 2), "25");

  // The type changes while the console is closed. On the next Show the rows for curve addresses,
  // all eight relay lights and the 0918 relay captions appear.
  kavex::Link().SetConverterType(QStringLiteral("0918"));
  Formdebug->Show();
  for (std::size_t r = 0; r < 4; ++r) {
    EXPECT_TRUE(Formdebug->LabelDES[r]->isVisibleTo(Formdebug)) << r;
    EXPECT_TRUE(Formdebug->ComboBoxDES1x[r]->isVisibleTo(Formdebug)) << r;
    EXPECT_TRUE(Formdebug->LMDLightDES[r]->isVisibleTo(Formdebug)) << r;
  }
  EXPECT_TRUE(Formdebug->LabelInputNo->isVisibleTo(Formdebug));
  EXPECT_EQ(Formdebug->ComboBoxDE[0]->itemText(3), QStringLiteral("Digitaleingang 4"));
  for (std::size_t r = 0; r < 8; ++r) EXPECT_TRUE(Formdebug->LMDLightdo[r]->isVisibleTo(Formdebug)) << r;
  EXPECT_EQ(Formdebug->Labeldo[7]->text(), QStringLiteral("Relais 8:Schliesser"));
  // Nothing of the small type's analog inputs stays.
  EXPECT_FALSE(Formdebug->Label19->isVisibleTo(Formdebug));
  EXPECT_FALSE(Formdebug->Label24->isVisibleTo(Formdebug));
}

}  // namespace

}  // namespace console_views_test
}  // namespace
