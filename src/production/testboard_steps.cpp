// The tests both logic-board windows run the same way: keys, relays, spindle
// I/O, field plate, PTC, digital inputs, PDP Int, brake chopper lamp, power
// bridge, write/read, and the controls they use.
#include <QLabel>
#include <QPointer>

#include "common/eventpump.h"
#include "link/converterlink.h"
#include "platform/inputgate.h"
#include "platform/msgbox.h"
#include "production/testboard.h"
#include "services/services.h"

namespace kavex {

using namespace testmode;

namespace {
const char* const kFault = "Fehler !";

// U turns this file's UTF-8 literals, several with umlauts, into QStrings. Every caption and
// message text below goes through it.
QString U(const char* s) { return QString::fromUtf8(s); }
}  // namespace

// ---- controls ----------------------------------------------------------------

void TestBoardForm::BuildCommon(FormLayout& f, int relays) {
  // Rows close together: the larger board's window, with its notice and its
  // port line, fits a screen 800 pixels high.
  f.Grid()->setVerticalSpacing(2);
  // The relay count is kept for every later loop over ledauto[1..relays_]. It must not exceed 8,
  // the size of relayLabels and relayTexts.
  relays_ = relays;
  // Panels default to two grid columns and labels to one. A full row is 8 columns, as Panel17 and
  // TestFileNotice show.
  auto panel = [&](const char* name, const char* text, int span = 2) { return f.Add<TPanel>(name, U(text), span); };
  auto label = [&](const char* name, const char* text, int span = 1) { return f.Add<QLabel>(name, U(text), span); };
  // Each lamp number is its index in ledauto, so the numbers here are fixed addresses: 1..8
  // relays, 9 all relays, 10..13 spindle lines, 14 and 15, 16..21 digital inputs, 22 and 23. A
  // click hands that number to LampClick.
  auto lamp = [&](int n, const char* labelName, const char* text) {
    // The temporary QByteArray lives until the end of the full expression, so constData stays
    // valid for the Add call.
    ledauto[n] = f.Add<TLMDLight>(QByteArray("ledauto" + QByteArray::number(n)).constData());
    label(labelName, text);
    connect(ledauto[n], &TLMDLight::Click, this, [this, n] { LampClick(n); });
  };

  f.NewRow();
  // Panel17 is the adjustment reminder: Timer7 blinks it until it is clicked.
  Panel17 = panel("Panel17", "", 8);
  f.NewRow();
  Button1 = panel("Button1", "Starte Tasten-Prüfen+LED");
  Panel2 = panel("Panel2", "Stop Tastenprüfen");
  // With Button1 and Panel2 at span 2 each, span 4 fills the 8-column row.
  Panel5 = panel("Panel5", "Alle Tasten nacheinander betätigen !", 4);
  Panel5->setFlat(true);
  f.NewRow();
  Label13 = label("Label13", "Taste Stop");
  Label10 = label("Label10", "Taste Start");
  Label9 = label("Label9", "Taste>");
  Label12 = label("Label12", "Taste<");
  Label14 = label("Label14", "Taste Enter");
  Label11 = label("Label11", "Taste Menue");

  f.NewRow();
  Button2 = panel("Button2", "Start Relais- Test (fortlaufend)");
  Panel3 = panel("Panel3", "Stop Relais- Test");
  f.NewRow();
  static const char* const relayLabels[] = {"Label1", "Label2", "Label3", "Label4",
                                            "Label5", "Label6", "Label7", "Label8"};
  static const char* const relayTexts[] = {"REL1", "REL2", "REL3", "REL4", "REL5", "REL6", "REL7", "REL8"};
  // With relays = 6, lamps 1..6 get Label1..Label6 and REL1..REL6; ledauto[7] and [8] are not
  // created here, and the relay loops stop at relays_.
  for (int n = 1; n <= relays; ++n) lamp(n, relayLabels[n - 1], relayTexts[n - 1]);
  f.NewRow();
  // Lamp 9 is the all-relays switch that LampAction handles as a special case.
  lamp(9, "Label16", "Alle Setzen/Rücksetzen");
  // The lamp helper returns no label, so Label16 is fetched back by its object name to colour it.
  SetColor(Label16 = findChild<QLabel*>(QStringLiteral("Label16")), kYellow);

  f.NewRow();
  Button3 = panel("Button3", "Test Spindel I/O");
  Button4 = panel("Button4", "circle Test");
  Panel7 = panel("Panel7", "Test I/O Spindelstecker Stop");
  f.NewRow();
  // The spindle test darkens these as ledauto[10 + b] for bit b of a reply word.
  lamp(10, "Label23", "D0");
  lamp(11, "Label24", "D1");
  lamp(12, "Label25", "D2");
  lamp(13, "Label26", "D3");

  f.NewRow();
  Panel6 = panel("Panel6", "Test Feldplatte Input");
  Panel8 = panel("Panel8", "circle Test");
  Panel9 = panel("Panel9", "Stop Feldplattentest");
  lamp(14, "Label27", "Feldplatte On/Off");
  f.NewRow();
  Panel12 = panel("Panel12", "Test Spindel PTC Input ");
  Panel10 = panel("Panel10", "circel Test");
  Panel11 = panel("Panel11", "Stop PTC Input Test");
  lamp(15, "Label22", "PTC On/Off");

  f.NewRow();
  Panel15 = panel("Panel15", "Test Dig Inputs ");
  Panel13 = panel("Panel13", "circle Test");
  Panel14 = panel("Panel14", "Stop Test Dig Inputs ");
  f.NewRow();
  // The digital-input tests darken these as ledauto[16 + b], b from 0 to 5.
  lamp(16, "Label28", "D0");
  lamp(17, "Label36", "D1");
  lamp(18, "Label39", "D2");
  lamp(19, "Label40", "D3");
  lamp(20, "Label41", "D4");
  lamp(21, "Label42", "D5");

  f.NewRow();
  Panel19 = panel("Panel19", "Test PDP Int (Überstrom u. Spg)");
  Panel20 = panel("Panel20", "circle Test");
  Panel21 = panel("Panel21", "Stop Test PDP Int");
  lamp(22, "Label67", "PDP Int (grün:= gesetzt heißt low !)");
  f.NewRow();
  // LampAction treats lamp 23 on its own: its clicks switch the chopper rather than an output bit.
  lamp(23, "Label68", "Bremschopper On/Off");
  Panel25 = panel("Panel25", "Outputs Power Bridge");
  Panel26 = panel("Panel26", "Stop Outputs");

  f.NewRow();
  SpeedButton1 = panel("SpeedButton1", "Write/Read Test");
  Passoverbtn2 = panel("Passoverbtn2", "ESC");
  f.NewRow();
  // A row of its own, as wide as the window: the notice names a whole path.
  TestFileNotice = label("TestFileNotice", "", 8);
  TestFileNotice->setWordWrap(true);
  TestFileNotice->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; }"));
  TestFileNotice->hide();
  f.NewRow();
  ProgressBar01 = f.Add<QProgressBar>("ProgressBar01", QString(), 4);
  ProgressBar01->setMaximum(307);
  Label07 = label("Label07", "Reading.................", 2);
  Label01 = label("Label01", "%");
  ProgressBar01->hide();
  Label07->hide();
  Label01->hide();
  // Read and WriteAll are combined as bits of an unsigned mask, so the mirror is handed both kinds
  // of transfer for the bar and its two labels.
  mainWindowProgress_ = std::make_unique<kavex::services::ProgressMirror>(
      kavex::services::ProgressControls{ProgressBar01, Label01, Label07},
      unsigned(kavex::services::Transfer::Read) | unsigned(kavex::services::Transfer::WriteAll), 0u);

  // The stop panels, the reminder and the key labels start silver, the colour the stop handlers
  // set back.
  for (TPanel* p : {Panel17, Panel2, Panel5, Panel3, Panel7, Panel9, Panel11, Panel14, Panel19, Panel21, Panel26})
    SetColor(p, kSilver);
  for (QLabel* l : {Label9, Label10, Label11, Label12, Label13, Label14}) SetColor(l, kSilver);

  // Timer2 and Timer3 drive test steps; the others only blink. Each step handler stops its own
  // timer on entry and restarts it only when its test goes on.
  Timer1 = BlinkTimer("Timer1", 400, [this] { Timer1Timer(); });
  Timer2 = StepTimer("Timer2", 400, [this] { Timer2Timer(); });
  Timer3 = StepTimer("Timer3", 400, [this] { Timer3Timer(); });
  Timer4 = BlinkTimer("Timer4", 1000, [this] { Timer4Timer(); });
  Timer5 = BlinkTimer("Timer5", 1000, [this] { Timer5Timer(); });
  Timer6 = BlinkTimer("Timer6", 1000, [this] { Timer6Timer(); });
  Timer7 = BlinkTimer("Timer7", 1000, [this] { Timer7Timer(); });
  Timer10 = BlinkTimer("Timer10", 1000, [this] { Timer10Timer(); });
  Timer12 = BlinkTimer("Timer12", 1000, [this] { Timer12Timer(); });

  OnClick(Panel17, &TestBoardForm::Panel17Click);
  OnClick(Button1, &TestBoardForm::Button1Click);
  // Each stop panel is bound to the flag its test's wait polls and to that test's start buttons.
  // ESC, last, has no flag of its own.
  OnStopClick(Panel2, KeyTestStop, {Button1}, &TestBoardForm::Panel2Click);
  OnClick(Button2, &TestBoardForm::Button2Click);
  OnStopClick(Panel3, RelayTestStop, {Button2}, &TestBoardForm::Panel3Click);
  OnClick(Button3, &TestBoardForm::Button3Click);
  OnClick(Button4, &TestBoardForm::Button4Click);
  OnStopClick(Panel7, SpindleIoStop, {Button4, Button3}, &TestBoardForm::Panel7Click);
  OnClick(Panel6, &TestBoardForm::Panel6Click);
  OnClick(Panel8, &TestBoardForm::Panel8Click);
  OnStopClick(Panel9, FieldPlateStop, {Panel8}, &TestBoardForm::Panel9Click);
  OnClick(Panel12, &TestBoardForm::Panel12Click);
  OnClick(Panel10, &TestBoardForm::Panel10Click);
  OnStopClick(Panel11, PtcStop, {Panel10}, &TestBoardForm::Panel11Click);
  OnClick(Panel15, &TestBoardForm::Panel15Click);
  OnClick(Panel13, &TestBoardForm::Panel13Click);
  OnStopClick(Panel14, DigInStop, {Panel13}, &TestBoardForm::Panel14Click);
  OnClick(Panel19, &TestBoardForm::Panel19Click);
  OnClick(Panel20, &TestBoardForm::Panel20Click);
  OnStopClick(Panel21, PdpStop, {Panel20}, &TestBoardForm::Panel21Click);
  OnClick(Panel25, &TestBoardForm::Panel25Click);
  OnStopClick(Panel26, BridgeStop, {Panel25}, &TestBoardForm::Panel26Click);
  OnClick(SpeedButton1, &TestBoardForm::SpeedButton1Click);
  OnStopClick(Passoverbtn2, &TestBoardForm::Passoverbtn2Click);
}

// Each activation starts from released outputs: the reminder blinks again, relay stepping halts,
// and the relay lamps go dark to match OutputByte.
void TestBoardForm::ActivateCommon() {
  // While the window is shown, Esc and its close box stop what runs in it.
  SetStopWindow(this, true);
  Timer7->start();
  Timer2->stop();
  for (int n = 1; n <= relays_; ++n) ledauto[n]->SetActive(false);
  OutputByte = kOutputsReleased;
}

// The current OutputByte is always the data byte. The reply is copied out even on failure, so
// callers can read r.cut; a failure is reported through Complain and gives false.
bool TestBoardForm::SendChecked(std::uint8_t opcode, int timeoutMs, Reply* reply) {
  const Reply r = Send(opcode, OutputByte, timeoutMs);
  if (reply) *reply = r;
  if (Good(r, opcode)) return true;
  Complain(r);
  return false;
}

// ---- adjustment reminder ---------------------------------------------------------

void TestBoardForm::Timer7Timer() { BlinkReminder(Panel17); }

void TestBoardForm::Panel17Click() {
  Timer7->stop();
  SetColor(Panel17, kLime);
}

// ---- key test ----------------------------------------------------------------------

void TestBoardForm::Timer1Timer() {
  for (QWidget* w :
       std::initializer_list<QWidget*>{Panel5, Panel2, Label9, Label10, Label11, Label12, Label13, Label14})
    Blink(w);
}

// All six key labels turn lime first. On a failure, each key whose bit is clear in word turns red
// and its text joins the message, so a word missing only one key's bit names that key alone.
void TestBoardForm::KeyVerdict(std::uint16_t word) {
  for (QLabel* l : {Label9, Label10, Label11, Label12, Label13, Label14}) SetColor(l, kLime);
  if (KeysPass(word)) {
    Say(U("Tasten sind O.K.!"), U("Tastenprüfen Ende !"));
    return;
  }
  QString text;
  for (const KeyInfo& k : kKeys) {
    if (word & k.bit) continue;
    text += U(k.text);
    SetColor(findChild<QLabel*>(QLatin1String(k.label)), kRed);
  }
  Say(text + U(" sind nicht betätigt worden oder sind defekt!!"), U("Tastenprüfen Ende !"));
}

void TestBoardForm::Button1Click() {
  Button1->setEnabled(false);
  Panel2->setEnabled(true);
  KeyTestStop = 0;
  // From here the board may run the key test, until its stop has gone out.
  keyTestRuns_ = true;
  // The start goes out with data 0; its reply word carries the keys that were already down.
  const Reply start = Send(TestCmdKeyTestStart, 0, kTimeoutShort);
  for (QLabel* l : {Label9, Label10, Label11, Label12, Label13, Label14}) SetColor(l, kSilver);
  auto end = [this] {
    Button1->setEnabled(true);
    Panel2->setEnabled(false);
  };
  if (!Good(start, TestCmdKeyTestStart)) {
    // Unanswered, the start did not reach a board; cut short by the user's
    // stop, the stop has ended the test.
    if (!start.cut) keyTestRuns_ = false;
    Complain(start);
    end();
    return;
  }
  const std::uint16_t down = start.word();
  // A non-zero word means keys were down before the test. They are marked red, and the user
  // chooses whether to go on anyway.
  if (down != 0) {
    for (const KeyInfo& k : kKeys)
      if (down & k.bit) SetColor(findChild<QLabel*>(QLatin1String(k.label)), kRed);
    const int answer = MessageBox(
        KeyTexts(down) +
            U("defekt oder hängen (oder sind betätigt worden vor dem Start!!)...Trotzdem die Tasten weiterprüfen ?"),
        U("Tastenprüfen Ende !"), MB_YESNO);
    if (answer == IDNO) {
      Panel2->setEnabled(false);
      // Panel2's stop may already have sent the stop and cleared the flag meanwhile, so the stop
      // is sent only if the test is still marked running.
      if (keyTestRuns_) {
        keyTestRuns_ = false;
        const Reply stop = SendStop(BoardStop::KeyTestEnd, 0, kTimeoutShort);
        if (!Good(stop, TestCmdKeyTestStop)) Complain(stop);
      }
      end();
      return;
    }
  }
  Timer1->start();
  // The board sends its closing frame when the keys have been pressed; the
  // wait holds no request, so Panel2's stop request can go out meanwhile.
  testlink::StartClosingWait();
  {
    const RunningTest running(*this, KeyTestStop);
    // The wait ends on the stop flag or on the board's closing frame, whichever comes first.
    // RunningTest lives only for this wait.
    PumpUntil([this] { return KeyTestStop != 0 || testlink::ReplyMin3(); });
  }
  Timer1->stop();
  Panel2->setEnabled(false);
  // A zero flag here means the frame ended the wait. After a user stop, the verdict comes from
  // StopKeyTest instead.
  if (KeyTestStop == 0) {
    // The board has ended the test with its closing frame.
    keyTestRuns_ = false;
    std::uint8_t frame[3];
    testlink::CopyReplyFrame(frame);
    // The frame's first byte must echo the stop opcode; otherwise there is no verdict on the keys.
    if (frame[0] != TestCmdKeyTestStop)
      Say(U("Fehler beim ´Verlassen der Prüfroutine im Unformer, Antwort falsch !"), U("Tastenprüfen Ende !"));
    else KeyVerdict(ReplyWord(frame));
  }
  // The closing wait ends on both paths, before the buttons are given back.
  testlink::EndClosingWait();
  end();
}

void TestBoardForm::Panel2Click() {
  Timer1->stop();
  // The stop's request goes out also when the start it stops is still
  // waiting for its answer, or was not answered.
  keyTestRuns_ = true;
  // Forcing the flag true first keeps StopKeyTest's guard from swallowing this stop.
  StopKeyTest(true);
}

void TestBoardForm::StopKeyTest(bool verdict) {
  // The guard makes repeated stops harmless: only the first sends a request. With verdict false,
  // only the stop goes out.
  if (!keyTestRuns_) return;
  keyTestRuns_ = false;
  Timer1->stop();
  const Reply r = SendStop(BoardStop::KeyTestEnd, 0, kTimeoutShort);
  if (!Good(r, TestCmdKeyTestStop)) {
    ComplainAfterStop(r);
    return;
  }
  if (!verdict) return;
  // The stop's reply word carries the key bits, just as the board's closing frame does.
  const std::uint16_t word = r.word();
  // After the link is given back, and after a box the stop came beside.
  QPointer<TestBoardForm> self(this);
  Link().WhenTurnEnds([self, word] {
    WhenLinkCanBeLent([self, word] {
      if (self) self->Verdict([self, word] { self->KeyVerdict(word); });
    });
  });
}

// ---- relays --------------------------------------------------------------------------

void TestBoardForm::Button2Click() {
  Button2->setEnabled(false);
  Timer2->start();
  RelayTestStop = 0;
  // Step numbers run 1..relays_, so the first step drives relay 1.
  TestStepNo = 1;
  {
    const RunningTest running(*this, RelayTestStop);
    PumpUntil([this] { return RelayTestStop != 0; });
  }
  Timer2->stop();
  // The lamps and OutputByte are reset before the stop request, so the request sends the released
  // pattern and the lamps agree with it.
  for (int n = 1; n <= relays_; ++n) ledauto[n]->SetActive(false);
  OutputByte = kOutputsReleased;
  // Every relay released: the stop of the running light.
  const Reply r = SendStop(BoardStop::RelaysReleased, OutputByte, kTimeoutShort);
  if (!Good(r, TestCmdSetOutputs)) Complain(r);
  Button2->setEnabled(true);
}

// With relays_ = 4, successive steps use TestStepNo 1, 2, 3, 4, 1…: each sends relayPatterns_[n-1]
// and lights only ledauto[n].
void TestBoardForm::Timer2Timer() {
  Timer2->stop();
  // A step that waited for the link while the user stopped the test.
  if (RelayTestStop) return;
  Blink(Panel3);
  for (int n = 1; n <= relays_; ++n) ledauto[n]->SetActive(false);
  // This range check guards both relayPatterns_ and ledauto. Outside it, the last OutputByte is
  // sent again.
  if (TestStepNo >= 1 && TestStepNo <= relays_) {
    OutputByte = relayPatterns_[std::size_t(TestStepNo - 1)];
    ledauto[TestStepNo]->SetActive(true);
  }
  const Reply r = Send(TestCmdSetOutputs, OutputByte, kTimeoutShort);
  if (!Good(r, TestCmdSetOutputs)) {
    Timer2->stop();
    Complain(r);
    // Setting the flag ends Button2Click's wait, which then sends the release.
    RelayTestStop = 1;
  } else if (RelayTestStop == 0) {
    Timer2->start();
  }
  // Increments and wraps even after a failure; Button2Click resets it to 1 on the next start.
  if (++TestStepNo > relays_) TestStepNo = 1;
}

void TestBoardForm::Panel3Click() {
  // Only the stepping and the colour are handled here; the bound stop flag ends the wait.
  Timer2->stop();
  SetColor(Panel3, kSilver);
}

// ---- lamps ---------------------------------------------------------------------------

bool TestBoardForm::LampAction(int n, bool litBefore) {
  // The return value is true for lamp 9 and for lamps no branch knows. Otherwise it is whether the
  // request was answered well.
  if (n == 9) {
    // All relays: the lamp changes state also when the request failed.
    const std::uint8_t old = OutputByte;
    PumpOnce();
    // A lit lamp means every relay is energised, so its click releases them all, and a dark one
    // energises them.
    OutputByte = litBefore ? kOutputsReleased : kOutputsEnergised;
    const Reply r = Send(TestCmdSetOutputs, OutputByte, kTimeoutShort);
    if (!Good(r, TestCmdSetOutputs)) {
      Complain(r);
      // A failed request restores the byte that was in force.
      OutputByte = old;
    }
    // The relay lamps are set only when OutputByte is one of the two whole patterns. A restored
    // mixed byte leaves them as they were.
    if (OutputByte == kOutputsReleased || OutputByte == kOutputsEnergised)
      for (int r = 1; r <= relays_; ++r) ledauto[r]->SetActive(OutputByte == kOutputsEnergised);
    return true;
  }
  if (n == 23) {
    PumpOnce();
    // A lit chopper lamp means on, so its click sends off.
    const std::uint8_t op = litBefore ? TestCmdChopperOff : TestCmdChopperOn;
    return SendChecked(op, kTimeoutChopper);
  }
  for (const LampBit& lb : lampBits_) {
    if (lb.lamp != n) continue;
    const std::uint8_t old = OutputByte;
    PumpOnce();
    // With lb.bit = 3 the mask is 0x08. The bit is set when litBefore equals lb.litSets and
    // cleared otherwise.
    const std::uint8_t mask = std::uint8_t(1u << lb.bit);
    if (litBefore == lb.litSets) OutputByte = std::uint8_t(OutputByte | mask);
    else OutputByte = std::uint8_t(OutputByte & ~mask);
    if (SendChecked(TestCmdSetOutputs, kTimeoutShort)) return true;
    // On failure, OutputByte goes back to the old byte and the lamp should keep its state.
    OutputByte = old;
    return false;
  }
  // A lamp number no branch handles sends nothing.
  return true;
}

// ---- spindle I/O -------------------------------------------------------------------------

void TestBoardForm::Timer3Timer() {
  Timer3->stop();
  // A step that waited for the link while the user stopped the test.
  if (SpindleIoStop) return;
  Blink(Panel7);
  static const std::uint8_t patterns[] = {30, 29, 27, 23};
  // At the start of each pass all four lamps are lit again, so a circle run shows only the current
  // pass's failures.
  if (TestStepNo == 1)
    for (int n = 10; n <= 13; ++n) ledauto[n]->SetActive(true);
  if (TestStepNo >= 1 && TestStepNo <= 4) OutputByte = patterns[TestStepNo - 1];
  const Reply r = Send(TestCmdSpindleIo, OutputByte, kTimeoutShort);
  if (!Good(r, TestCmdSpindleIo)) {
    Complain(r);
    if (!r.cut) SpindleIoError = 1;  // a step without an answer is no pass
    SpindleIoStop = 1;
  } else if (r.word() != 0) {
    SpindleIoError = 1;
    for (int b = 0; b < 4; ++b)
      if (r.word() & (1u << b)) ledauto[10 + b]->SetActive(false);
  }
  // After step 4 a full pass is done and the steps wrap to 1. A single run stops here.
  if (++TestStepNo >= 5) {
    SpindleIoDone = 1;
    TestStepNo = 1;
    if (SpindleIoSingle) SpindleIoStop = 1;
  }
  // Not restarted once stopped, so the wait in SpindleIoRun can end.
  if (SpindleIoStop == 0) Timer3->start();
}

void TestBoardForm::SpindleIoRun(bool single) {
  // Button3 runs one pass; Button4 repeats passes until the stop.
  TPanel* button = single ? Button3 : Button4;
  BeforeIoTest();
  button->setEnabled(false);
  SpindleIoError = 0;
  SpindleIoDone = 0;
  if (single) {
    for (int n = 10; n <= 13; ++n) ledauto[n]->SetActive(true);
    SpindleIoSingle = 1;
  }
  Timer3->start();
  SpindleIoStop = 0;
  TestStepNo = 1;
  {
    const RunningTest running(*this, SpindleIoStop);
    PumpUntil([this] { return SpindleIoStop != 0; });
  }
  Timer3->stop();
  // Cleared so that a later circle run is not cut off after one pass.
  SpindleIoSingle = 0;
  OutputByte = kOutputsReleased;
  // The connector's outputs released: the stop of the test.
  const Reply r = SendStop(BoardStop::SpindleIoReleased, OutputByte, kTimeoutShort);
  if (!Good(r, TestCmdSpindleIo)) {
    Complain(r);
    SpindleIoStop = 1;
  } else if (isVisible()) {
    bool allLit = true;
    for (int n = 10; n <= 13; ++n) allLit = allLit && ledauto[n]->Active();
    // A pass needs every lamp still lit, one full pass done and no error recorded, so a run
    // stopped before step 4 fails.
    if (allLit && SpindleIoDone == 1 && SpindleIoError == 0) {
      Say(U("Spindelstecker I/O sind O.K.!"), U("I/O Prüfen Ende !"));
    } else {
      // In single mode, the release reply's word darkens failing lines as well.
      if (single)
        for (int b = 0; b < 4; ++b)
          if (r.word() & (1u << b)) ledauto[10 + b]->SetActive(false);
      Say(U("I/O Test fehlerhaft oder nicht vollständig !"), U("I/O Prüfen Ende !"));
    }
  }
  button->setEnabled(true);
}

void TestBoardForm::Button3Click() { SpindleIoRun(true); }
void TestBoardForm::Button4Click() { SpindleIoRun(false); }

void TestBoardForm::Panel7Click() {
  Timer3->stop();
  SetColor(Panel7, kSilver);
}

// ---- field plate ----------------------------------------------------------------------------

void TestBoardForm::Panel6Click() {
  Panel6->setEnabled(false);
  SetColor(Panel9, kSilver);
  Reply r;
  if (SendChecked(TestCmdFieldPlateInput, kTimeoutField, &r)) {
    // Reply word 0 is a pass; any other value is a failure.
    if (r.word() == 0) Say(U("Feldplatteneingang O.K.!"), U("Feldplatte Prüfen Ende !"));
    else Say(U("Fehler beim Prüfen Feldplatteneingang!"), U(kFault));
  }
  SetColor(Panel9, kSilver);
  Panel6->setEnabled(true);
}

void TestBoardForm::Panel8Click() {
  Panel8->setEnabled(false);
  SetColor(Panel9, kSilver);
  FieldPlateError = 0;
  FieldPlateStop = 0;
  Timer4->start();
  {
    const RunningTest running(*this, FieldPlateStop);
    // FieldPlateError is sticky: one bad reading in any pass fails the whole run.
    do {
      PumpOnce();
      if (FieldPlateStop) break;
      Reply r;
      // An unanswered step is no pass; one the user's stop cut short is none at all.
      if (SendChecked(TestCmdFieldPlateInput, kTimeoutField, &r) ? r.word() != 0 : !r.cut) FieldPlateError = 1;
    } while (FieldPlateStop == 0);
  }
  Timer4->stop();
  Verdict([this] {
    if (FieldPlateError) Say(U("Fehler beim Prüfen Feldplatteneingang!"), U(kFault));
    else Say(U("Feldplatteneingang O.K.!"), U("Feldplatte Prüfen Ende !"));
  });
  SetColor(Panel9, kSilver);
  Panel8->setEnabled(true);
}

// Only the blink stops here; the bound stop flag ends the loop.
void TestBoardForm::Panel9Click() { Timer4->stop(); }

void TestBoardForm::Timer4Timer() { Blink(Panel9); }

// ---- PTC ---------------------------------------------------------------------------------------

void TestBoardForm::Panel12Click() {
  Panel12->setEnabled(false);
  SetColor(Panel11, kSilver);
  PtcError = 0;
  PtcStop = 0;
  PumpOnce();
  Reply r;
  // A single reading: word 0 passes, anything else fails. An unanswered request shows no verdict.
  if (SendChecked(TestCmdPtcInput, kTimeoutPtc, &r)) {
    if (r.word() == 0) Say(U("PTC-Eingang O.K.!"), U("PTC-Eingang Prüfen Ende !"));
    else Say(U("Fehler beim Prüfen PTC-Eingang!"), U(kFault));
  }
  SetColor(Panel11, kSilver);
  Panel12->setEnabled(true);
}

void TestBoardForm::Panel10Click() {
  Panel10->setEnabled(false);
  SetColor(Panel11, kSilver);
  PtcError = 0;
  PtcStop = 0;
  Timer5->start();
  {
    const RunningTest running(*this, PtcStop);
    do {
      PumpOnce();
      if (PtcStop) break;
      Reply r;
      // A link failure returns before the blink timer and the verdict.
      if (!SendChecked(TestCmdPtcInput, kTimeoutPtc, &r)) {
        if (r.cut) break;  // the user stopped the test
        // Without the link there is no verdict; the stop panel still blinks.
        PtcStop = 1;
        Panel10->setEnabled(true);
        return;
      }
      // The error is sticky across readings, as in the field plate loop.
      if (r.word() != 0) PtcError = 1;
    } while (PtcStop == 0);
  }
  Timer5->stop();
  Verdict([this] {
    if (PtcError) Say(U("Fehler beim Prüfen PTC Feldplatteneingang!"), U(kFault));
    else Say(U("PTC Feldplatteneingang O.K.!"), U("PTC Feldplatte Prüfen Ende !"));
  });
  SetColor(Panel11, kSilver);
  Panel10->setEnabled(true);
}

void TestBoardForm::Panel11Click() { Timer5->stop(); }

void TestBoardForm::Timer5Timer() { Blink(Panel11); }

// ---- digital inputs ------------------------------------------------------------------------------

void TestBoardForm::Panel15Click() {
  BeforeIoTest();
  Panel15->setEnabled(false);
  // All six lamps start lit; a reading darkens the failing ones.
  for (int n = 16; n <= 21; ++n) ledauto[n]->SetActive(true);
  SetColor(Panel14, kSilver);
  DigInError = 0;
  DigInStop = 0;
  Reply r;
  if (!SendChecked(TestCmdDigitalInputs, kTimeoutPtc, &r)) {
    DigInStop = 1;
    Panel15->setEnabled(true);
    return;
  }
  // Only the low six bits map to lamps: bytes[1] = 5 darkens lamps 16 and 18 and shows the failure
  // message.
  const std::uint8_t wrong = r.bytes[1] & 0x3F;
  if (r.bytes[1] != 0) {
    for (int b = 0; b < 6; ++b)
      if (wrong & (1u << b)) ledauto[16 + b]->SetActive(false);
    Say(U("Fehler beim Prüfen der digitalen Eingänge!"), U(kFault));
  } else {
    Say(U("Digital Inputs O.K.!"), U("Digital Inputs Prüfen Ende !"));
  }
  SetColor(Panel14, kSilver);
  Panel15->setEnabled(true);
}

void TestBoardForm::Panel13Click() {
  BeforeIoTest();
  Panel13->setEnabled(false);
  // Lamps darkened in one reading stay dark for the rest of the run; only a new start lights them
  // again.
  for (int n = 16; n <= 21; ++n) ledauto[n]->SetActive(true);
  SetColor(Panel14, kSilver);
  DigInError = 0;
  DigInStop = 0;
  Timer6->start();
  {
    const RunningTest running(*this, DigInStop);
    for (;;) {
      PumpOnce();
      // The flag is checked before the request and again after it, so a stop set during a reading
      // ends the loop before the next one.
      if (DigInStop == 0) {
        Reply r;
        if (!SendChecked(TestCmdDigitalInputs, kTimeoutPtc, &r)) {
          if (r.cut) break;  // the user stopped the test
          DigInStop = 1;
          Panel13->setEnabled(true);
          return;
        }
        if (r.bytes[1] != 0) {
          for (int b = 0; b < 6; ++b)
            if (r.bytes[1] & (1u << b)) ledauto[16 + b]->SetActive(false);
          DigInError = 1;
        }
      }
      if (DigInStop) break;
    }
  }
  Timer6->stop();
  Verdict([this] {
    if (DigInError) Say(U("Fehler beim Prüfen der digitalen Eingänge!"), U(kFault));
    else Say(U("Digital Inputs O.K.!"), U("Digital Inputs Prüfen Ende !"));
  });
  SetColor(Panel14, kSilver);
  Panel13->setEnabled(true);
}

void TestBoardForm::Panel14Click() { Timer6->stop(); }

void TestBoardForm::Timer6Timer() { Blink(Panel14); }

// ---- PDP Int --------------------------------------------------------------------------------------

void TestBoardForm::Panel19Click() {
  Panel19->setEnabled(false);
  // Colours are used only when PdpColours() allows them: yellow while running, then lime or red by
  // the result.
  if (PdpColours()) SetColor(Panel19, kYellow);
  SetColor(Panel21, kSilver);
  Reply r;
  if (SendChecked(TestCmdPdpInt, PdpSingleTimeout(), &r)) {
    const std::uint16_t w = r.word();
    // Word 0 passes, 1 is the overcurrent cutoff, 2 the overvoltage cutoff, and any other value is
    // unknown.
    if (w == 0) {
      Say(U("PDP Int O.K.!"), U("PDP Int Prüfen Ende !"));
    } else if (w == 1) {
      Say(U("Fehler beim Prüfen Überstromabschaltung(Pin ST9.3)!"), U(kFault));
    } else if (w == 2) {
      Say(U("Fehler beim Prüfen Überspannungsabschaltung(Pin ST9.7)!"), U(kFault));
    } else {
      Say(U("Unbekannter Fehler beim Prüfen PDP Int!"), U(kFault));
    }
    if (PdpColours()) SetColor(Panel19, w == 0 ? kLime : kRed);
  }
  SetColor(Panel21, kSilver);
  Panel19->setEnabled(true);
}

// This is one step of the circle run. PdpResult keeps the last fault code 1 or 2 it saw and is not
// cleared here, so one fault in any step fails the run. Unknown codes are shown at once and not
// stored.
void TestBoardForm::PDPinttest() {
  Reply r;
  if (!SendChecked(TestCmdPdpInt, kTimeoutPdp, &r)) {
    // A cut request is the user's stop; any other failure withholds the verdict.
    if (!r.cut) pdpLinkFailed_ = true;
    return;
  }
  const std::uint16_t w = r.word();
  if (w == 1 || w == 2) PdpResult = w;
  if (w > 2) Say(U("Unbekannter Fehler beim Prüfen PDP Int!"), U(kFault));
}

void TestBoardForm::Panel20Click() {
  // Both are reset before the run, since each step only ever raises them.
  PdpResult = 0;
  pdpLinkFailed_ = false;
  Circle(
      PdpStop, Timer10, Panel20, Panel21, [this] { PDPinttest(); },
      [this] {
        // A step went unanswered: no verdict on the board (its RS232 message
        // has been shown).
        if (pdpLinkFailed_) return;
        // Only 0, 1 or 2 can be stored, so the last branch is the overvoltage case.
        if (PdpResult == 0) Say(U("PDP Int O.K.!"), U("PDP Int Prüfen Ende !"));
        else if (PdpResult == 1) Say(U("Fehler beim Prüfen Überstromabschaltung(Pin ST9.3)!"), U(kFault));
        else Say(U("Fehler beim Prüfen Überspannungsabschaltung(Pin ST9.7)!"), U(kFault));
      });
}

void TestBoardForm::Panel21Click() { Timer10->stop(); }

void TestBoardForm::Timer10Timer() { Blink(Panel21); }

// ---- power bridge ----------------------------------------------------------------------------------

void TestBoardForm::Panel25Click() {
  Timer12->start();
  BridgeStop = 0;
  Panel25->setEnabled(false);
  // From the start on the board may run its outputs, answered or not, until
  // the stop has gone out: "Stop Outputs", ESC, Esc and the close box send
  // it also while the start waits, or after it went unanswered.
  bridgeMayRun_ = true;
  Reply r;
  if (!SendChecked(TestCmdBridgeStart, kTimeoutShort, &r)) {
    // Without a port nothing took the start.
    if (!Link().PortOpen()) bridgeMayRun_ = false;
    Timer12->stop();
    Panel25->setEnabled(true);
    return;
  }
  // A non-zero word is the board's refusal.
  if (r.word() != 0) {
    // Refused: nothing runs.
    bridgeMayRun_ = false;
    Say(U("Fehler, PDPInt aktiv, Starten nicht möglich !!"), U(kFault));
    Timer12->stop();
    Panel25->setEnabled(true);
    return;
  }
  {
    const RunningTest running(*this, BridgeStop);
    PumpUntil([this] { return BridgeStop != 0; });
  }
  // Stopped otherwise than by the stop panel (closing the window): the stop.
  StopBridge();
  Panel25->setEnabled(true);
}

void TestBoardForm::Panel26Click() {
  Timer12->stop();
  StopBridge();
}

void TestBoardForm::StopBridge() {
  // The guard makes repeated stops harmless. Once a stop is taken, later ones send nothing.
  if (!bridgeMayRun_) return;
  // The stop carries the current OutputByte as its data.
  const Reply r = SendStop(BoardStop::BridgeOutputs, OutputByte, kTimeoutShort);
  // Not taken: the outputs may still run, and "Stop Outputs" sends it again.
  if (Good(r, TestCmdBridgeStop)) {
    bridgeMayRun_ = false;
    return;
  }
  // On failure bridgeMayRun_ stays true, so the next stop sends the request again.
  Timer12->stop();
  ComplainAfterStop(r);
}

void TestBoardForm::Timer12Timer() { Blink(Panel26); }

// ---- write/read, closing ------------------------------------------------------------------------------

void TestBoardForm::SpeedButton1Click() {
  // The main window's write and read run as part of a test.
  kavex::services::TestBusy() = 1;
  // All timers are halted before the transfers begin.
  StopAllTimers();
  // Writing comes first, then reading back; TestBusy is 1 for the span of both calls.
  kavex::services::WriteAllToConverter();
  kavex::services::ReadConverter();
  kavex::services::TestBusy() = 0;
}

void TestBoardForm::Passoverbtn2Click() {
  // Every timer is halted before the window closes.
  StopAllTimers();
  Close();
}

}  // namespace kavex
