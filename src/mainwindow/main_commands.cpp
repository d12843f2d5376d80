// The main window's keys, buttons, option controls and menus: what each one
// stores into the image and which window it opens, and the closing questions.
#include <QApplication>
#include <QDir>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "common/curverecord.h"
#include "common/fixedtext.h"
#include "common/localformat.h"
#include "common/paramimage.h"
#include "common/typecodes.h"
#include "curves/sp_1.h"
#include "curves/spindelform1.h"
#include "curves/spindleautomatic.h"
#include "curves/testrun1.h"
#include "link/converterlink.h"
#include "mainwindow/editbox1.h"
#include "mainwindow/editboxcom.h"
#include "mainwindow/help.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/language1.h"
#include "mainwindow/language_texts.h"
#include "mainwindow/main.h"
#include "mainwindow/passwordform1.h"
#include "mainwindow/select.h"
#include "mainwindow/versioselect1.h"
#include "monitor/comm_control.h"
#include "monitor/debug_0875.h"
#include "monitor/debugtool.h"
#include "monitor/start_stop.h"
#include "monitor/unit8.h"
#include "monitor/unit9.h"
#include "platform/filedialog.h"
#include "platform/form.h"
#include "platform/msgbox.h"
#include "production/bootloader1.h"
#include "production/test0873.h"
#include "production/test0918.h"
#include "production/umformertest0741.h"
#include "production/umformertest0743.h"
#include "production/umformertest87.h"
#include "production/umformertest91.h"
#include "services/pollers.h"
#include "settings/an_aus.h"
#include "settings/an_eing_0743.h"
#include "settings/an_eing_0873.h"
#include "settings/an_eing_0918.h"
#include "settings/dig_ausg.h"
#include "settings/dig_ein.h"
#include "settings/ident1.h"
#include "settings/printform1.h"
#include "settings/printform1e.h"
#include "settings/statistik1b.h"
#include "settings/statistik1f.h"
#include "settings/verzoeg1.h"

namespace {

// The speeds a preset takes (rpm): its word holds rpm / 10 in 16 bits.
constexpr int kPresetMinRpm = 0;
constexpr int kPresetMaxRpm = 655359;

// A speed preset as typed (rpm, in the interface language's number format)
// to the word the converter keeps (rpm / 10, truncated toward zero).
// Nothing for a text that is not a number or a speed the word cannot hold.
std::optional<std::uint16_t> SpeedPresetWord(const QString& text) {
  const std::optional<double> rpm = kavex::ParseTypedNumber(text, Form1->Language);
  if (!rpm || !(*rpm >= kPresetMinRpm && *rpm < kPresetMaxRpm + 1)) return std::nullopt;
  return static_cast<std::uint16_t>(std::trunc(*rpm / 10.0));
}

// Stores a speed preset edit (0..3 for Edit20..Edit23) into its word.
void TakeSpeedPreset(TFormstart& f, int index) {
  // A message box that takes the focus from the edit must not start a second
  // round for the same edit.
  static bool busy = false;
  if (busy) return;
  QLineEdit* const edits[4] = {f.Edit20, f.Edit21, f.Edit22, f.Edit23};
  // The text the refresh put there (Enter takes the edit in the key preview,
  // and then the edit ends its editing) stores nothing again.
  if (edits[index]->text() == QString::number(ParamImage.SpeedPreset()[index] * 10)) return;
  busy = true;
  const std::optional<std::uint16_t> word = SpeedPresetWord(edits[index]->text());
  if (!word) {
    f.ShowMsg(kavex::lang::SpeedPresetRefusalText(f.MsgInvalidNumber, kPresetMinRpm, kPresetMaxRpm, Form1->Language),
              f.MsgCaptionError, kavex::MB_ICONEXCLAMATION);
    f.ShowData();
  } else {
    ParamImage.SpeedPreset()[index] = *word;
    f.MakeChecksums();
    f.ShowData();
  }
  busy = false;
}

// Option check box: the word it edits and whether a ticked box stores 1 (else 0).
void TakeOption(kavex::TCheckBox* box, std::uint16_t& word, bool oneWhenTicked) {
  const bool ticked = box->isChecked();
  word = (ticked == oneWhenTicked) ? 1 : 0;
  box->SetColor(ticked ? kavex::InfoBackgroundColor() : kavex::ButtonFaceColor());
}

// The Debug folder below the program folder becomes the current folder, and
// the file dialogs start there. False (after a message) when it is missing.
bool EnterDebugFolder(TFormstart& f) {
  const QString dir = QDir(Form1->ProgramDir).filePath(QStringLiteral("Debug"));
  if (!QDir::setCurrent(dir)) {
    f.ShowMsg(f.MsgDirNotFound, f.MsgCaptionError, kavex::MB_ICONEXCLAMATION);
    return false;
  }
  kavex::SetDefaultDialogFolder(QString());
  return true;
}

// A production test window opened from the menu; TestMenuFlag tells it so.
void ShowTestWindow(TFormstart& f, kavex::KavexForm* window) {
  f.TestMenuFlag = 1;
  window->ShowModal();
  f.TestMenuFlag = 0;
}

// The codes of the types `takes` chooses, in the table's order: "0918, 0948".
template <typename Pred>
QString TypesWith(Pred takes) {
  QStringList codes;
  for (const kavex::types::ConverterType& t : kavex::types::AllTypes())
    if (takes(t)) codes << QLatin1String(t.code);
  return codes.join(QStringLiteral(", "));
}

// A test menu chosen on a type it has no window for says so.
void SayTestNotForType(TFormstart& f, const QString& test, const QString& types) {
  f.ShowMsg(kavex::lang::TestNotForTypeText(test, types, f.Link().TypeCode(), Form1->Language), f.MsgCaptionAttention,
            kavex::MB_ICONEXCLAMATION);
}

void ShowSettingsReport() {
  if (Form1->Language == 0) Printform->Preview();
  else Printforme->Preview();
}

}  // namespace

void TFormstart::MarkModified() {
  Modified = 1;
  Panel8->setText(MsgDataNotSaved);
  Panel8->SetColor(Qt::blue);
  Panel8->SetFontColor(Qt::yellow);
  Panel8->show();
}

// ---- keys -------------------------------------------------------------------

void TFormstart::FormKeyDown(int& key, Qt::KeyboardModifiers) {
  // A read or write that runs (and waits for the converter) leaves the
  // window's keys working; a function key then starts nothing.
  const bool fKey = key == kavex::VK_F5 || key == kavex::VK_F6 || key == kavex::VK_F7 || key == kavex::VK_F9;
  if (fKey && TransferRunning()) return;
  switch (key) {
    case kavex::VK_F5:
      if (Panel2->isEnabled()) Panel2Click();
      break;
    case kavex::VK_F6:
      if (Panel10->isEnabled()) Panel10Click();
      break;
    case kavex::VK_F7:
      if (Panel9->isEnabled()) Panel9Click();
      break;
    case kavex::VK_F9:
      if (Panel1->isEnabled()) Panel1Click();
      break;
    case kavex::VK_F1: Help1Click(); break;
    case kavex::VK_RETURN:
      if (!ShowDataActive) {
        // Enter in a speed preset takes the typed value before the refresh
        // shows the stored words again.
        QWidget* focus = QApplication::focusWidget();
        QLineEdit* const edits[4] = {Edit20, Edit21, Edit22, Edit23};
        for (int i = 0; i < 4; ++i)
          if (focus == edits[i]) TakeSpeedPreset(*this, i);
        ShowData();
      }
      break;
    case kavex::VK_ESCAPE: Close(); break;
    case 'D':
    case 'S':
      for (QWidget* w : {static_cast<QWidget*>(Edit20), static_cast<QWidget*>(Edit21), static_cast<QWidget*>(Edit22),
                         static_cast<QWidget*>(Edit23), static_cast<QWidget*>(Label11), static_cast<QWidget*>(Label12),
                         static_cast<QWidget*>(Label17), static_cast<QWidget*>(Label18)})
        w->setVisible(key == 'S');
      break;
    default: break;
  }
}

// ---- closing ----------------------------------------------------------------

// The questions come before the window closes: Abbrechen to either keeps
// the window open with the changes and the notice as they were.
bool TFormstart::FormCloseQuery() { return !TransferRunning() && OfferToKeepChanges(); }

bool TFormstart::OfferToKeepChanges() {
  if (Panel8->isHidden()) return true;
  switch (ShowMsg(MsgWriteChangesNow, MsgCaptionAttention, kavex::MB_YESNOCANCEL_EXCL)) {
    case kavex::IDYES: Panel9Click(); break;
    case kavex::IDNO: break;
    default: return false;
  }
  switch (ShowMsg(MsgSaveAsProject, MsgCaptionAttention, kavex::MB_YESNOCANCEL_EXCL)) {
    // A save given up in its file dialog, or one that failed, saved nothing:
    // the changes are kept as if Abbrechen had been given.
    case kavex::IDYES: return SaveProject();
    case kavex::IDNO: return true;
    default: return false;
  }
}

void TFormstart::FormClose() {
  Spindelform->Hide();
  Hide();
  Form1->Show();
  Form1->activateWindow();
}

void TFormstart::Beenden1Click() { Close(); }

// ---- option controls --------------------------------------------------------

// A box the refresh ticks or clears stores nothing: only the user's click
// changes an option word (a word of another value than 0 or 1 stays as it is
// until then).
void TFormstart::CheckBox1Click() {
  if (ShowDataActive) return;
  TakeOption(CheckBox1, ParamImage.General.Options.StartKeyLock, true);
  MarkModified();
}

void TFormstart::CheckBox2Click() {
  if (ShowDataActive) return;
  if (!IgnoreOptionClicks) TakeOption(CheckBox2, ParamImage.General.Options.SpindleTestOff, false);
  MarkModified();
  IgnoreOptionClicks = 0;
}

void TFormstart::CheckBox3Click() {
  if (ShowDataActive) return;
  TakeOption(CheckBox3, ParamImage.General.Options.SelfTestOff, false);
  MarkModified();
}

void TFormstart::CheckBox4Click() {
  if (ShowDataActive) return;
  TakeOption(CheckBox4, ParamImage.General.Options.Pin1112Start, true);
  MarkModified();
}

void TFormstart::CheckBox5Click() {
  if (ShowDataActive) return;
  if (!IgnoreOptionClicks) TakeOption(CheckBox5, ParamImage.General.Options.SpindleTestOff2, false);
  MarkModified();
  IgnoreOptionClicks = 0;
}

void TFormstart::CheckBox6Click() {
  if (ShowDataActive) return;
  TakeOption(CheckBox6, ParamImage.General.Options.SpeedByPanel, true);
  MarkModified();
}

void TFormstart::RadioButton11Click() {
  SpinEdit1->setEnabled(false);
  MarkModified();
  ParamImage.General.Options.CurveByInputs = RadioButton11->isChecked() ? 1 : 0;
}

void TFormstart::RadioButton12Click() {
  SpinEdit1->setEnabled(true);
  MarkModified();
  ParamImage.General.Options.CurveByInputs = RadioButton11->isChecked() ? 1 : 0;
}

void TFormstart::SpinEdit1Change() {
  MarkModified();
  LMDSpeedButton1->setVisible(SpinEdit1->value() - 1 != ParamImage.General.Options.CurrentCurveIndex);
  if (!ShowDataActive) {
    try {
      ShowData();
    } catch (...) {
      // A refresh that fails half-way leaves the display as it got; the
      // next refresh sets it again.
    }
  }
}

void TFormstart::SpinEdit2Change() {
  // Only an address the user entered changes the word; back at the shown
  // value the word is the one shown again.
  ParamImage.General.Options.ProfibusAddress =
      SpinEdit2->EnteredByUser() ? static_cast<std::uint16_t>(SpinEdit2->value()) : ProfibusWordShown;
}

void TFormstart::Edit20Exit() { TakeSpeedPreset(*this, 0); }
void TFormstart::Edit21Exit() { TakeSpeedPreset(*this, 1); }
void TFormstart::Edit22Exit() { TakeSpeedPreset(*this, 2); }
void TFormstart::Edit23Exit() { TakeSpeedPreset(*this, 3); }

// ---- project name and current curve -------------------------------------------

void TFormstart::Panel5Click() {
  MarkModified();
  EditText = Panel5->text();
  Editbox->ShowModal();
  Panel5->setText(EditText);
  // A new name starts a new project text: the file name kept in the header
  // and note texts no longer applies.
  kavex::SetFixedText(ParamImage.HeaderText, QString());
  kavex::SetFixedText(ParamImage.General.NoteText, QString());
  kavex::SetFixedText(ParamImage.General.ProjectName, Panel5->text());
}

void TFormstart::Panel7Click() {
  CurrentCurveNo = SpinEdit1->value();
  Formkennlinien->ShowModal();
  ShowData();
}

// ---- settings dialogs and tools ---------------------------------------------

void TFormstart::Passoverbtn1Click() { Dig_eing->ShowModal(); }
void TFormstart::Passoverbtn2Click() { Dig_aus->ShowModal(); }

void TFormstart::Passoverbtn3Click() {
  using kavex::types::AnalogInputsDialog;
  const AnalogInputsDialog dialog = kavex::types::TypeOf(link_->TypeCode()).analogInputs;
  if (dialog == AnalogInputsDialog::An0743) An_eing_0743->ShowModal();
  else if (dialog == AnalogInputsDialog::An0918) An_eing_0918->ShowModal();
  else if (dialog == AnalogInputsDialog::An0873) An_eing_0873->ShowModal();
  // A type without such a dialog: said, not a click that does nothing.
  else ShowMsg(MsgNoAnalogInputsForType.arg(link_->TypeCode()), MsgCaptionAttention, kavex::MB_ICONEXCLAMATION);
}

void TFormstart::Passoverbtn4Click() { An_ausg->ShowModal(); }
void TFormstart::Passoverbtn5Click() { Verzoeg->ShowModal(); }
void TFormstart::Passoverbtn6Click() { statistikb->ShowModal(); }
void TFormstart::Passoverbtn7Click() { statistikf->ShowModal(); }
void TFormstart::PassoverBtn8Click() { Spindelform->Show(); }
void TFormstart::PassOverBtn9Click() { ShowSettingsReport(); }
void TFormstart::PrintSettings1Click() { ShowSettingsReport(); }

// ---- menu -------------------------------------------------------------------

void TFormstart::LanguageEnglish1Click() { TLanguage::ChooseLanguage(1); }
void TFormstart::LanguageDeutsch1Click() { TLanguage::ChooseLanguage(0); }

void TFormstart::DebugToolClick() {
  if (!EnterDebugFolder(*this)) return;
  if (kavex::types::TypeOf(link_->TypeCode()).NewerMap()) Form7->ShowModal();
  else Formdebug->ShowModal();
}

void TFormstart::TestClick() {
  Formcontrol->ShowModal();
  // The terminal may have closed the port or changed its device and line
  // settings; the link goes on with what it left.
  link_->OpenPort();
}

void TFormstart::StartStopPlatform1Click() {
  if (!EnterDebugFolder(*this)) return;
  StartStop->ShowModal();
}

void TFormstart::Bootloader1Click() {
  // The loader switches the line to its own settings; the link's come back
  // afterwards (the device stays as the loader left it). A recording in the
  // background pauses meanwhile and goes on with the link's settings.
  const kavex::services::RecordingPause pause;
  if (pause.PausedARecording())
    bootloader->Memo1->appendPlainText(
        QStringLiteral("Datalogger paused while this window is open (the pause is marked in the data file)"));
  const kavex::LineSettingsScope line(*link_);
  bootloader->ShowModal();
}

void TFormstart::SetPasswort1Click() {
  Passwordform->ShowModal();
  ShowPasswordState();
}

void TFormstart::SetComnrxx1Click() { FixPortByHand(); }

void TFormstart::FixPortByHand() {
  // A port opened with OK is the port from now on: the automatic search
  // ends. Left otherwise (ESC, Esc, the close box), nothing changes.
  if (Editboxcomm->ShowModal() != kavex::mrOk) return;
  kavex::MessageBox(QStringLiteral("COM Port Nr. has been changed- automatic comport detection disabled !"),
                    QStringLiteral("Attention !"), kavex::MB_ICONEXCLAMATION);
  kavex::Link().SetSearch(kavex::Link().Search().WithFixedComPort(1));
}

void TFormstart::VersionsettingClick() { Versionselect->ShowModal(); }
void TFormstart::Device1Click() { Formselect->ShowModal(); }
void TFormstart::Automaticdiagram1Click() { FormSpindleAutomatic->ShowModal(); }
void TFormstart::estandRun1Click() { Testrun->ShowModal(); }

void TFormstart::Ident1Click() {
  Identifikation->ShowModal();
  ShowData();
}

void TFormstart::Help1Click() { kavex::OpenHelp(Form1->HelpFile, 1, Form1->Language); }

void TFormstart::Umformertest_0743Click() {
  using kavex::types::PowerStageTest;
  const PowerStageTest test = kavex::types::TypeOf(link_->TypeCode()).powerStageTest;
  if (test == PowerStageTest::Umformertest74) ShowTestWindow(*this, Umformertest74);
  else if (test == PowerStageTest::Umformertest0741) Umformertest0741->ShowModal();
  else if (test == PowerStageTest::Umformertest87) Umformertest87->ShowModal();
  else if (test == PowerStageTest::Umformertest91) umformertest91->ShowModal();
  else
    SayTestNotForType(*this, QStringLiteral("Test_0743"),
                      TypesWith([](const auto& t) { return t.powerStageTest != PowerStageTest::None; }));
}

void TFormstart::Test08731Click() {
  using kavex::types::LogicBoardTest;
  auto takes = [](const auto& t) { return t.logicBoardTest == LogicBoardTest::Test0873; };
  if (takes(kavex::types::TypeOf(link_->TypeCode()))) ShowTestWindow(*this, Testform0873);
  else SayTestNotForType(*this, QStringLiteral("Test_0873"), TypesWith(takes));
}

void TFormstart::Test09181Click() {
  using kavex::types::LogicBoardTest;
  auto takes = [](const auto& t) { return t.logicBoardTest == LogicBoardTest::Test0918; };
  if (takes(kavex::types::TypeOf(link_->TypeCode()))) ShowTestWindow(*this, Testform0918);
  else SayTestNotForType(*this, QStringLiteral("Test_0918"), TypesWith(takes));
}

void TFormstart::CollectData1Click() {
  Form8->Show();
  Form8->activateWindow();
}

void TFormstart::ReplayData1Click() {
  Form8->Stopdatalog();
  Form9->ShowModal();
}
