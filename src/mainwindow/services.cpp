/*
 * Free functions in mainwin that forward to the global windows Form1, Formstart and Editbox, so
 * the windows of other folders need not include the main window's class. Language, Offline,
 * ModelChanged and ProgramDir check their window for null and fall back to 0, false or an empty
 * string. Every other function dereferences Formstart or Editbox without a check and so needs that
 * window to be created first.
 */
#include "mainwindow/services.h"

#include "mainwindow/kavex_all.h"
#include "mainwindow/editbox1.h"
#include "mainwindow/language_texts.h"
#include "mainwindow/main.h"

namespace mainwin {

int Language() { return Form1 ? Form1->Language : 0; }
bool Offline() { return Form1 && Form1->Offline != 0; }
bool ModelChanged() { return Formstart && Formstart->ModelChanged != 0; }
QString ProgramDir() { return Form1 ? Form1->ProgramDir : QString(); }
QString ProgramTitle() { return ::ProgramTitle; }
QString ConnectedCaption(const QString& port, const QString& typeCode) {
  return kavex::lang::ConnectedCaption(::ProgramTitle, port, typeCode, Language());
}
QString NotConnectedCaption(const QString& port) {
  return kavex::lang::NotConnectedCaption(::ProgramTitle, port, Language());
}

// Formstart itself is the catalogue, so the reference is valid only as long as the main window
// exists.
TMessageCatalogue& Msg() { return *Formstart; }

void MakeChecksums() { Formstart->MakeChecksums(); }
bool checkprfsum_allg() { return Formstart->checkprfsum_allg(); }
void MarkModified() { Formstart->MarkModified(); }
std::uint8_t Modified() { return Formstart->Modified; }
void ShowData() { Formstart->ShowData(); }

void ShowNotSavedNotice() {
  Formstart->Panel8->SetColor(Qt::blue);
  Formstart->Panel8->SetFontColor(Qt::yellow);
  Formstart->Panel8->show();
}

void HideNotSavedNotice() {
  Formstart->Panel8->hide();
  // Modified is reset here, so hiding the notice also ends the unsaved state; ShowNotSavedNotice
  // does not set Modified.
  Formstart->Modified = 0;
}

bool ImageMatchesConverter() { return Formstart->ImageMatchesConverter(); }
bool CurveSlotMatchesConverter(int slot) { return Formstart->CurveSlotMatchesConverter(slot); }

// These call the main window's button handlers directly, so the caller gets the same dialogs,
// messages and refreshes as a click.
void Panel1Click() { Formstart->Panel1Click(); }
void Panel9Click() { Formstart->Panel9Click(); }
void Panel7Click() { Formstart->Panel7Click(); }
bool SchreibeKennlinie(int slot) { return Formstart->SchreibeKennlinie(slot); }
void Panel10Click() { Formstart->Panel10Click(); }
void ConnectConverter() { Formstart->ConnectConverter(); }

// References into Formstart: writing through one changes the main window's flag itself.
std::uint8_t& TestMenuFlag() { return Formstart->TestMenuFlag; }
std::uint8_t& TestBusy() { return Formstart->TestBusy; }
std::uint8_t& DataReadOk() { return Formstart->DataReadOk; }
std::uint8_t& AutomaticActive() { return Formstart->AutomaticActive; }
QString& EditText() { return Formstart->EditText; }
void ShowEditbox() { Editbox->ShowModal(); }
int CurrentCurveSpin() { return Formstart->SpinEdit1->value(); }
// setValue sets the spin box as a user change would, so its change handlers run too.
void SetCurrentCurveSpin(int slot) { Formstart->SpinEdit1->setValue(slot); }
bool CurveByInputs() { return Formstart->RadioButton11->isChecked(); }
ShownData MainWindowData() {
  const TFormstart& f = *Formstart;
  return {f.Panel7->text(),         f.Panel3->text(),         f.Panel6->text(),         f.Panel5->text(),
          f.CheckBox1->isChecked(), f.CheckBox2->isChecked(), f.CheckBox3->isChecked(), f.CheckBox4->isChecked()};
}
void SetMainCaption(const QString& caption) { Formstart->SetCaption(caption); }
bool MainWindowVisible() { return Formstart->isVisible(); }
void SetMainWindowVisible(bool visible) {
  if (visible)
    Formstart->Show();
  else
    Formstart->Hide();
}

}  // namespace mainwin
