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

bool SendWaitFrame3(int timeoutMs) { return Formstart->SendWaitFrame3(timeoutMs); }
bool SendWaitFrame24(int timeoutMs) { return Formstart->SendWaitFrame24(timeoutMs); }
const std::uint8_t* ReplyFrame() { return Formstart->ReplyFrame; }
std::uint8_t& ReplyMin3() { return Formstart->ReplyMin3; }
std::uint8_t& ByteReceived() { return Formstart->ByteReceived; }
QString TypeCode() { return Formstart->TypeCode; }
QString PortName() { return Formstart->ComPort ? Formstart->ComPort->DeviceName : QString(); }
void ClosePort() {
  if (Formstart->ComPort) Formstart->ComPort->Close();
}
bool OpenPort9600(const QString& device) {
  kavex::TComPort* port = Formstart->ComPort;
  if (!port) return false;
  port->Close();
  port->DeviceName = device;
  port->BaudRate = 9600;
  port->DataBits = 8;
  port->Parity = kavex::TParity::None;
  port->StopBits = 1;
  return port->Open();
}
void initcoma1(const QString& device, bool& found, bool& portOk) { Formstart->initcoma1(device, found, portOk); }

}  // namespace mainwin
