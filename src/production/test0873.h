#pragma once
// Logic-board test of the first board family (0873, 087t, 0884, 0871).
#include <QLineEdit>
#include <cstdint>

#include "platform/controls.h"
#include "production/testboard.h"

class TTestform0873 : public kavex::TestBoardForm {
  Q_OBJECT
 public:
  TTestform0873();

  QLabel* Label15 = nullptr;  // supply currents to check
  // ADC tests
  kavex::TPanel* Button7 = nullptr;  // "Test 1V"
  kavex::TPanel* Button8 = nullptr;  // circle 1 V
  kavex::TPanel* Button5 = nullptr;  // "Test 2,5V"
  kavex::TPanel* Button6 = nullptr;  // circle 2.5 V
  // Measured (Edit3 ... Edit15) and reference (Edit17 ... Edit16) values of ADC inputs 0..7.
  QLineEdit* Edit3 = nullptr;
  QLineEdit* Edit19 = nullptr;
  QLineEdit* Edit6 = nullptr;
  QLineEdit* Edit8 = nullptr;
  QLineEdit* Edit13 = nullptr;
  QLineEdit* Edit9 = nullptr;
  QLineEdit* Edit7 = nullptr;
  QLineEdit* Edit15 = nullptr;
  QLineEdit* Edit17 = nullptr;
  QLineEdit* Edit20 = nullptr;
  QLineEdit* Edit18 = nullptr;
  QLineEdit* Edit11 = nullptr;
  QLineEdit* Edit14 = nullptr;
  QLineEdit* Edit12 = nullptr;
  QLineEdit* Edit10 = nullptr;
  QLineEdit* Edit16 = nullptr;
  QLineEdit* Measured[8] = {};
  QLineEdit* Reference[8] = {};

 public slots:
  void FormCreate();
  void FormActivate() override;
  void Button7Click();
  void Button8Click();
  void Button5Click();
  void Button6Click();
  void Panel18Click();
  void Timer9Timer();
  // Sets both reference outputs to `volts`; returns the value sent to output 2.
  std::uint16_t setzespannungadc(double volts);

 protected:
  bool LampAction(int n, bool litBefore) override;
  int PdpSingleTimeout() const override { return kavex::testmode::kTimeoutPdpSingleFirst; }
  bool PdpColours() const override { return true; }

 private:
  void AdcTest(double reference, kavex::TPanel* button);
  void AdcCircle(double reference, kavex::TPanel* button, kavex::TPanel* single);
};

extern TTestform0873* Testform0873;
