#pragma once
// The main window: the hub of the program. It finds and reads the converter,
// shows the parameter image, writes it back, opens and saves projects, and
// opens every other window. The converter link (link/converterlink.h) owns
// the serial port, the receive state and the request primitives; the main
// window creates the link and every window reaches it through Link().
//
// The window's code is spread over several files by concern:
//   main.cpp           controls, creation
//   main_image.cpp     block sums of the image (make, check, messages)
//   main_link.cpp      what the window does with the link: a vanished port,
//                      a silent converter, whether a transfer runs
//   main_search.cpp    port search, probes, activation
//   main_read.cpp      reading the converter memory
//   main_show.cpp      showing the image
//   main_write.cpp     writing the converter memory
//   main_project.cpp   project files
//   main_commands.cpp  keys, buttons, option controls, menus, closing
//   main_language.cpp  the language switch
// src/README.md maps every window of the program to its file.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <array>
#include <cstdint>
#include <functional>

#include "link/comport.h"
#include "link/converterlink.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "services/messages.h"

using kavex::TCheckBox;
using kavex::TComPort;
using kavex::TPanel;
using kavex::TSpinEdit;

class TFormstart : public kavex::KavexForm, public TMessageCatalogue {
  Q_OBJECT
 public:
  TFormstart();
  ~TFormstart() override;

  // ---- controls -------------------------------------------------------
  // The menu. The four test items show only for a type that has the test.
  QMenuBar* MainMenu1 = nullptr;
  QMenu* Datei = nullptr;                // "&Datei" / "&File"
  QAction* Projektffnen1 = nullptr;      // open a project file
  QAction* Projektspeichern1 = nullptr;  // save the image as a project file
  // "&Language": a submenu with the two languages, the one in use ticked.
  QAction* Language1 = nullptr;
  QMenu* LanguageMenu1 = nullptr;
  QAction* LanguageEnglish1 = nullptr;
  QAction* LanguageDeutsch1 = nullptr;
  QAction* Beenden1 = nullptr;            // quit
  QMenu* Tools = nullptr;                 // "&Tools"
  QAction* DebugTool = nullptr;           // the service console of the type's address map
  QAction* Test = nullptr;                // "&RS232 Test": the RS232 terminal
  QAction* StartStopPlatform1 = nullptr;  // the start/stop panel
  QAction* Bootloader1 = nullptr;         // the firmware loader
  QAction* SetPasswort1 = nullptr;        // the password dialog
  QAction* SetComnrxx1 = nullptr;         // "Set &Com nr xx": the port fixed by hand
  QAction* PrintSettings1 = nullptr;      // the settings report
  QAction* Versionsetting = nullptr;      // "&Version 2000-2006": the firmware-generation dialog
  QAction* Device1 = nullptr;             // "D&evice": the model dialog (converter type)
  QAction* Automaticdiagram1 = nullptr;   // the automatic curve measurement
  QAction* estandRun1 = nullptr;          // "&Test and Run ": the spindle test run
  QAction* Ident1 = nullptr;              // "&Ident": the identification dialog
  QAction* Help1 = nullptr;               // "&Help (F1)"
  QAction* Umformertest_0743 = nullptr;   // the power-stage test of the type found
  QAction* Test08731 = nullptr;           // the logic-board test 0873
  QAction* Test07411 = nullptr;           // "T&est_0741" (0741, 0745, 0871); opens no window
  QAction* Test09181 = nullptr;           // the logic-board test 0918
  QMenu* Datalogger1 = nullptr;           // "Data&logger"
  QAction* CollectData1 = nullptr;        // the data logger
  QAction* ReplayData1 = nullptr;         // the log viewer

  // Read and write buttons (panels and their inner speed buttons).
  TPanel* Panel1 = nullptr;  // read (F9)
  TPanel* PassOverBtn001 = nullptr;
  TPanel* Panel2 = nullptr;  // write project data (F5)
  TPanel* PassOverBtn002 = nullptr;
  TPanel* Panel9 = nullptr;  // write all (F7)
  TPanel* PassOverBtn09 = nullptr;
  TPanel* Panel10 = nullptr;  // write I/O (F6)
  TPanel* PassoverBtn010 = nullptr;
  TPanel* LMDSpeedButton1 = nullptr;  // curve number not current: write I/O

  // Data display.
  QLabel* Label2 = nullptr;         // "Gerätetyp"
  QLabel* Label3 = nullptr;         // "Herstellungsdatum"
  QLabel* Label4 = nullptr;         // "Projektname"
  QLabel* Label5 = nullptr;         // "Seriennummer"
  QLabel* Label8 = nullptr;         // "Aktuelle Kennlinie"
  QLabel* Label16 = nullptr;        // "<-----Spindelkennlinien Nr." beside the curve number
  QLabel* Label9 = nullptr;         // "Aktuelles Passwort"
  QLabel* Label10 = nullptr;        // "Profibus Adresse"
  TPanel* Panel3 = nullptr;         // device text
  TPanel* Panel4 = nullptr;         // production date
  TPanel* Panel511 = nullptr;       // holds the project name and its "Edit"
  TPanel* Panel5 = nullptr;         // project name
  TPanel* PassOverBtn05 = nullptr;  // "Edit": a click names the project
  TPanel* Panel6 = nullptr;         // serial number
  TPanel* Panel71 = nullptr;        // holds the spindle name
  TPanel* Panel7 = nullptr;         // current spindle name
  TPanel* Panel8 = nullptr;         // notice: data not yet written to the converter
  TPanel* Panel12 = nullptr;        // password state
  TSpinEdit* SpinEdit1 = nullptr;   // current curve 1..16
  TSpinEdit* SpinEdit2 = nullptr;   // Profibus address 1..125
  // The Profibus address word the refresh showed: kept while the user has
  // entered no address (it may lie beyond 1..125).
  std::uint16_t ProfibusWordShown = 0;

  // Option controls.
  TCheckBox* CheckBox1 = nullptr;         // "Sperre Start Taste": the start key locked
  TCheckBox* CheckBox2 = nullptr;         // "Spindeltest" (ticked: the spindle test runs)
  TCheckBox* CheckBox3 = nullptr;         // "Selbsttest" (ticked: the self-test runs)
  TCheckBox* CheckBox4 = nullptr;         // "Pin11-12 Start"
  TCheckBox* CheckBox5 = nullptr;         // "Spindeltest" of the types with a second spindle-test option
  TCheckBox* CheckBox6 = nullptr;         // "Panel/RS232 speed control"
  QLabel* Label13 = nullptr;              // "On"
  QLabel* Label14 = nullptr;              // "Off"
  QLabel* Label15 = nullptr;              // "Kennlinienwahl durch dig. Inputs"
  QRadioButton* RadioButton11 = nullptr;  // curve chosen by the digital inputs: on
  QRadioButton* RadioButton12 = nullptr;  // off

  // Speed presets.
  QLabel* Label11 = nullptr;  // "Drz 1" .. "Drz 4" over the four speed presets
  QLabel* Label12 = nullptr;
  QLabel* Label17 = nullptr;
  QLabel* Label18 = nullptr;
  QLineEdit* Edit20 = nullptr;
  QLineEdit* Edit21 = nullptr;
  QLineEdit* Edit22 = nullptr;
  QLineEdit* Edit23 = nullptr;

  // Settings dialogs and tools.
  TPanel* Passoverbtn1 = nullptr;  // digital inputs
  TPanel* Passoverbtn2 = nullptr;  // relay outputs
  TPanel* Passoverbtn3 = nullptr;  // analog inputs
  TPanel* Passoverbtn4 = nullptr;  // analog outputs
  TPanel* Passoverbtn5 = nullptr;  // delays
  TPanel* Passoverbtn6 = nullptr;  // operating hours
  TPanel* Passoverbtn7 = nullptr;  // statistics
  TPanel* PassoverBtn8 = nullptr;  // all curves (slot chooser)
  TPanel* PassOverBtn9 = nullptr;  // settings report

  // Progress of reads and writes.
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* Label7 = nullptr;  // activity text
  QLabel* Label1 = nullptr;  // percentage

  // ---- the serial link ------------------------------------------------
  // The link the main window owns; every window reaches it as kavex::Link().
  kavex::ConverterLink& Link() const { return *link_; }
  std::uint8_t KeepConfigKey = 0;
  std::uint8_t ActivatedOnce = 0;
  QString CaptionCopy;

  // ---- the image and the windows around it ------------------------------
  std::uint8_t Modified = 0;
  std::uint8_t DataInvalid = 0;
  std::uint8_t DataReadOk = 0;
  std::uint8_t TestMenuFlag = 0;
  std::uint8_t TestBusy = 0;
  std::uint8_t AutomaticActive = 0;
  QString EditText;
  // 1 when another converter type was chosen since the last search: the
  // next read or write searches again.
  std::uint8_t ModelChanged = 0;
  // 1 when the curve number changed since the image was read.
  std::uint8_t CurveNoChanged = 0;
  // Refresh guards: 1 while ShowData fills the controls, and while option
  // clicks come from that filling rather than from the user.
  std::uint8_t ShowDataActive = 0;
  std::uint8_t IgnoreOptionClicks = 0;

  // ---- commands (main_commands.cpp) -----------------------------------------
  // The image was changed and not yet written: Modified := 1 and the notice
  // Panel8 shows in blue.
  void MarkModified();

  // ---- writes (main_write.cpp) -------------------------------------------
  // What the converter memory holds as far as the program knows: block b at
  // offset 32*b, valid where ConverterBlockKnown[b]. A good read sets all of
  // it (NoteImageMatchesConverter); every acknowledged block write sets its block.
  std::array<std::uint8_t, 307 * 32> ConverterCopy{};
  std::array<bool, 307> ConverterBlockKnown{};
  // Call after the whole image was read from the converter without errors.
  void NoteImageMatchesConverter();
  // True when every block of the image is known to be in the converter.
  bool ImageMatchesConverter() const;
  // The same for the 16 blocks of curve slot 1..16.
  bool CurveSlotMatchesConverter(int slot) const;

  // ---- project files (main_project.cpp) ------------------------------------
  QString ProjectDir;  // folder of the last project chosen, with its separator
  std::uint8_t ProjectDirKnown = 0;

  // ---- the port and its errors (main_link.cpp) ---------------------------
  // The line to the converter was lost: caption "not connected" and offline.
  void LostConnection();
  // True when not one byte came from the converter since the link's byte
  // count read bytesBefore, and the port itself did not fail: a converter
  // that stopped answering (a cable pulled, the converter switched off).
  // A converter that answers late is still there: before calling it silent
  // this waits, as long as a late answer may take, for a byte from it.
  bool ConverterSilentSince(std::uint64_t bytesBefore);
  // True while a read or a write runs (the link holds a user command).
  bool TransferRunning() const;
  // A port error of the link, shown in the user's language. While a write
  // runs (HoldUsbReport), the report of a removed adapter is kept back
  // (UsbReportHeld): the write says what the converter holds then.
  void ShowPortError(const QString& report);
  bool HoldUsbReport = false;
  bool UsbReportHeld = false;

  // ---- search (main_search.cpp) --------------------------------------------
  // Searches the listed ports, in a turn of its own on the link.
  void ConnectConverter();
  // The bodies of the search and the read, for code that holds the link's
  // turn already (turns do not nest).
  void ConnectConverterInTurn();
  void ReadMemory();
  // The read in a command turn of its own, without the question about
  // changes (for the production tests, which have just written them).
  void ReadConverterNow();
  // While the notice "data not saved" shows: the closing questions (write
  // the changes now? save them as a project?, each Yes, No or Cancel),
  // before the image is given up. The read and the project open ask them
  // when the image holds data, closing the window always. False when the
  // user cancelled (or a save he asked for saved nothing): the caller then
  // leaves the image, the notice and the screen as they are.
  bool OfferToKeepChanges();
  // "connected to" caption with port and converter in the current language
  // (the type code in place of the identification text for the older generation).
  QString ConnectedCaption() const;

  // The eight read and write buttons (panels and their inner buttons).
  void SetReadWriteButtonsEnabled(bool on);

  // The port dialog TEditboxcomm, then the notice and the fixed port
  // (menu "Set Com nr xx" here, "Set Comport" on the start screen).
  void FixPortByHand();

  // ---- image (main_image.cpp) ---------------------------------------------
  void MakeChecksums();
  // Shows the message of a general block (259..265) whose block sum is wrong.
  void ShowGeneralSumError(int block);

  // ---- language (main_language.cpp) ----------------------------------------
  void Setlanguage_Deutsch();
  void Setlanguage_Englisch();

 public slots:
  void FormCreate();
  void FormActivate() override;
  // A read or write that runs keeps the window open; its progress shows why.
  bool FormCloseQuery() override;
  void FormClose() override;
  void FormKeyDown(int& key, Qt::KeyboardModifiers mods) override;

  void Panel1Click();  // read (main_read.cpp)
  // After a language switch: the slots that show the not-used text of the
  // language before (`before`) show the one of the language now.
  void ShowNotUsedInLanguage(const QString& before);
  void ShowData();           // main_show.cpp
  void ShowPasswordState();  // Panel12 only (main_show.cpp)
  // SpinEdit1 := the image's current curve slot (slot 1 for an index beyond
  // the slots, and then marked with the index stored) (main_show.cpp).
  void ShowCurrentSlot();

  void Panel2Click();  // writes (main_write.cpp)
  void Panel10Click();
  void Panel9Click();
  // True when all 16 blocks of the slot were acknowledged.
  bool SchreibeKennlinie(int slot);

  void Projektffnen1Click();  // main_project.cpp
  void Projektspeichern1Click();
  // The save of the project; true when the image went into a file.
  bool SaveProject();

  // main_commands.cpp
  void CheckBox1Click();
  void CheckBox2Click();
  void CheckBox3Click();
  void CheckBox4Click();
  void CheckBox5Click();
  void CheckBox6Click();
  void RadioButton11Click();
  void RadioButton12Click();
  void SpinEdit1Change();
  void SpinEdit2Change();
  void Edit20Exit();
  void Edit21Exit();
  void Edit22Exit();
  void Edit23Exit();
  void Panel5Click();
  void Panel7Click();
  void Passoverbtn1Click();
  void Passoverbtn2Click();
  void Passoverbtn3Click();
  void Passoverbtn4Click();
  void Passoverbtn5Click();
  void Passoverbtn6Click();
  void Passoverbtn7Click();
  void PassoverBtn8Click();
  void PassOverBtn9Click();
  void SetPasswort1Click();
  void LanguageEnglish1Click();
  void LanguageDeutsch1Click();
  void Beenden1Click();
  void DebugToolClick();
  void TestClick();
  void StartStopPlatform1Click();
  void Bootloader1Click();
  void SetComnrxx1Click();
  void PrintSettings1Click();
  void VersionsettingClick();
  void Device1Click();
  void Automaticdiagram1Click();
  void estandRun1Click();
  void Ident1Click();
  void Help1Click();
  void Umformertest_0743Click();
  void Test08731Click();
  void Test09181Click();
  void CollectData1Click();
  void ReplayData1Click();

 private:
  // Blocks first..end-1 of the image are known to be in the converter.
  bool BlocksMatchConverter(int first, int end) const;
  // The controls, in groups (main.cpp): the menu, then the rows top to bottom.
  void BuildControls();
  void BuildMenu(kavex::FormLayout& f);
  void BuildIdentityRows(kavex::FormLayout& f);
  void BuildOptionRows(kavex::FormLayout& f);
  void BuildDialogButtons(kavex::FormLayout& f);
  void BuildReadWriteButtons(kavex::FormLayout& f);
  void BuildProgress(kavex::FormLayout& f);
  void ConnectHandlers();
  // The body of the single-curve write, run in the link's turn.
  bool WriteCurve(int slot);
  kavex::ConverterLink* link_ = nullptr;
};

extern TFormstart* Formstart;
