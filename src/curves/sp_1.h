#pragma once
// The curve editor: one spindle slot's characteristic curve in two grids, a
// voltage chart and a few controls. It works on the working copy WorkCurve:
// loads slot CurrentCurveNo on every activation, takes the user's entries
// back (with the row scalings of curves/curvevalues.h), and stores the curve
// into the image slot, into a curve file or into the converter.
#include <QButtonGroup>
#include <QTableWidget>
#include <array>
#include <cstdint>
#include <memory>

#include "platform/controls.h"
#include "platform/form.h"
#include "services/progress.h"

class QChart;
class QChartView;
class QHBoxLayout;
class QLineSeries;
class QValueAxis;
class QVBoxLayout;

class TFormkennlinien : public kavex::KavexForm {
  Q_OBJECT
 public:
  TFormkennlinien();

  // ---- controls -------------------------------------------------------
  QMenuBar* MainMenu1 = nullptr;
  QMenu* Datei1 = nullptr;                 // "&Datei" / "&File"
  QAction* ffnen1 = nullptr;               // "&Öffnen"
  QAction* Speichern1 = nullptr;           // "&Speichern"
  QAction* Lschen1 = nullptr;              // "&Löschen"
  QAction* Beenden1 = nullptr;             // "&Beenden"
  QAction* Neu1 = nullptr;                 // "&Neu"
  QAction* StartStopPlatform1 = nullptr;   // "&Start Stop Platform": the start/stop panel
  QAction* Debugtool1 = nullptr;           // "&Debugtool": the service console
  QAction* SchreibeinUmformer1 = nullptr;  // "Schreibe in Umformer (F5)"

  // Curve rows: column 0 title, 1 unit, 2..16 the 15 points of rows 0..12.
  QTableWidget* StringGrid1 = nullptr;
  // Basic group: words 19..23 in column 2.
  QTableWidget* StringGrid2 = nullptr;

  QChartView* Chart1 = nullptr;
  QLineSeries* Series3 = nullptr;  // "Leerlauf", row 5
  QLineSeries* Series1 = nullptr;  // "Vollast", row 6
  QValueAxis* AxisX = nullptr;     // "Drehzahl Upm"
  QValueAxis* AxisY = nullptr;     // "Spannung [V]"

  QCheckBox* CheckBox1 = nullptr;        // "Temp sensor"
  QCheckBox* CheckBox2 = nullptr;        // "Feldplatte"
  QCheckBox* CheckBox3 = nullptr;        // "Marker on/off"
  QCheckBox* CheckBox4 = nullptr;        // "DC Motor"
  QCheckBox* CheckBox5 = nullptr;        // "Blockmode"
  QLineEdit* Edit1 = nullptr;            // spindle name
  QLineEdit* lk1 = nullptr;              // power class
  QRadioButton* Pol_2 = nullptr;         // "2" poles
  QRadioButton* Pol_4 = nullptr;         // "4"
  QRadioButton* Pol_6 = nullptr;         // "8" poles
  QRadioButton* RadioButton1 = nullptr;  // 6 field-plate pulses
  QRadioButton* RadioButton2 = nullptr;  // 12
  QButtonGroup* PolesGroup = nullptr;    // Pol_2, Pol_4, Pol_6
  QButtonGroup* PulsesGroup = nullptr;   // RadioButton1, RadioButton2
  QLineEdit* Edit2 = nullptr;            // current ceiling of row 10, A

  // Basic parameters shown on 0884, 0875 and 0736; Edit26 on 0875 only.
  QLineEdit* Edit20 = nullptr;  // slip constant (word 24)
  QLineEdit* Edit21 = nullptr;  // positive control factor (25)
  QLineEdit* Edit22 = nullptr;  // overload behaviour (27)
  QLineEdit* Edit23 = nullptr;  // negative control factor (26)
  QLineEdit* Edit24 = nullptr;  // run-up (29)
  QLineEdit* Edit25 = nullptr;  // speed window, rpm (28)
  QLineEdit* Edit26 = nullptr;  // PWM period, µs (word 223)
  QLabel* Label20 = nullptr;    // "SlpKonstante" over Edit20
  QLabel* Label21 = nullptr;    // "Regelfaktorpos" over Edit21
  QLabel* Label22 = nullptr;    // "Überlastverhalten" over Edit22
  QLabel* Label23 = nullptr;    // "Regelfaktorneg" over Edit23
  QLabel* Label24 = nullptr;    // "Hochlauf" over Edit24
  QLabel* Label25 = nullptr;    // "Drehzahlfenster" over Edit25
  QLabel* Label26 = nullptr;    // "PWMPer µs" over Edit26

  // Row fills: edit(s) and "OK" button beside each row, on a panel beside
  // the row grid; row r of StringGrid1 takes what its fill holds.
  QWidget* FillPanel = nullptr;
  QLineEdit* Edit3 = nullptr;       // row 1, first
  QLineEdit* Edit4 = nullptr;       // row 0, first; fixed "0"
  QLineEdit* Edit5 = nullptr;       // row 2, first
  QLineEdit* Edit6 = nullptr;       // row 3, first
  QLineEdit* Edit7 = nullptr;       // row 4, first
  QLineEdit* Edit8 = nullptr;       // row 7, first
  QLineEdit* Edit9 = nullptr;       // row 6, first
  QLineEdit* Edit10 = nullptr;      // row 5, first
  QLineEdit* Edit11 = nullptr;      // row 6, second
  QLineEdit* Edit12 = nullptr;      // row 5, second
  QLineEdit* Edit13 = nullptr;      // row 0, second
  QLineEdit* Edit14 = nullptr;      // row 8, first
  QLineEdit* Edit15 = nullptr;      // row 9, first
  QLineEdit* Edit16 = nullptr;      // row 10, first
  QLineEdit* Edit17 = nullptr;      // row 11, first
  QLineEdit* Edit18 = nullptr;      // row 12, first
  QPushButton* Button4 = nullptr;   // row 1, "OK"
  QPushButton* Button5 = nullptr;   // row 2, "OK"
  QPushButton* Button6 = nullptr;   // row 3, "OK"
  QPushButton* Button7 = nullptr;   // row 4, "OK"
  QPushButton* Button8 = nullptr;   // row 7, "OK"
  QPushButton* Button9 = nullptr;   // row 6, "OK"
  QPushButton* Button10 = nullptr;  // row 5, "OK"
  QPushButton* Button11 = nullptr;  // row 8, "OK"
  QPushButton* Button12 = nullptr;  // row 9, "OK"
  QPushButton* Button13 = nullptr;  // row 10, "OK"
  QPushButton* Button14 = nullptr;  // row 11, "OK"
  QPushButton* Button15 = nullptr;  // row 12, "OK"
  QPushButton* Button16 = nullptr;  // "Min/Max" (row 1), no function
  QPushButton* Button17 = nullptr;  // row 0, "OK"
  QPushButton* Button18 = nullptr;  // "Min/Max" (row 4), no function

  // Rated current presets.
  QPushButton* Button1 = nullptr;   // "8"
  QPushButton* Button19 = nullptr;  // "10"
  QPushButton* Button20 = nullptr;  // "12"

  QPushButton* Button2 = nullptr;         // "OK"
  QPushButton* Button3 = nullptr;         // "Schreibe Daten (F5)"
  kavex::TPanel* Passoverbtn2 = nullptr;  // "ESC"
  // Progress of the single-curve write (hidden until it runs).
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* Label7 = nullptr;  // "Writing................."
  QLabel* Label8 = nullptr;  // percentage

  // ---- state ----------------------------------------------------------
  // Set by every change the user makes to the curve; cleared when a slot is
  // loaded and after a menu save.
  std::uint8_t CurveModified = 0;
  // The selected cell of each grid (column, row).
  int SelCol1 = 0, SelRow1 = 0;
  int SelCol2 = 0, SelRow2 = 0;

  // ---- curve routines (work on WorkCurve alone) -------------------------
  void BerechnePrfSum();
  // True when any of the 14 group sums of WorkCurve is wrong.
  bool CheckPrfSum();

  // Shows WorkCurve and checks its 14 sums (one message per wrong group).
  void fillform();
  // Shows the blank curve.
  void fillformleer();
  // Takes the selected cell into WorkCurve, then sums and redisplay. False
  // when its text is not a number (or row 10 has no valid ceiling); the
  // record then keeps its value. A text that still shows the stored value is
  // not taken.
  bool StringGrid1actuate();
  bool StringGrid2actuate();
  // The controls-to-record step before every store.
  void CheckBoxes();
  // Reads a curve file into WorkCurve and shows it. False (nothing changed,
  // the reason shown) for a file that cannot be read or is no curve file.
  bool openkennlinie(const QString& path, int slot);
  // After a file that could not be opened: the editor closes, the curve in
  // the image as it was; edits not yet stored go only when the user agrees.
  void CloseAfterFailedOpen();

  // Row fills.
  void Fillstringgrid(int row, QLineEdit* edit);
  void Fillstringgridminmax1(QLineEdit* first, QLineEdit* second);
  void Fillstringgridminmax(int row, QLineEdit* left, QLineEdit* right);

  // The DC-motor flag of the editor (CheckBox4).
  bool DcFlag() const;

  // Loads slot CurrentCurveNo into WorkCurve and the (hidden) editor as the
  // activation does, but asks nothing, opens no dialog, keeps the current
  // folder and writes nothing. The activation itself runs this way while
  // the automatic measurement holds the curve.
  void ReloadQuietly();

  // Spindle commands: RegisterAddress (page and address to the word address
  // of a read request, by type code), which the consoles, the logger and the
  // loader use, joins this editor with the spindle commands; nothing here
  // computes register addresses yet.

 public slots:
  void FormCreate();
  void FormActivate() override;
  void FormClose() override;
  void FormKeyDown(int& key, Qt::KeyboardModifiers mods) override;

  void NeuClick();
  void Lschen1Click();
  void Button2lick();
  void BeendenClick();
  void Passoverbtn2Click();
  void Button3Click();
  void ffnen1Click();
  void Speichern1Click();
  void StartStopPlatform1Click();
  void DebugtoolClick();
  void CheckBox3Click();
  void CheckBox4Click();

  void StringGrid1SelectCell(int col, int row);
  void StringGrid2SelectCell(int col, int row);
  void StringGrid1KeyPress(char key);
  void StringGrid2KeyPress(char key);
  void StringGrid1Exit();
  void StringGrid2Exit();

  void Edit1Exit();
  void Edit20Exit();
  void Edit20KeyPress(char key);
  void Edit21Exit();
  void Edit21KeyPress(char key);
  void Edit22Exit();
  void Edit22KeyDown(int key);
  void Edit23Exit();
  void Edit23KeyDown(int key);
  void Edit24Exit();
  void Edit24KeyDown(int key);
  void Edit25Exit();
  void Edit25KeyDown(int key);
  void Edit26Change();
  void Edit26Exit();
  void Edit26KeyPress(char key);

  void Button1Click();
  void Button19Click();
  void Button20Click();

  void Button4Click();
  void Button5Click();
  void Button6Click();
  void Button7Click();
  void Button8Click();
  void Button9Click();
  void Button10Click();
  void Button11Click();
  void Button12Click();
  void Button13Click();
  void Button14Click();
  void Button15Click();
  void Button17Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The main window's write of a curve slot.
  std::unique_ptr<kavex::services::ProgressMirror> writeProgress_;
  void BuildControls();
  void BuildMenu(QVBoxLayout* outer);
  void BuildParameters(QHBoxLayout* top);
  void BuildBasicGrid(QHBoxLayout* top);
  void BuildChart(QHBoxLayout* top);
  void BuildRowGrid(QHBoxLayout* middle);
  void BuildFills(QHBoxLayout* middle);
  void BuildBottom(QVBoxLayout* outer);
  void ConnectHandlers();
  void ApplyTitles(bool activation, bool dc);
  // Puts each row's fill controls beside their grid row, as high as it.
  void PlaceFillControls();
  std::array<std::array<QWidget*, 3>, 13> fillRows_{};
  int fillEditWidth_ = 0;
  int fillOkWidth_ = 0;
  // Widens the grids' columns so that every title and value shows whole.
  void FitGridColumns();
  // The captions that follow the language (menus, buttons, labels, chart).
  void ApplyLanguage(int language);
  // "Spindel Nr.:" and the slot, in the language.
  static QString SlotCaption(int slot);
  void SetCellText(QTableWidget* grid, int row, int col, const QString& text);
  QString CellText(QTableWidget* grid, int row, int col) const;
  void ShowSumMessage(int group, bool dc);
  void ShowChart();
  // Takes a grid cell; `loud` shows the invalid-number message.
  void TakeGrid1(bool loud);
  void TakeGrid2(bool loud);
  // Takes one of the hidden basic-parameter edits into its word.
  void TakeBasicEdit(QLineEdit* edit, int word, bool speedWindow);
  void RatedCurrentButton(QPushButton* button);
  bool AskTakeValues();
  // Image slot := WorkCurve, after the controls-to-record step, the magic
  // and the sums.
  void StoreIntoSlot();
  // Shows the main window's notice when the slot differs from what the
  // converter holds.
  void NoteSlotChanged();
  // Saved; Cancelled (no file chosen, or the user gave up after a failure);
  // WriteFailed (quitting only: the file could not be written, said so).
  enum class SaveResult { Saved, Cancelled, WriteFailed };
  enum class SaveFrom { Menu, Ok, Quit };
  SaveResult SaveCurveFile(SaveFrom from);
  void CurrentCurveQuestion();
  void SetPoles(std::uint16_t word);
  void SetPulses(std::uint16_t word);
  void EnterDebugFolder();

  bool filling_ = false;   // fillform runs
  bool titlesDc_ = false;  // the row titles shown are the DC set
  bool quiet_ = false;     // ReloadQuietly runs
  bool taking_ = false;    // an entry is being taken (its message box may move the focus)
};

extern TFormkennlinien* Formkennlinien;
