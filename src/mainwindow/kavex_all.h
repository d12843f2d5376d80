#pragma once
// The start screen: the first window and the program's main form. Closing it
// ends the program. It holds the language, the offline flag and the program
// folder, and its "Start" opens the main window.
#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

// The caption suffix of the start screen and the main window.
extern const QString ProgramTitle;

class TForm1 : public kavex::KavexForm {
  Q_OBJECT
 public:
  TForm1();

  int Language = 0;          // 0 German, 1 English
  std::uint8_t Offline = 0;  // 1: the main window works without a converter
  // The program folder: the user's data folder, holding Debug, Diagrams,
  // Projectfiles and Bootloaderfiles (see common/programfolders.h).
  QString ProgramDir;

  QLabel* Label1 = nullptr;  // "Kavex Terminal", the title
  // Lines for the supplier's contact data; empty in this edition.
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  kavex::TPanel* Panel1 = nullptr;  // "Start": opens the main window
  QMenuBar* MainMenu1 = nullptr;
  QAction* Datei = nullptr;        // "&Language": the language dialog
  QAction* SetComport1 = nullptr;  // "Set &Comport": the port fixed by hand
  QAction* Version1 = nullptr;     // "&Version": the firmware-generation dialog
  QAction* Help1 = nullptr;        // "&Help" (also F1)

  // The help file of the program (in the shipped Help folder).
  QString HelpFile;

 public slots:
  void FormCreate();
  void Panel1Click();
  void DateiClick();
  void SetComport1Click();
  void Version1Click();
  void Help1Click();
  void FormKeyDown(int& key, Qt::KeyboardModifiers mods) override;
  bool FormCloseQuery() override;
  void FormClose() override;
};

extern TForm1* Form1;
