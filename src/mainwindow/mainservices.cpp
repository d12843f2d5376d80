/*
 * Implements the kavex::services::MainWindowServices interface by forwarding each call to the
 * global windows Form1, Formstart, Editbox, StartStop, Form7, Formdebug and ComSelect, and
 * installs one instance of it through kavex::services::Install. The language, offline,
 * model-changed and program-folder queries check their window for null and fall back to 0, false
 * or an empty string. Most other methods dereference Formstart without a check, so they need the
 * main window to exist. The flag accessors return references into the main window, so callers read
 * and change its state directly.
 */
#include "mainwindow/mainservices.h"

#include "mainwindow/comselect1.h"
#include "mainwindow/editbox1.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/language_texts.h"
#include "mainwindow/main.h"
#include "monitor/debug_0875.h"
#include "monitor/debugtool.h"
#include "monitor/start_stop.h"
#include "services/services.h"

namespace {

class MainServices final : public kavex::services::MainWindowServices {
 public:
  // With no Form1 the language is 0, and the two caption methods below then build their text in
  // that language.
  int Language() override { return Form1 ? Form1->Language : 0; }
  bool Offline() override { return Form1 && Form1->Offline != 0; }
  bool ModelChanged() override { return Formstart && Formstart->ModelChanged != 0; }
  QString ProgramDir() override { return Form1 ? Form1->ProgramDir : QString(); }
  QString ProgramTitle() override { return ::ProgramTitle; }
  QString ConnectedCaption(const QString& port, const QString& typeCode) override {
    return kavex::lang::ConnectedCaption(::ProgramTitle, port, typeCode, Language());
  }
  QString NotConnectedCaption(const QString& port) override {
    return kavex::lang::NotConnectedCaption(::ProgramTitle, port, Language());
  }

  // The catalogue is Formstart itself, so the returned reference is valid only while the main
  // window exists.
  TMessageCatalogue& Msg() override { return *Formstart; }

  void MakeChecksums() override { Formstart->MakeChecksums(); }
  void MarkModified() override { Formstart->MarkModified(); }
  std::uint8_t Modified() override { return Formstart->Modified; }
  void ShowImage() override { Formstart->ShowData(); }
  void ShowNotSavedNotice() override {
    Formstart->Panel8->SetColor(Qt::blue);
    Formstart->Panel8->SetFontColor(Qt::yellow);
    Formstart->Panel8->show();
  }
  // Hiding the notice also resets Modified to 0, while showing it leaves Modified alone;
  // MarkModified is what sets it.
  void HideNotSavedNotice() override {
    Formstart->Panel8->hide();
    Formstart->Modified = 0;
  }
  bool ImageMatchesConverter() override { return Formstart->ImageMatchesConverter(); }
  bool CurveSlotMatchesConverter(int slot) override { return Formstart->CurveSlotMatchesConverter(slot); }

  void ReadConverter() override { Formstart->ReadConverterNow(); }
  void WriteAllToConverter() override { Formstart->Panel9Click(); }
  void EditCurrentCurve() override { Formstart->Panel7Click(); }
  bool WriteCurveToConverter(int slot) override { return Formstart->SchreibeKennlinie(slot); }
  void WriteIoToConverter() override { Formstart->Panel10Click(); }
  void SearchConverter() override { Formstart->ConnectConverter(); }

  // These are references into Formstart, so a caller's write changes the main window's flag
  // directly and must not be kept past the window's life.
  std::uint8_t& TestMenuFlag() override { return Formstart->TestMenuFlag; }
  std::uint8_t& TestBusy() override { return Formstart->TestBusy; }
  std::uint8_t& DataReadOk() override { return Formstart->DataReadOk; }
  std::uint8_t& AutomaticActive() override { return Formstart->AutomaticActive; }
  QString& EditText() override { return Formstart->EditText; }
  void EnterText() override { Editbox->ShowModal(); }
  int CurrentCurve() override { return Formstart->SpinEdit1->value(); }
  void SetCurrentCurve(int slot) override { Formstart->SpinEdit1->setValue(slot); }
  bool CurveByInputs() override { return Formstart->RadioButton11->isChecked(); }
  kavex::services::ShownData MainWindowData() override {
    const TFormstart& f = *Formstart;
    // The braces follow ShownData's field order: the texts of Panel7, Panel3, Panel6 and Panel5,
    // then CheckBox1 to CheckBox4.
    return {f.Panel7->text(),         f.Panel3->text(),         f.Panel6->text(),         f.Panel5->text(),
            f.CheckBox1->isChecked(), f.CheckBox2->isChecked(), f.CheckBox3->isChecked(), f.CheckBox4->isChecked()};
  }
  void SetMainCaption(const QString& caption) override { Formstart->SetCaption(caption); }
  bool MainWindowVisible() override { return Formstart->isVisible(); }
  void SetMainWindowVisible(bool visible) override {
    if (visible) Formstart->Show();
    else Formstart->Hide();
  }

  void OpenStartStopPanel() override {
    if (StartStop) StartStop->ShowModal();
  }
  // newerAddressMap picks Form7, otherwise Formdebug; a window not yet created is skipped
  // silently, and the other console is not hidden first.
  void ShowServiceConsole(bool newerAddressMap) override {
    if (newerAddressMap) {
      if (Form7) Form7->Show();
    } else if (Formdebug) {
      Formdebug->Show();
    }
  }
  void HideServiceConsoles() override {
    if (Formdebug) Formdebug->hide();
    if (Form7) Form7->hide();
  }
  void ChoosePort() override {
    if (ComSelect) ComSelect->ShowModal();
  }
};

}  // namespace

void InstallMainWindowServices() {
  // A function-local static is built on the first call only and lives until the program ends,
  // which the installed pointer relies on; a second call installs the same object again.
  static MainServices instance;
  kavex::services::Install(&instance);
}
