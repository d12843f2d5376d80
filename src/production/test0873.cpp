/*
 * Builds and drives the logic-board test window for the first board family, adding two ADC tests
 * (1 V and 2.5 V) to the shared board-test controls. Each test can run once or repeatedly. A pass
 * sets both analog outputs to the reference, then reads the eight ADC inputs as one block and
 * colours each measured field by whether it fails against the reference. Repeated passes run
 * through Circle together with AdcStop, Timer9 and the stop panel Panel18. Activation checks that
 * the board is present, sends the released output byte, and may load the test file.
 */
#include "production/test0873.h"

#include <QThread>

#include "services/services.h"

TTestform0873* Testform0873 = nullptr;

using namespace kavex;
using namespace kavex::testmode;

TTestform0873::TTestform0873() : TestBoardForm(QStringLiteral("Testform0873"), Family::First) {
  SetCaption(QStringLiteral("Test 0873"));
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
  KeyPreview = true;
  FormLayout f(this, 8);
  Label15 =
      f.Add<QLabel>("Label15", QStringLiteral("Prüfen:Stromaufnahme:  +24V(170..210mA ohne Emul.) +8V(120..150mA)"), 8);
  BuildCommon(f, 6);
  Panel17->setText(
      QStringLiteral("Abgleich der Versorgungs- und Referenzspannungen:5,000 V mit P3 einstellen, an MP3 messen !!"));

  f.NewRow();
  Button7 = f.Add<TPanel>("Button7", QStringLiteral("Test 1V"), 2);
  Button8 = f.Add<TPanel>("Button8", QStringLiteral("circle Test"), 2);
  Button5 = f.Add<TPanel>("Button5", QStringLiteral("Test 2,5V"), 2);
  Button6 = f.Add<TPanel>("Button6", QStringLiteral("circle Test"), 2);
  f.NewRow();
  Panel18 = f.Add<TPanel>("Panel18", QStringLiteral("Stop Test ADC 0-7"), 2);
  SetColor(Panel18, kSilver);
  f.NewRow();
  static const char* const inLabels[] = {"LabelIn0", "LabelIn1", "LabelIn2", "LabelIn3",
                                         "LabelIn4", "LabelIn5", "LabelIn6", "LabelIn7"};
  for (int n = 0; n < 8; ++n) f.Add<QLabel>(inLabels[n], QStringLiteral("In%1").arg(n));
  f.NewRow();
  // Measured[n] and the named edit point to the same field: ADC input 0 is Edit3, input 1 is
  // Edit19, and so on.
  QLineEdit** measured[] = {&Edit3, &Edit19, &Edit6, &Edit8, &Edit13, &Edit9, &Edit7, &Edit15};
  const char* measuredNames[] = {"Edit3", "Edit19", "Edit6", "Edit8", "Edit13", "Edit9", "Edit7", "Edit15"};
  for (int n = 0; n < 8; ++n) Measured[n] = *measured[n] = f.Add<QLineEdit>(measuredNames[n]);
  f.NewRow();
  QLineEdit** reference[] = {&Edit17, &Edit20, &Edit18, &Edit11, &Edit14, &Edit12, &Edit10, &Edit16};
  const char* referenceNames[] = {"Edit17", "Edit20", "Edit18", "Edit11", "Edit14", "Edit12", "Edit10", "Edit16"};
  for (int n = 0; n < 8; ++n) {
    Reference[n] = *reference[n] = f.Add<QLineEdit>(referenceNames[n]);
    // The reference fields are display-only; AdcTest writes the reference voltage into them.
    Reference[n]->setEnabled(false);
  }
  // No port entry on this form.
  f.NewRow();
  Label37 = f.Add<QLabel>("Label37", QStringLiteral("Edit COM xx and "), 2);
  Label38 = f.Add<QLabel>("Label38", QStringLiteral("press \"Enter\""), 2);
  // Created and hidden at once; nothing in this form shows them again.
  Label37->hide();
  Label38->hide();
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->hide();

  // Timer8 and Timer11 get empty actions; only Timer9 calls Timer9Timer, which blinks Panel18.
  Timer8 = BlinkTimer("Timer8", 1000, [] {});
  Timer9 = BlinkTimer("Timer9", 1000, [this] { Timer9Timer(); });
  Timer11 = BlinkTimer("Timer11", 1000, [] {});

  relayPatterns_ = {30, 29, 27, 23, 15, 63};
  lampBits_ = {{1, 0, true},  {2, 1, true},  {3, 2, true},  {4, 3, true},  {5, 4, true},  {6, 5, false},
               {15, 0, true}, {14, 1, true}, {10, 0, true}, {11, 1, true}, {12, 2, true}, {13, 3, true},
               {16, 0, true}, {17, 1, true}, {18, 2, true}, {19, 3, true}, {20, 4, true}, {21, 5, true}};

  OnClick(Button7, &TTestform0873::Button7Click);
  OnClick(Button8, &TTestform0873::Button8Click);
  OnClick(Button5, &TTestform0873::Button5Click);
  OnClick(Button6, &TTestform0873::Button6Click);
  // The stop panel is tied to AdcStop and to both circle buttons, Button8 and Button6.
  OnStopClick(Panel18, AdcStop, {Button8, Button6}, &TTestform0873::Panel18Click);
  // Runs at construction, so OutputByte already holds kOutputsReleased when the first activation
  // sends it.
  FormCreate();
}

void TTestform0873::FormCreate() { OutputByte = kOutputsReleased; }

void TTestform0873::FormActivate() {
  ActivateCommon();
  const Reply presence = SendFrame(PresenceFrame(), kTimeoutShort);
  // Closed meanwhile (Esc, the close box): nothing more to set up.
  if (!isVisible()) return;
  if (PresenceOk(presence.answered, presence.bytes))
    Say(QStringLiteral("Logikplatte gefunden !!"), QStringLiteral("OK !"));
  else Say(QStringLiteral("Logikplatte nicht gefunden !!"), QStringLiteral("Fehler !"));
  // The outputs as released; the answer is not judged.
  Send(TestCmdSetOutputs, OutputByte, kTimeoutShort);
  Pause(199);
  // The test file is loaded only when the services' test-menu flag equals 1.
  if (kavex::services::TestMenuFlag() == 1) LoadTestFile(QStringLiteral("Test0873.ps5"));
}

// ---- ADC tests ---------------------------------------------------------------------

std::uint16_t TTestform0873::setzespannungadc(double volts) {
  // On a real link failure this reports the error, stops Timer9 and sets AdcStop to 1, the flag
  // that Circle and the stop panel share.
  auto failed = [this](const Reply& r) {
    // A request the user's stop cut short is no link failure.
    if (r.cut) return;
    rs232error();
    Timer9->stop();
    AdcStop = 1;
  };
  const Reply out1 = SendValue(TestCmdSetAnalogOut1, FirstSetValueOut1(volts), kTimeoutAnalogFirst);
  if (!Good(out1, TestCmdSetAnalogOut1)) failed(out1);
  // The second output is set after this pause even when the first write failed; there is no early
  // return.
  QThread::msleep(unsigned(Scaled(100)));
  const std::uint16_t out2 = FirstSetValueOut2(volts);
  const Reply r2 = SendValue(TestCmdSetAnalogOut2, out2, kTimeoutAnalogFirst);
  if (!Good(r2, TestCmdSetAnalogOut2)) failed(r2);
  PumpOnce();
  // AdcTest puts this value into the ADC read frame.
  return out2;
}

void TTestform0873::AdcTest(double reference, TPanel* button) {
  button->setEnabled(false);
  // Two decimals with a decimal comma: 2.5 becomes "2,50" in all eight reference fields.
  const QString text = QString::number(reference, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
  for (QLineEdit* e : Reference) e->setText(text);
  const std::uint16_t out2 = setzespannungadc(reference);
  // The block read goes out three times; only the last reply counts.
  const Frame frame = TestValueFrame(TestCmdReadAdc, out2);
  Reply r;
  for (int i = 0; i < 3; ++i) r = SendBlock(frame, kTimeoutAdcBlock);
  if (r.cut) {
    // The user stopped the test: this pass measured nothing.
  } else if (AdcBlockOk(r.answered, r.bytes)) {
    for (int n = 0; n < 8; ++n) {
      // Word n of the block gives input n's voltage. The field turns red when FirstAdcFails, lime
      // otherwise.
      const double v = FirstAdcVolts(n, AdcBlockWord(r.bytes, n));
      Measured[n]->setText(FormatVolts(v));
      SetColor(Measured[n], FirstAdcFails(v, reference) ? kRed : kLime);
    }
  } else {
    // A missing or malformed block turns all eight fields red and reports a link error; the
    // earlier texts stay in the fields.
    for (QLineEdit* e : Measured) SetColor(e, kRed);
    rs232error();
  }
  // Re-enabled on every path, including a pass the user cut short.
  button->setEnabled(true);
}

void TTestform0873::AdcCircle(double reference, TPanel* button, TPanel* single) {
  // Each pass of the circle runs the single test with the single button, so that button is greyed
  // during each pass.
  Circle(AdcStop, Timer9, button, Panel18, [this, reference, single] { AdcTest(reference, single); }, {});
}

void TTestform0873::Button7Click() { AdcTest(1.0, Button7); }
void TTestform0873::Button5Click() { AdcTest(2.5, Button5); }
// The circle buttons reuse the single tests at the same reference: Button8 with Button7, Button6
// with Button5.
void TTestform0873::Button8Click() { AdcCircle(1.0, Button8, Button7); }
void TTestform0873::Button6Click() { AdcCircle(2.5, Button6, Button5); }

void TTestform0873::Panel18Click() {
  // The blink stops before the stop request goes out.
  Timer9->stop();
  // The stop's own request goes out first (once the test is stopped, the
  // rest of its pass sends nothing). Only a missing answer counts here.
  const Reply r = SendStop(BoardStop::BridgeOutputs, OutputByte, kTimeoutShort);
  // A wrong answer passes without complaint; only no answer at all is reported.
  if (!r.answered) ComplainAfterStop(r);
}

void TTestform0873::Timer9Timer() { Blink(Panel18); }

bool TTestform0873::LampAction(int n, bool litBefore) {
  if (n == 22) {
    // The PDP Int lamp only shows; it sends nothing.
    PumpOnce();
    return true;
  }
  // Every lamp except 22 is handled by the base form.
  return TestBoardForm::LampAction(n, litBefore);
}
