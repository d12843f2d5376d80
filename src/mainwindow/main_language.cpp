// The language switch: the catalogue, the language flag, the main window's
// caption, controls, menu and help file, and the texts of the dialogs and
// consoles that take their texts from the switch. Only texts change: no
// visibility, selection or data.
#include "common/programfolders.h"
#include "mainwindow/comselect1.h"
#include "mainwindow/editboxcom.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/language_texts.h"
#include "mainwindow/main.h"
#include "mainwindow/passwordform1.h"
#include "mainwindow/select.h"
#include "monitor/console_texts.h"
#include "settings/io_language.h"

namespace {

void SwitchLanguage(TFormstart& f, int language) {
  const QString notUsedBefore = f.MsgNotUsed;
  f.LoadMessages(language);
  Form1->Language = language;
  kavex::lang::UseQtTranslations(language);

  const kavex::ConverterLink& link = f.Link();
  if (Form1->Offline == 1) f.SetCaption(kavex::lang::OfflineCaption(ProgramTitle, link.TypeCode(), language));
  else f.SetCaption(f.ConnectedCaption());

  kavex::ApplyTextTable(&f, kavex::lang::MainWindowTexts(), language);
  f.CheckBox2->setText(kavex::lang::SpindleTestBoxText(link.TypeCode(), language));
  f.Panel8->setText(f.MsgDataNotSaved);
  f.ShowNotUsedInLanguage(notUsedBefore);
  (language == 1 ? f.LanguageEnglish1 : f.LanguageDeutsch1)->setChecked(true);
  Form1->HelpFile = kavex::lang::HelpFile(kavex::ShippedFolder(QStringLiteral("Help")), language);

  ApplyIoDialogTexts(language);
  ApplyConsoleTexts(language);
  if (ComSelect) kavex::ApplyTextTable(ComSelect, kavex::lang::ComSelectTexts(), language);
  if (Editboxcomm) kavex::ApplyTextTable(Editboxcomm, kavex::lang::EditboxcommTexts(), language);
  if (Passwordform) kavex::ApplyTextTable(Passwordform, kavex::lang::PasswordformTexts(), language);
  if (Formselect) kavex::ApplyTextTable(Formselect, kavex::lang::FormselectTexts(), language);
}

}  // namespace

void TFormstart::Setlanguage_Deutsch() { SwitchLanguage(*this, 0); }

void TFormstart::Setlanguage_Englisch() { SwitchLanguage(*this, 1); }
