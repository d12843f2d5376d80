/*
 * Tests a second-family logic board over the test link. On activation it sends OutputByte, loads
 * Test0918.ps5 when TestMenuFlag is 1, and probes COM1..COM8 for a converter. Three groups of
 * controls drive the board: analog outputs 1..3 are set and read back, ADC inputs 3..7 are given
 * references and compared, and the brake chopper is checked. Each group has a one-shot button and
 * a "circle" button; the circle button repeats the step through Circle until the group's stop
 * panel sets its stop flag. setzespannung and setzespannungadc return the value the board reports
 * and set AnalogError or AdcError; the one-shot verdicts judge by the red colour of the result
 * edits.
 */
#include "production/test0918.h"

#include <QKeyEvent>

#include "link/comport.h"
#include "platform/msgbox.h"
#include "services/messages.h"
#include "services/pollers.h"
#include "services/services.h"

TTestform0918* Testform0918 = nullptr;

using namespace kavex;
using namespace kavex::testmode;

namespace {
QString U8(const char* s) { return QString::fromUtf8(s); }
// Number of COM names probed on activation, COM1 through COM8 in that order.
constexpr int kProbePorts = 8;
}  // namespace

TTestform0918::TTestform0918() : TestBoardForm(QStringLiteral("Testform0918"), Family::Second) {
  SetCaption(QStringLiteral("Test Kavex0918/0948"));
  // The lambda reads connectedCaption_ at call time, so it yields the caption set by the latest
  // successful FormActivate, and an empty string before one.
  testlink::FollowLostLine(this, [this] { return connectedCaption_; });
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
  FormLayout f(this, 8);
  Panel4 = f.Add<TPanel>("Panel4",
                         U8("Vor den nächsten Tests mit P1 REF +2,500V abgleichen !(Pin 14 - IC17) und mit P3 "
                            "+5,00V abgleichen !(Messen an MP4)"),
                         8);
  SetColor(Panel4, kSilver);
  // Eight relays, so ledauto7 and ledauto8 are built too, matching the eight entries of
  // relayPatterns_.
  BuildCommon(f, 8);
  Panel17->setText(U8("Abgleich O.K ?"));

  auto edit = [&](const char* name, const QString& text = QString()) { return f.Add<QLineEdit>(name, text); };
  auto label = [&](const char* name, const char* text) { return f.Add<QLabel>(name, U8(text)); };
  f.NewRow();
  Button5 = f.Add<TPanel>("Button5", U8("Test Analog I/O"), 2);
  Button6 = f.Add<TPanel>("Button6", U8("circle Test"), 2);
  Panel16 = f.Add<TPanel>("Panel16", U8("Stop Test Analog I/O"), 2);
  SetColor(Panel16, kSilver);
  f.NewRow();
  label("LabelAnout1", "Anout1");
  label("LabelAnout2", "Anout2");
  label("LabelAnout3", "Anout3");
  f.NewRow();
  Edit1 = edit("Edit1");
  Edit2 = edit("Edit2");
  Edit3 = edit("Edit3");
  f.NewRow();
  Edit4 = edit("Edit4");
  Edit5 = edit("Edit5");
  Edit6 = edit("Edit6");
  f.NewRow();
  label("LabelInput1", "Input1");
  label("LabelInput2", "Input2");
  label("LabelInput3", "Input3");
  // Read-backs are only written by code, so the user cannot type into them.
  for (QLineEdit* e : {Edit4, Edit5, Edit6}) e->setEnabled(false);

  f.NewRow();
  Button7 = f.Add<TPanel>("Button7", U8("Test ADC 0..7"), 2);
  Button8 = f.Add<TPanel>("Button8", U8("circle Test"), 2);
  Panel18 = f.Add<TPanel>("Panel18", U8("Stop Test ADC 0-7"), 2);
  SetColor(Panel18, kSilver);
  f.NewRow();
  label("LabelRef3", "Anout2");
  label("LabelRef4", "REF Wid.");
  label("LabelRef5", "Anout3");
  label("LabelRef6", "Anout1");
  label("LabelRef7", " U Ref");
  f.NewRow();
  Edit8 = edit("Edit8");
  Edit13 = edit("Edit13", U8("NTC-4,122V"));
  Edit9 = edit("Edit9");
  Edit7 = edit("Edit7");
  Edit15 = edit("Edit15");
  f.NewRow();
  Edit11 = edit("Edit11");
  Edit14 = edit("Edit14");
  Edit12 = edit("Edit12");
  Edit10 = edit("Edit10");
  Edit16 = edit("Edit16");
  for (QLineEdit* e : {Edit11, Edit14, Edit12, Edit10, Edit16}) e->setEnabled(false);
  f.NewRow();
  label("LabelIn3", "In3(U-ZK)");
  label("LabelIn4", "In4 (NTC)");
  label("LabelIn5", "In5(I-ZK)");
  label("LabelIn6", "In6 (I-P1)");
  label("LabelIn7", "In7(I-P1)");

  f.NewRow();
  Panel22 = f.Add<TPanel>("Panel22", U8("Test Bremschopper Ausgang"), 2);
  Panel24 = f.Add<TPanel>("Panel24", U8("circle Test"), 2);
  Panel23 = f.Add<TPanel>("Panel23", U8("Test Bremschopper Ausgang Stop"), 2);
  SetColor(Panel23, kSilver);

  f.NewRow();
  Edit17 = edit("Edit17", U8("Com1"));
  Label37 = label("Label37", "Edit COM xx and ");
  Label38 = label("Label38", "press \"Enter\"");
  // The result of a port entered here shows beside it, one line high (the
  // latest line; the earlier ones scroll), so the window keeps its height.
  Memo1 = f.Add<QPlainTextEdit>("Memo1", QString(), 5);
  // One text line plus the frame and document margin on both sides, e.g. line spacing 16, frame 1,
  // margin 4 gives 16 + 2 + 8 = 26 px.
  Memo1->setFixedHeight(Memo1->fontMetrics().lineSpacing() + 2 * Memo1->frameWidth() +
                        2 * static_cast<int>(Memo1->document()->documentMargin()));
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Stays hidden until the first Enter in Edit17 shows it.
  Memo1->hide();

  // These timers only blink the stop panels (1000 ms times TimeScale); the test steps themselves
  // run in Circle's loop.
  Timer8 = BlinkTimer("Timer8", 1000, [this] { Timer8Timer(); });
  Timer9 = BlinkTimer("Timer9", 1000, [this] { Timer9Timer(); });
  Timer11 = BlinkTimer("Timer11", 1000, [this] { Timer11Timer(); });

  relayPatterns_ = {30, 29, 27, 23, 15, 63, 95, 159};
  // Each entry is {lamp, bit of OutputByte, litSets}; e.g. {1, 0, true}: clicking lamp 1 while it
  // is lit sets bit 0, clicking it while dark clears it.
  lampBits_ = {{1, 0, true},   {2, 1, true},  {3, 2, true},  {4, 3, true},  {5, 4, true},
               {6, 5, false},  {7, 6, false}, {8, 7, false}, {14, 4, true}, {15, 7, false},
               {10, 0, true},  {11, 1, true}, {12, 2, true}, {13, 3, true}, {16, 5, false},
               {17, 6, false}, {18, 3, true}, {19, 2, true}, {20, 1, true}, {21, 0, true}};

  OnClick(Button5, &TTestform0918::Button5Click);
  OnClick(Button6, &TTestform0918::Button6Click);
  // A stop panel runs at once, even while a request waits: Panel16Click, then
  // TakeStop(AnalogStop), which also cuts the rest of the running pass if Button6's circle owns
  // that flag.
  OnStopClick(Panel16, AnalogStop, {Button6}, &TTestform0918::Panel16Click);
  OnClick(Button7, &TTestform0918::Button7Click);
  OnClick(Button8, &TTestform0918::Button8Click);
  OnStopClick(Panel18, AdcStop, {Button8}, &TTestform0918::Panel18Click);
  OnClick(Panel22, &TTestform0918::Panel22Click);
  OnClick(Panel24, &TTestform0918::Panel24Click);
  OnStopClick(Panel23, ChopperStop, {Panel24}, &TTestform0918::Panel23Click);
  // Enter goes through Run, so it waits for a request in progress; handlers get VK_RETURN so their
  // key check passes.
  auto onEnter = [this](QLineEdit* e, void (TTestform0918::*handler)(int)) {
    connect(e, &QLineEdit::returnPressed, this,
            [this, handler] { Run([this, handler] { (this->*handler)(VK_RETURN); }); });
  };
  onEnter(Edit1, &TTestform0918::Edit1KeyDown);
  onEnter(Edit2, &TTestform0918::Edit2KeyDown);
  onEnter(Edit3, &TTestform0918::Edit3KeyDown);
  onEnter(Edit7, &TTestform0918::Edit7KeyDown);
  onEnter(Edit8, &TTestform0918::Edit8KeyDown);
  onEnter(Edit9, &TTestform0918::Edit9KeyDown);
  onEnter(Edit13, &TTestform0918::Edit13KeyDown);
  onEnter(Edit15, &TTestform0918::Edit15KeyDown);
  onEnter(Edit17, &TTestform0918::Edit17KeyPress);
}

void TTestform0918::FormActivate() {
  ActivateCommon();
  // Unless the current port is COM8, OutputByte goes out first; a failed reply gets the RS232 box
  // through Complain, but none if the user's stop cut it.
  if (testlink::PortName().toUpper() != QLatin1String("COM8")) {
    const Reply r = Send(TestCmdSetOutputs, OutputByte, kTimeoutShort);
    if (!Good(r, TestCmdSetOutputs)) Complain(r);
    // Closed meanwhile (Esc, the close box): nothing more to set up.
    if (!isVisible()) return;
  }
  // A damaged test parameter file ends the activation after its box.
  if (kavex::services::TestMenuFlag() == 1 && !LoadTestFile(QStringLiteral("Test0918.ps5"))) return;

  QString found;
  {
    // A recording in the background pauses while the ports are searched.
    const kavex::services::RecordingPause pause;
    // The current port is closed so each candidate can be opened; the loop ends at the first
    // device that answers ProbeOlderGeneration.
    testlink::ClosePort();
    for (int n = 1; n <= kProbePorts && found.isEmpty(); ++n) {
      // A name that resolves to no device gives an empty string and is skipped.
      const QString device = testlink::ResolvePortName(QStringLiteral("COM%1").arg(n));
      if (!device.isEmpty() && testlink::ProbeOlderGeneration(device)) found = device;
    }
  }
  TMessageCatalogue& msg = kavex::services::Msg();
  // Nothing found: Edit17 shows the current port name, the error box follows, the port is closed
  // and the caption stays as it was.
  if (found.isEmpty()) {
    Edit17->setText(testlink::PortName());
    MessageBox(msg.MsgNoConverterFound, msg.MsgCaptionError, MB_ICONEXCLAMATION);
    testlink::ClosePort();
    return;
  }
  Edit17->setText(found);
  // Kept in connectedCaption_ so the lost-line follower set up in the constructor can return it
  // later.
  const QString caption = kavex::services::ConnectedCaption(found, testlink::TypeCode());
  connectedCaption_ = caption;
  SetCaption(caption);
  kavex::services::SetMainCaption(caption);
  MessageBox(msg.MsgConverterFound, msg.MsgCaptionOk, MB_ICONEXCLAMATION);
}

// Panel4 alternates silver and lime, Panel17 silver and red, on each tick.
void TTestform0918::Timer7Timer() {
  Blink(Panel4);
  BlinkReminder(Panel17);
}

// The base sets the shared flags (AdcStop among them); this window adds the two flags it owns.
void TTestform0918::StopEverything() {
  TestBoardForm::StopEverything();
  AnalogStop = 1;
  ChopperStop = 1;
}

void TTestform0918::keyPressEvent(QKeyEvent* event) {
  // No key preview: Esc closes the window when no control took it (once: a
  // held Esc must not go on to the windows beneath).
  if (event->key() == Qt::Key_Escape) {
    // A held Esc closes once; the repeats are dropped here rather than passed on.
    if (event->isAutoRepeat()) return;
    Close();
    return;
  }
  TestBoardForm::keyPressEvent(event);
}

// ---- analog outputs ------------------------------------------------------------------

double TTestform0918::setzespannung(int output, double volts) {
  // Any output other than 1 or 2 is treated as output 3.
  const std::uint8_t op = output == 1   ? TestCmdSetAnalogOut1
                          : output == 2 ? TestCmdSetAnalogOut2
                                        : TestCmdSetAnalogOut3;
  const Reply r = SendValue(op, SecondSetValue(volts), kTimeoutAnalogSecond);
  // A request the user's stop cut short is no link failure.
  if (r.cut) return 0.0;
  // A bad or missing echo shows the RS232 box, stops the blink, and sets AnalogStop so a running
  // circle ends at its next check.
  if (!Good(r, op)) {
    rs232error();
    Timer8->stop();
    AnalogStop = 1;
    AnalogError = 1;  // no read-back is no pass
    return 0.0;
  }
  // The read-back comes from the reply word; AnalogError is 0 only when SecondFails accepts it
  // against the requested volts within kToleranceOutput.
  const double readBack = SecondOutputVolts(r.word());
  AnalogError = SecondFails(readBack, volts, kToleranceOutput) ? 1 : 0;
  return readBack;
}

// Output 2 is put at 0 V before the chopper test (and the I/O tests of the base).
void TTestform0918::BeforeIoTest() { setzespannung(2, 0.0); }

// The first loop sets all three outputs to 1 V and only marks failures in red; the second loop
// sets 9, 9 and 5 V and shows both the set value and the read-back. Nothing here clears a red
// colour, so callers reset the edits to white first.
void TTestform0918::AnalogPass() {
  QLineEdit* readBack[] = {Edit4, Edit5, Edit6};
  QLineEdit* set[] = {Edit1, Edit2, Edit3};
  for (int out = 1; out <= 3; ++out) {
    setzespannung(out, 1.0);
    if (LastRequestCut()) return;  // the user stopped the test
    if (AnalogError) SetColor(readBack[out - 1], kRed);
  }
  // Output 3 goes no higher than 5 V, the same limit OutputEdit applies.
  const double high[] = {9.0, 9.0, 5.0};
  for (int out = 1; out <= 3; ++out) {
    set[out - 1]->setText(FormatVolts(high[out - 1]));
    const double v = setzespannung(out, high[out - 1]);
    if (LastRequestCut()) return;  // the user stopped the test
    readBack[out - 1]->setText(FormatVolts(v));
    if (AnalogError) SetColor(readBack[out - 1], kRed);
  }
}

void TTestform0918::AnalogVerdict(bool failed) {
  if (failed) Say(U8("Fehler beim Prüfen der analogen I/O!"), U8("Fehler !"));
  else Say(U8("Analog I/O O.K.!"), U8("Analog Inputs Prüfen Ende !"));
}

void TTestform0918::Button5Click() {
  Button5->setEnabled(false);
  for (QLineEdit* e : {Edit4, Edit5, Edit6}) SetColor(e, kWindowColor);
  AnalogPass();
  // Judged by colour because AnalogError holds only the last output's result.
  AnalogVerdict(ColorOf(Edit4) == kRed || ColorOf(Edit5) == kRed || ColorOf(Edit6) == kRed);
  Button5->setEnabled(true);
}

void TTestform0918::analogcircle() {
  AnalogPass();
  AnalogError = (ColorOf(Edit4) == kRed || ColorOf(Edit5) == kRed || ColorOf(Edit6) == kRed) ? 1 : 0;
}

void TTestform0918::Button6Click() {
  for (QLineEdit* e : {Edit4, Edit5, Edit6}) SetColor(e, kWindowColor);
  // The verdict after the loop uses AnalogError as left by the last pass's colour check.
  Circle(
      AnalogStop, Timer8, Button6, Panel16, [this] { analogcircle(); }, [this] { AnalogVerdict(AnalogError != 0); });
}

void TTestform0918::Panel16Click() { Timer8->stop(); }

void TTestform0918::Timer8Timer() { Blink(Panel16); }

// Invalid text gives the parse error box and sends nothing. Output 3 is clamped, e.g. typing 7
// sends 5 V and rewrites the edit as "5,000". Unlike AnalogPass, this sets the colour both ways.
void TTestform0918::OutputEdit(int output) {
  QLineEdit* set[] = {Edit1, Edit2, Edit3};
  QLineEdit* readBack[] = {Edit4, Edit5, Edit6};
  double volts = 0;
  if (!ParseNumber(set[output - 1]->text(), volts)) return;
  if (output == 3 && volts > 5) {
    volts = 5;
    Edit3->setText(QStringLiteral("5,000"));
  }
  const double v = setzespannung(output, volts);
  if (LastRequestCut()) return;  // the user's stop cut it short: nothing was read back
  readBack[output - 1]->setText(FormatVolts(v));
  SetColor(readBack[output - 1], AnalogError ? kRed : kWindowColor);
}

void TTestform0918::Edit1KeyDown(int key) {
  if (key == VK_RETURN) OutputEdit(1);
}
void TTestform0918::Edit2KeyDown(int key) {
  if (key == VK_RETURN) OutputEdit(2);
}
void TTestform0918::Edit3KeyDown(int key) {
  if (key == VK_RETURN) OutputEdit(3);
}

// ---- ADC inputs ------------------------------------------------------------------------

double TTestform0918::setzespannungadc(std::uint8_t opcode, double volts) {
  // Same request, error and tolerance handling as setzespannung, but with Timer9, AdcStop and
  // kToleranceAdc.
  const Reply r = SendValue(opcode, SecondSetValue(volts), kTimeoutAnalogSecond);
  if (r.cut) return 0.0;  // the user's stop cut it short: no link failure
  if (!Good(r, opcode)) {
    rs232error();
    Timer9->stop();
    AdcStop = 1;
    AdcError = 1;  // no reading is no pass
    return 0.0;
  }
  const double reading = SecondAdcVolts(r.word());
  AdcError = SecondFails(reading, volts, kToleranceAdc) ? 1 : 0;
  return reading;
}

// The shown value is reading / shownDivisor; for the NTC input a reading of 8.244 V with divisor 2
// shows 4.122.
void TTestform0918::AdcLine(std::uint8_t opcode, double reference, QLineEdit* result, double shownDivisor) {
  const double reading = setzespannungadc(opcode, reference);
  if (LastRequestCut()) return;  // the user stopped: nothing was measured
  result->setText(FormatVolts(reading / shownDivisor));
  SetColor(result, AdcError ? kRed : kWindowColor);
}

// Five volts or more is clamped to 5. The value is kept in in5Volts_, and Edit15 shows twice it as
// the input-7 reference, e.g. 3 V gives 6 with five decimals.
void TTestform0918::AdcIn5(double volts) {
  if (volts >= 5) {
    volts = 5;
    Edit9->setText(QStringLiteral("5"));
  }
  in5Volts_ = volts;
  Edit15->setText(FormatVolts(2 * volts));
  In5RefText = Edit15->text();
  AdcLine(TestCmdAdcIn5, volts, Edit12);
}

// Inputs 3, 5 and 6 are each measured at 1 V and then 5 V into the same result edit, so only the 5
// V reading and its colour stay visible.
void TTestform0918::AdcTest() {
  Button7->setEnabled(false);
  // The fixed references are used as numbers; the edits only show them.
  Edit8->setText(QStringLiteral("1,00"));
  AdcLine(TestCmdAdcIn3, 1.0, Edit11);
  Edit8->setText(QStringLiteral("5,00"));
  AdcLine(TestCmdAdcIn3, 5.0, Edit11);
  Edit13->setText(QStringLiteral("NTC-4,122V"));
  AdcLine(TestCmdAdcIn4, 8.244, Edit14, 2.0);
  Edit9->setText(QStringLiteral("1"));
  AdcIn5(1.0);
  Edit9->setText(QStringLiteral("5"));
  AdcIn5(5.0);
  Edit7->setText(QStringLiteral("1,00"));
  AdcLine(TestCmdAdcIn6, 1.0, Edit10);
  Edit7->setText(QStringLiteral("5,00"));
  AdcLine(TestCmdAdcIn6, 5.0, Edit10);
  // After AdcIn5(5.0), in5Volts_ is 5, so input 7 is sent 10 V.
  Edit15->setText(In5RefText);
  AdcLine(TestCmdAdcIn7, 2 * in5Volts_, Edit16);
  Button7->setEnabled(true);
}

void TTestform0918::Button7Click() { AdcTest(); }

void TTestform0918::Button8Click() {
  // No verdict: the circle's results show only in the result edits' colours.
  Circle(AdcStop, Timer9, Button8, Panel18, [this] { AdcTest(); }, {});
}

void TTestform0918::Panel18Click() { Timer9->stop(); }

void TTestform0918::Timer9Timer() { Blink(Panel18); }

void TTestform0918::Edit8KeyDown(int key) {
  double v = 0;
  if (key == VK_RETURN && ParseNumber(Edit8->text(), v)) AdcLine(TestCmdAdcIn3, v, Edit11);
}

// The typed text is ignored: the NTC reference is always 8.244 V, shown halved.
void TTestform0918::Edit13KeyDown(int key) {
  if (key != VK_RETURN) return;
  Edit13->setText(QStringLiteral("NTC-4,122V"));
  AdcLine(TestCmdAdcIn4, 8.244, Edit14, 2.0);
}

void TTestform0918::Edit9KeyDown(int key) {
  double v = 0;
  if (key == VK_RETURN && ParseNumber(Edit9->text(), v)) AdcIn5(v);
}

void TTestform0918::Edit7KeyDown(int key) {
  double v = 0;
  if (key == VK_RETURN && ParseNumber(Edit7->text(), v)) AdcLine(TestCmdAdcIn6, v, Edit10);
}

void TTestform0918::Edit15KeyDown(int key) {
  double v = 0;
  // Input 7's reference is taken from Edit9 (input 5), doubled: Edit9 "2" sends 4 V; Edit15 is
  // only reset to the stored text.
  if (key != VK_RETURN || !ParseNumber(Edit9->text(), v)) return;
  Edit15->setText(In5RefText);
  AdcLine(TestCmdAdcIn7, 2 * v, Edit16);
}

// ---- lamps -------------------------------------------------------------------------------

bool TTestform0918::LampAction(int n, bool litBefore) {
  // Lamp 22 (PDP Int): lit before the click sets output 3 to 2.5 V and output 2 to 0 V; dark sets
  // output 3 to 0 V and output 2 to 10 V. Returning true toggles the lamp. Other lamps go to the
  // base.
  if (n == 22) {
    PumpOnce();
    if (litBefore) {
      setzespannung(3, 2.5);
      setzespannung(2, 0.0);
    } else {
      setzespannung(3, 0.0);
      setzespannung(2, 10.0);
    }
    return true;
  }
  return TestBoardForm::LampAction(n, litBefore);
}

// ---- brake chopper -------------------------------------------------------------------------

void TTestform0918::ChopperVerdict(std::uint16_t word) {
  // Reply word 0 passes, 1 fails, and any other value is an unknown error.
  if (word == 0) Say(U8("Bremschopper O.K.!"), U8("Bremschopper Prüfen Ende !"));
  else if (word == 1) Say(U8("Fehler beim Prüfen Bremschopper!"), U8("Fehler !"));
  else Say(U8("Unbekannter Fehler beim Prüfen Bremschopper!"), U8("Fehler !"));
}

void TTestform0918::Panel22Click() {
  BeforeIoTest();
  Panel22->setEnabled(false);
  Reply r;
  // The verdict is shown only for an answered request; a failed one has already had its RS232 box
  // inside SendChecked.
  if (SendChecked(TestCmdChopperTest, kTimeoutChopper, &r)) ChopperVerdict(r.word());
  Panel22->setEnabled(true);
}

void TTestform0918::choppertest() {
  BeforeIoTest();
  Reply r;
  // An unanswered step is no pass; one the user's stop cut short is none at all.
  if (SendChecked(TestCmdChopperTest, kTimeoutChopper, &r) ? r.word() != 0 : !r.cut) ChopperError = 1;
}

void TTestform0918::Panel24Click() {
  ChopperError = 0;
  Circle(
      ChopperStop, Timer11, Panel24, Panel23, [this] { choppertest(); },
      [this] {
        if (ChopperError) Say(U8("Fehler beim Prüfen Bremschopper!"), U8("Fehler !"));
        else Say(U8("Bremschopper O.K.!"), U8("Chopper Prüfen Ende !"));
      });
}

// Only the blink stops here; the stop panel's TakeStop sets ChopperStop.
void TTestform0918::Panel23Click() { Timer11->stop(); }

void TTestform0918::Timer11Timer() { Blink(Panel23); }

// ---- port entry -------------------------------------------------------------------------------

void TTestform0918::Edit17KeyPress(int key) {
  if (key != VK_RETURN) return;
  Memo1->show();
  // The reopen result is appended, and the one-line memo shows only this latest line.
  Memo1->appendPlainText(testlink::ReopenTypedLine(Edit17->text()));
}
