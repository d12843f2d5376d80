// What the main window does with the link it owns: create it, show a port
// that vanished, tell whether a transfer runs.
#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/language_texts.h"
#include "mainwindow/main.h"
#include "platform/msgbox.h"

void TFormstart::LostConnection() {
  const int language = Form1 ? Form1->Language : 0;
  if (Form1) Form1->Offline = 1;
  const QString caption =
      ProgramTitle + (language == 1 ? QStringLiteral("     not connected !") : QStringLiteral("    nicht verbunden !"));
  SetCaption(caption);
  CaptionCopy = caption;
  // The Profibus address belongs to a converter that is there.
  SpinEdit2->hide();
  Label10->hide();
}

bool TFormstart::ConverterSilentSince(std::uint64_t bytesBefore) {
  if (!link_ || link_->PortFailed() || link_->BytesReceived() != bytesBefore) return false;
  link_->WaitFor([this, bytesBefore] { return link_->BytesReceived() != bytesBefore; }, kavex::kLongestReplyDelayMs);
  return !link_->PortFailed() && link_->BytesReceived() == bytesBefore;
}

bool TFormstart::TransferRunning() const { return link_ && link_->CommandRunning(); }

void TFormstart::ShowPortError(const QString& report) {
  if (HoldUsbReport && report == kavex::kUsbRemovedReport) {
    UsbReportHeld = true;
    return;
  }
  const int language = Form1 ? Form1->Language : 0;
  kavex::MessageBox(kavex::lang::PortErrorText(report, language), kavex::lang::PortErrorCaption(language),
                    kavex::MB_ICONERROR);
}
