#pragma once
// The service console: START, STOP and the set speed of the spindle, the
// actual speed, eight freely chosen converter words, the status and error
// words, the analog values and the I/O lamps, polled every 100 ms. TForm7
// serves the converters of the newer address map (0875, 0736), TFormdebug
// all others; they differ in what the constructor flags say.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QTimer>
#include <array>
#include <cstdint>
#include <vector>

#include "monitor/consoleaddress.h"
#include "monitor/startstoplogic.h"
#include "monitor/variableset.h"
#include "monitor/variableseteditor.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/lmdlight.h"
#include "platform/setvaluefield.h"
#include "services/pollers.h"

namespace kavex {

class ServiceConsole : public KavexForm, public kavex::services::Poller {
  Q_OBJECT
 public:
  ServiceConsole(const QString& name, bool newerMap);

  // Ticks read whose words wait for their verdict before they show.
  bool ReadoutsWaiting() const { return !shown_.Empty(); }

  // The poll tick, stopped and resumed by windows that need the line.
  bool PollerShown() const override { return isVisible(); }
  void StopPolling() override;
  void ResumePolling() override;

  // The interval of the poll tick (100 ms; tests shorten it).
  static int TickIntervalMs;
  static constexpr int kSpinMax = 240000;

  bool NewerMap() const { return newerMap_; }

  QTimer* Timer1 = nullptr;
  TPanel* Panel5 = nullptr;            // START
  TPanel* Panel4 = nullptr;            // STOP
  TPanel* Panel6 = nullptr;            // ready
  TPanel* Panel2 = nullptr;            // error
  SetValueField* SpinEdit2 = nullptr;  // the set speed
  QSlider* TrackBar1 = nullptr;        // the set speed as a slider
  QLabel* Label16 = nullptr;           // "<Enter>"
  QLabel* Label17 = nullptr;           // slider maximum
  QLabel* LabelMin = nullptr;          // slider minimum: Label1 (TForm7) or Label41
  QLabel* Label14 = nullptr;           // "Drehzahlvorgabe" beside SpinEdit2
  QLabel* Label15 = nullptr;           // "Istdrehzahl" beside Edit1
  QLabel* Label11 = nullptr;           // "(in HEX eingeben)" over the rows' addresses
  QLabel* Label4 = nullptr;            // "Faktor", heading of the rows
  QLabel* Label7 = nullptr;            // "Wert"
  QLabel* Label8 = nullptr;            // "Einh."
  QLineEdit* Edit1 = nullptr;          // the actual speed, read only
  using Row = varset::RowControls<QLineEdit>;
  std::array<Row, varset::kRows> Rows{};
  std::array<QCheckBox*, 16> StatusBoxes{};  // CheckBox1..16
  std::array<QCheckBox*, 16> ErrorBoxes{};   // CheckBox21..36
  std::array<QLabel*, 16> StatusLabels{};    // LabelS1..16
  std::array<QLabel*, 16> ErrorLabels{};     // LabelE1..16
  // Relay-output view: one row per relay.
  QLabel* Label39 = nullptr;   // "Digital Outputs"
  QLabel* Labedol9 = nullptr;  // "green=energized"
  std::array<QLabel*, 8> Labeldo{};
  std::array<QComboBox*, 8> ComboBoxdo{};
  std::array<QComboBox*, 8> ComboBoxdo1x{};  // ComboBoxdo11..18
  std::array<TLMDLight*, 8> LMDLightdo{};
  // Digital-input view: five function rows (DE), then four curve-address rows (DES).
  std::array<QLabel*, 4> LabelDES{};  // "Ad1".."Ad4"
  std::array<QComboBox*, 4> ComboBoxDES{};
  std::array<QComboBox*, 4> ComboBoxDES1x{};  // ComboBoxDES11..14
  std::array<TLMDLight*, 4> LMDLightDES{};
  std::array<QLabel*, 5> LabelDE{};  // "Start/Stop" .. "Fehlerreset"
  std::array<QComboBox*, 6> ComboBoxDE{};
  std::array<QComboBox*, 6> ComboBoxDE1x{};  // ComboBoxDE11..16
  std::array<TLMDLight*, 5> LMDLightDE{};
  QLabel* LabelInputNo = nullptr;        // "Eingang Nr."
  QLabel* LabelCurveAddress = nullptr;   // heading of the curve-address rows
  QLabel* LabelAddressLegend = nullptr;  // "on=Adr. Bit set"
  QLabel* LabelDE11 = nullptr;           // "Nr:" + the curve the address inputs choose
  QLabel* LabelCurveSelect = nullptr;    // "Kennlinienwahl durch dig. Inputs:"
  QLabel* LabelOn = nullptr;             // "On" and "Off": whether the inputs choose the curve
  QLabel* LabelOff = nullptr;
  QLabel* LabelCurvePreset = nullptr;  // "Spindelkennlinien - Vorwahl: Nr."
  QLabel* LabelCurveNumber = nullptr;  // the preset curve number
  // Analog views.
  std::array<TPanel*, 3> AnalogIn{};   // LMDSpeedButton1..3
  std::array<TPanel*, 3> AnalogOut{};  // LMDSpeedButtonA1..3
  QLabel* Label18 = nullptr;           // "Analog Outp.:"
  QLabel* Label19 = nullptr;           // Variolast
  QLabel* Label21 = nullptr;           // input numbers "1", "2", "3" (Label21, Label28, Label29)
  QLabel* Label28 = nullptr;
  QLabel* Label29 = nullptr;
  QLabel* Label22 = nullptr;  // output numbers "1", "2", "3" (Label22, Label26, Label27)
  QLabel* Label26 = nullptr;
  QLabel* Label27 = nullptr;
  QLabel* Label23 = nullptr;       // "Analog Inp.:"
  QLabel* Label24 = nullptr;       // "Poti:"
  QLabel* Label25 = nullptr;       // "ext."
  std::array<QLabel*, 3> SkalI{};  // what each analog input stands for
  std::array<QLabel*, 3> Skal{};   // the scale of each analog output
  // Signal captions of outputs 1..3 (LabelO, LabelP, LabelQ), index = signal code 0..8.
  std::array<std::array<QLabel*, 9>, 3> SignalLabels{};
  // The controls of the analog view that the close hides.
  std::vector<QWidget*> AnalogView;
  QMenuBar* MainMenu1 = nullptr;
  QMenu* Datei1 = nullptr;              // "Datei" / "&File"
  QAction* KonfigLaden1 = nullptr;      // "Konfig &Laden": load a variable set
  QAction* KonfigSpeichern1 = nullptr;  // "Konfig &Speichern": save the variable set
  QAction* Beenden1 = nullptr;          // "&Beenden": close the console

  // The variable set and its parsed addresses.
  varset::TVariableSetRecord VariableSet{};
  varset::VariableAddresses VariableAddresses{};
  bool ConsoleBusy = false;
  QString DefaultVariableFile = QStringLiteral("default.van");

  bool StopPending = false;
  bool StartPending = false;
  bool SetPointPending = false;
  std::uint16_t SetPoint = 0;  // 10 rpm

  bool DefaultLoaded() const { return defaultLoaded_; }
  bool LayoutDone() const { return layoutDone_; }

  void Fillvariablen();
  void Getvariablen();
  void SetDElight(std::uint16_t word);
  void SetDOlight(std::uint16_t word);

  // The I/O views: laid out from the parameter image once per showing.
  void An_eing_0743_s_activate();
  void An_eing_0873_s_activate();
  void An_ausg_s_activate();
  void Dig_eing_1s_activate();
  void Dig_aus_s_activate();

 public slots:
  void Timer1Timer();
  void Panel5Click();
  void Panel4Click();
  void TrackBar1Change();
  void KonfigLaden1Click();
  void KonfigSpeichern1Click();
  void FormActivate() override;
  void FormClose() override;
  void FormKeyDown(int& key, Qt::KeyboardModifiers mods) override;

 private:
  void Build();
  void BuildRows(FormLayout& f);
  void BuildBits(FormLayout& f);
  void BuildIo(FormLayout& f);
  void BuildRelays(FormLayout& f);
  void BuildInputs(FormLayout& f);
  void BuildAnalog(FormLayout& f);
  void RunTick();
  // What a tick read, shown once its words are judged.
  struct ConsoleTick {
    kavex::services::TickWords words;
    console::ConsoleAddressSet set;
    kavex::services::TickWord speed, digitalIn, digitalOut;
    std::array<kavex::services::TickWord, varset::kRows> rows{};
    std::array<varset::VariableAddress, varset::kRows> rowAddresses{};
    std::array<kavex::services::TickWord, 3> analogIn{}, analogOut{};
  };
  void ShowTick(ConsoleTick& t);
  void SendSpindleCommand(std::uint8_t command, bool report);
  void showstatus(bool answered, std::uint16_t word);
  void ShowRow(int i, std::uint16_t w);
  // Empties what the poll shows (values, lamps, bits), so a field the
  // converter of this showing does not answer stays empty.
  void ClearReadouts();
  void LoadDefaultSet();
  void FillLists();
  void SetLanguageCaptions();
  void Typing(bool typing);
  // The set speed confirmed (Enter, leaving the field, an arrow key): the
  // slider and SetPoint follow it, and it goes out at the next tick.
  void TakeSpinValue();
  // A user's stop, and the stop of a close: sent now, in the turn that runs;
  // inside the wait of another operation, as soon as it has ended.
  void SendStopNow();
  void keyPressEvent(QKeyEvent* event) override;

  // The poll tick (Timer1).
  kavex::services::PollTick poll_;
  // The box of a START or STOP without answer.
  kavex::services::NoAnswerBox noAnswer_;
  // The ticks whose words wait for what follows them.
  kavex::services::TicksToShow<ConsoleTick> shown_{[this](ConsoleTick& t) { ShowTick(t); }};
  bool newerMap_;
  bool defaultLoaded_ = false;
  bool layoutDone_ = false;
  bool closeDone_ = false;
  startstop::SpeedRange range_{0, 100000};
};

}  // namespace kavex
