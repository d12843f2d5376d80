#include "mainwindow/services.h"

#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"

namespace mainwin {

int Language() { return Form1 ? Form1->Language : 0; }
bool Offline() { return Form1 && Form1->Offline != 0; }
QString ProgramDir() { return Form1 ? Form1->ProgramDir : QString(); }
QString ProgramTitle() { return ::ProgramTitle; }

TMessageCatalogue& Msg() { return *Formstart; }

void MakeChecksums() { Formstart->MakeChecksums(); }
bool checkprfsum_allg() { return Formstart->checkprfsum_allg(); }
void MarkModified() { Formstart->MarkModified(); }
std::uint8_t Modified() { return Formstart->Modified; }
void ShowData() { Formstart->ShowData(); }

void Panel1Click() { Formstart->Panel1Click(); }
void Panel9Click() { Formstart->Panel9Click(); }
void Panel7Click() { Formstart->Panel7Click(); }
void SchreibeKennlinie(int slot) { Formstart->SchreibeKennlinie(slot); }
void ConnectConverter() { Formstart->ConnectConverter(); }

std::uint8_t& TestMenuFlag() { return Formstart->TestMenuFlag; }
std::uint8_t& TestBusy() { return Formstart->TestBusy; }
std::uint8_t& DataReadOk() { return Formstart->DataReadOk; }
std::uint8_t& AutomaticActive() { return Formstart->AutomaticActive; }
QString& EditText() { return Formstart->EditText; }
int CurrentCurveSpin() { return Formstart->SpinEdit1->value(); }
bool CurveByInputs() { return Formstart->RadioButton11->isChecked(); }
void SetMainCaption(const QString& caption) { Formstart->SetCaption(caption); }

}  // namespace mainwin
