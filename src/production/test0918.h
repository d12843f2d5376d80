#pragma once
// Logic-board test of the second board family (0918, 0948, 0926, 0956).
#include <QLineEdit>
#include <cstdint>

#include "platform/controls.h"
#include "production/testboard.h"

class TTestform0918 : public kavex::TestBoardForm {
  Q_OBJECT
 public:
  TTestform0918();

  std::uint8_t AnalogStop = 0;
  std::uint8_t AnalogError = 0;
  std::uint8_t ChopperStop = 0;
  std::uint8_t ChopperError = 0;
  std::uint8_t AdcError = 0;
  QString In5RefText;

  kavex::TPanel* Panel4 = nullptr;  // adjustment text
  // analog I/O
  kavex::TPanel* Button5 = nullptr;
  kavex::TPanel* Button6 = nullptr;
  kavex::TPanel* Panel16 = nullptr;
  QLineEdit* Edit1 = nullptr;  // set values of outputs 1..3
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QLineEdit* Edit4 = nullptr;  // read-backs of outputs 1..3
  QLineEdit* Edit5 = nullptr;
  QLineEdit* Edit6 = nullptr;
  // ADC inputs: reference and result edits
  kavex::TPanel* Button7 = nullptr;
  kavex::TPanel* Button8 = nullptr;
  QLineEdit* Edit8 = nullptr;  // input 3
  QLineEdit* Edit11 = nullptr;
  QLineEdit* Edit13 = nullptr;  // input 4 (NTC)
  QLineEdit* Edit14 = nullptr;
  QLineEdit* Edit9 = nullptr;  // input 5
  QLineEdit* Edit12 = nullptr;
  QLineEdit* Edit7 = nullptr;  // input 6
  QLineEdit* Edit10 = nullptr;
  QLineEdit* Edit15 = nullptr;  // input 7
  QLineEdit* Edit16 = nullptr;
  // brake chopper
  kavex::TPanel* Panel22 = nullptr;
  kavex::TPanel* Panel24 = nullptr;
  kavex::TPanel* Panel23 = nullptr;
  // port entry
  QLineEdit* Edit17 = nullptr;

  // The port a "COMn" name stands for where the system has no COM names:
  // the n-th port candidate; any other text is a device path.

 public slots:
  void FormActivate() override;
  void Timer7Timer() override;
  void Button5Click();
  void Button6Click();
  void Panel16Click();
  void Timer8Timer();
  void Edit1KeyDown(int key);
  void Edit2KeyDown(int key);
  void Edit3KeyDown(int key);
  void Button7Click();
  void Button8Click();
  void Panel18Click();
  void Timer9Timer();
  void Edit7KeyDown(int key);
  void Edit8KeyDown(int key);
  void Edit9KeyDown(int key);
  void Edit13KeyDown(int key);
  void Edit15KeyDown(int key);
  void Panel22Click();
  void Panel24Click();
  void Panel23Click();
  void Timer11Timer();
  void Edit17KeyPress(int key);
  // One analog output 1..3 at `volts`; returns the read-back, sets AnalogError.
  double setzespannung(int output, double volts);
  // One ADC input request with its reference; returns the reading, sets AdcError.
  double setzespannungadc(std::uint8_t opcode, double volts);
  void analogcircle();
  void choppertest();

 protected:
  bool LampAction(int n, bool litBefore) override;
  void BeforeIoTest() override;
  int PdpSingleTimeout() const override { return kavex::testmode::kTimeoutPdp; }
  bool PdpColours() const override { return false; }
  void StopEverything() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The caption that says the window is connected (a lost line replaces it).
  QString connectedCaption_;
  void AnalogPass();
  void AnalogVerdict(bool failed);
  void AdcLine(std::uint8_t opcode, double reference, QLineEdit* result, double shownDivisor = 1.0);
  void AdcIn5(double volts);
  void AdcTest();
  void ChopperVerdict(std::uint16_t word);
  void OutputEdit(int output);
  double in5Volts_ = 1.0;  // the input-5 reference last set (input 7 gets twice this)
};

extern TTestform0918* Testform0918;
