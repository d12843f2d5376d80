/*
 * Creates and destroys every window of the program from one table. Each FormEntry pairs a Qt
 * meta-object, used only for the class name reported back, with template-made functions that new
 * the form into its global pointer and later delete it and null that pointer, plus an optional
 * hook that runs right after the form is made. CreateAllForms installs the main-window services
 * first and then walks the table in order, so each hook runs once every form listed before it
 * exists. DestroyAllForms walks the table backwards.
 */
#include "app/forms.h"

#include "curves/howto.h"
#include "curves/sp_1.h"
#include "curves/spindelform1.h"
#include "curves/spindleautomatic.h"
#include "curves/testrun1.h"
#include "curves/unit11.h"
#include "mainwindow/comselect1.h"
#include "mainwindow/editbox1.h"
#include "mainwindow/editboxcom.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/language1.h"
#include "mainwindow/main.h"
#include "mainwindow/mainservices.h"
#include "mainwindow/passwordform1.h"
#include "mainwindow/select.h"
#include "mainwindow/versioselect1.h"
#include "monitor/comm_control.h"
#include "monitor/debug_0875.h"
#include "monitor/debugtool.h"
#include "monitor/start_stop.h"
#include "monitor/startform74.h"
#include "monitor/unit8.h"
#include "monitor/unit9.h"
#include "production/bootloader1.h"
#include "production/test0873.h"
#include "production/test0918.h"
#include "production/umformertest0741.h"
#include "production/umformertest0743.h"
#include "production/umformertest87.h"
#include "production/umformertest91.h"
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

#include <iterator>

namespace {

// One window of the program: its class, how it is made and taken down (the
// global form pointer set and cleared), and what runs once it is made.
struct FormEntry {
  // Class only supplies the name CreateAllForms returns; Created may be null.
  const QMetaObject* Class;
  void (*Create)();
  void (*Destroy)();
  void (*Created)();
};

// Global is bound at compile time to one global pointer variable, so each instantiation writes to
// exactly that global; a form already there is overwritten, not deleted.
template <class Form, Form*& Global>
void CreateForm() {
  Global = new Form();
}

template <class Form, Form*& Global>
void DestroyForm() {
  // Nulling the pointer stops later code from seeing a deleted form; deleting a null pointer does
  // nothing, so running the destroy function twice does no harm.
  delete Global;
  Global = nullptr;
}

// Form1 is first in the table, so it becomes the main form before any other window is constructed.
void StartScreenCreated() {
  Form1->FormCreate();
  kavex::KavexForm::SetMainForm(Form1);
  // The start screen is visible from its creation on, so it is already on
  // screen when the main window's creation reports that no port is free.
  Form1->Show();
}

void MainWindowCreated() { Formstart->FormCreate(); }

template <class Form, Form*& Global>
FormEntry Entry(void (*created)() = nullptr) {
  return {&Form::staticMetaObject, CreateForm<Form, Global>, DestroyForm<Form, Global>, created};
}

// Every window of the program, in creation order; they are taken down in the
// reverse order. A new window gets its line here.
const FormEntry kForms[] = {
    Entry<TForm1, Form1>(StartScreenCreated),
    Entry<TFormstart, Formstart>(MainWindowCreated),
    Entry<TDig_aus, Dig_aus>(),
    Entry<TSpindelform, Spindelform>(),
    Entry<TEditboxcomm, Editboxcomm>(),
    Entry<TFormselect, Formselect>(),
    Entry<TFormdebug, Formdebug>(),
    Entry<TFormcontrol, Formcontrol>(),
    Entry<TStartStop, StartStop>(),
    Entry<TFormkennlinien, Formkennlinien>(),
    Entry<TDig_eing, Dig_eing>(),
    Entry<TAn_eing_0873, An_eing_0873>(),
    Entry<TAn_eing_0743, An_eing_0743>(),
    Entry<TVerzoeg, Verzoeg>(),
    Entry<Tstatistikf, statistikf>(),
    Entry<Tstatistikb, statistikb>(),
    Entry<TIdentifikation, Identifikation>(),
    Entry<TPasswordform, Passwordform>(),
    Entry<TComSelect, ComSelect>(),
    Entry<TLanguage, Language>(),
    Entry<TUmformertest74, Umformertest74>(),
    Entry<TUmformertest87, Umformertest87>(),
    Entry<TUmformertest0741, Umformertest0741>(),
    Entry<Tumformertest91, umformertest91>(),
    Entry<Tstartform0743, startform0743>(),
    Entry<TTestform0873, Testform0873>(),
    Entry<TTestform0918, Testform0918>(),
    Entry<TPrintform, Printform>(),
    Entry<TVersionselect, Versionselect>(),
    Entry<TPrintforme, Printforme>(),
    Entry<TForm8, Form8>(),
    Entry<TForm9, Form9>(),
    Entry<TEditbox, Editbox>(),
    Entry<TAn_ausg, An_ausg>(),
    Entry<TAn_eing_0918, An_eing_0918>(),
    Entry<Tbootloader, bootloader>(),
    Entry<TForm7, Form7>(),
    Entry<TFormSpindleAutomatic, FormSpindleAutomatic>(),
    Entry<TForm10, Form10>(),
    Entry<THowto_D, Howto_D>(),
    Entry<TTestrun, Testrun>(),
};

}  // namespace

QStringList CreateAllForms() {
  InstallMainWindowServices();
  QStringList created;
  for (const FormEntry& window : kForms) {
    window.Create();
    // The name is added before the hook runs, so the list holds every form made so far, starting
    // with TForm1's class name.
    created.append(QString::fromLatin1(window.Class->className()));
    if (window.Created) window.Created();
  }
  return created;
}

void DestroyAllForms() {
  // Reverse iteration over the array: Testrun is deleted first and Form1 last.
  for (auto window = std::rbegin(kForms); window != std::rend(kForms); ++window) window->Destroy();
}
