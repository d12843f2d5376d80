#pragma once
// The identification dialog: the converter's type designation, serial
// number, production date and free notes as the parameter image holds them.
// OK stores them into the image after a safety question; the main window's
// writes carry them to the converter.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <array>
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"
#include "settings/settingsframe.h"

class TIdentifikation : public kavex::SettingsForm {
  Q_OBJECT
 public:
  TIdentifikation();

  // Longest device text and notes the dialog stores: the last byte of each
  // field stays a blank.
  static constexpr int kDeviceTextChars = 31;
  static constexpr int kNotesChars = 1023;

  QLabel* Label1 = nullptr;  // "Typenbezeichnug"
  QLineEdit* Edit1 = nullptr;
  QLabel* Label2 = nullptr;  // "Seriennummer"
  QLineEdit* Edit2 = nullptr;
  QLabel* Label3 = nullptr;  // "Herstellungsdatum"
  QLabel* Label5 = nullptr;  // "Tag"
  QLineEdit* Edit3 = nullptr;
  QLabel* Label6 = nullptr;  // "Monat"
  QLineEdit* Edit4 = nullptr;
  QLabel* Label7 = nullptr;  // "Jahr"
  QLineEdit* Edit5 = nullptr;
  QLabel* Label4 = nullptr;  // "Notizen"
  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* Button3 = nullptr;         // "Clear all Notizen"
  QPushButton* Button1 = nullptr;         // "OK"
  kavex::TPanel* Passoverbtn2 = nullptr;  // "ESC"
  QLabel* Image1 = nullptr;               // background

  // The memo lines of a notes field: the characters before position 1,024,
  // split at LF, CR dropped; a NUL byte ends the text.
  static QStringList NotesLines(const char (&notes)[1024]);

 private:
  // What the activation put into the controls: a text the user leaves as it
  // was keeps the bytes it came from (a device text of 32 characters, notes
  // behind a NUL byte), a number left so keeps its field.
  QString shownDeviceText_;
  QString shownNotes_;
  std::array<QString, 4> shownNumbers_;

 public slots:
  void FormActivate() override;
  void Button1Click();
  void Button3Click();
};

extern TIdentifikation* Identifikation;
