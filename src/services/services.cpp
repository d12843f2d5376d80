/*
 * Forwards each free service function to the one MainWindowServices implementation most recently
 * passed to Install. Language, Offline, ModelChanged and ProgramDir fall back to 0, false, false
 * and an empty string when none is installed. Every other function dereferences the pointer, so
 * Install must come before them. The functions that return references hand out the
 * implementation's own flags and texts, which callers then read and write. SayLinkBusy and
 * StartUserCommand add a single deferred busy notice on top of the converter link's StartCommand.
 */
#include "services/services.h"

#include <QTimer>

#include "common/eventpump.h"
#include "link/converterlink.h"
#include "platform/msgbox.h"
#include "services/messages.h"

namespace kavex::services {

namespace {
// Install only stores this pointer and does not take ownership. Passing nullptr returns the four
// defaulting functions to their defaults.
MainWindowServices* installed = nullptr;
}  // namespace

void Install(MainWindowServices* implementation) { installed = implementation; }

int Language() { return installed ? installed->Language() : 0; }
bool Offline() { return installed ? installed->Offline() : false; }
bool ModelChanged() { return installed ? installed->ModelChanged() : false; }
QString ProgramDir() { return installed ? installed->ProgramDir() : QString(); }
QString ProgramTitle() { return installed->ProgramTitle(); }
QString ConnectedCaption(const QString& port, const QString& typeCode) {
  return installed->ConnectedCaption(port, typeCode);
}
QString NotConnectedCaption(const QString& port) { return installed->NotConnectedCaption(port); }
TMessageCatalogue& Msg() { return installed->Msg(); }
void MakeChecksums() { installed->MakeChecksums(); }
void MarkModified() { installed->MarkModified(); }
std::uint8_t Modified() { return installed->Modified(); }
void ShowImage() { installed->ShowImage(); }
void ShowNotSavedNotice() { installed->ShowNotSavedNotice(); }
void HideNotSavedNotice() { installed->HideNotSavedNotice(); }
bool ImageMatchesConverter() { return installed->ImageMatchesConverter(); }
bool CurveSlotMatchesConverter(int slot) { return installed->CurveSlotMatchesConverter(slot); }
void ReadConverter() { installed->ReadConverter(); }
void WriteAllToConverter() { installed->WriteAllToConverter(); }
void EditCurrentCurve() { installed->EditCurrentCurve(); }
bool WriteCurveToConverter(int slot) { return installed->WriteCurveToConverter(slot); }
void WriteIoToConverter() { installed->WriteIoToConverter(); }
void SearchConverter() { installed->SearchConverter(); }
std::uint8_t& TestMenuFlag() { return installed->TestMenuFlag(); }
std::uint8_t& TestBusy() { return installed->TestBusy(); }
std::uint8_t& DataReadOk() { return installed->DataReadOk(); }
std::uint8_t& AutomaticActive() { return installed->AutomaticActive(); }
QString& EditText() { return installed->EditText(); }
void EnterText() { installed->EnterText(); }
int CurrentCurve() { return installed->CurrentCurve(); }
void SetCurrentCurve(int slot) { installed->SetCurrentCurve(slot); }
bool CurveByInputs() { return installed->CurveByInputs(); }
ShownData MainWindowData() { return installed->MainWindowData(); }
void SetMainCaption(const QString& caption) { installed->SetMainCaption(caption); }
void SetMainWindowVisible(bool visible) { installed->SetMainWindowVisible(visible); }
bool MainWindowVisible() { return installed->MainWindowVisible(); }
void OpenStartStopPanel() { installed->OpenStartStopPanel(); }
void ShowServiceConsole(bool newerAddressMap) { installed->ShowServiceConsole(newerAddressMap); }
void HideServiceConsoles() { installed->HideServiceConsoles(); }
void ChoosePort() { installed->ChoosePort(); }

namespace {
// Set while a busy notice is waiting to be shown, so further refusals add no second notice.
bool busyNoticePending = false;
}  // namespace

void SayLinkBusy() {
  // Said once for any number of refused clicks, and never inside another
  // command (it ends first).
  if (busyNoticePending) return;
  busyNoticePending = true;
  // The flag is cleared before the message is shown, so any refusal after that point schedules a
  // notice of its own.
  const auto say = [] {
    busyNoticePending = false;
    Msg().ShowMsg(Msg().MsgLinkBusy, Msg().MsgCaptionAttention, kavex::MB_ICONEXCLAMATION);
  };
  kavex::ConverterLink& link = kavex::Link();
  // When neither a link turn nor user input is held, nothing is running that the notice would
  // interrupt, so it is shown at once.
  if (!link.TurnHeld() && !kavex::UserInputHeld()) {
    say();
    return;
  }
  // Otherwise the notice waits for turnFree. The single-shot connection disconnects after the
  // first emission. The zero-time timer runs say from the event loop, after the emitter's handler
  // has returned.
  QObject::connect(
      &link, &kavex::ConverterLink::turnFree, &link, [say] { QTimer::singleShot(0, say); }, Qt::SingleShotConnection);
}

bool StartUserCommand(std::function<void()> command) {
  // Any result other than Refused counts as started, whether the command runs now or after the
  // poll cycle.
  if (kavex::Link().StartCommand(std::move(command)) != kavex::ConverterLink::Start::Refused) return true;
  SayLinkBusy();
  return false;
}

}  // namespace kavex::services
