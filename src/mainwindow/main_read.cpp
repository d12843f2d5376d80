// Reading the whole converter memory (307 blocks of 32 bytes) into the
// parameter image, with progress on the main window and the test windows.
#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "common/fixedtext.h"
#include "common/paramimage.h"
#include "curves/sp_1.h"
#include "curves/spindelform1.h"
#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "platform/msgbox.h"
#include "services/progress.h"
#include "services/services.h"

namespace {

const QString kReading = QStringLiteral("Reading.......");

// One curve is assembled here before it goes into the image.
TCurveRecord ScratchCurve;

void StartProgress(TFormstart& f) {
  f.Label7->setText(kReading);
  kavex::services::NotifyActivityText(kavex::services::Transfer::Read, kReading);
  f.ProgressBar1->setMaximum(kavex::kBlockCount);
  f.ProgressBar1->setValue(0);
  f.ProgressBar1->show();
  f.Label7->show();
  f.Label1->show();
  kavex::services::NotifyStarted(kavex::services::Transfer::Read, kavex::kBlockCount);
}

void ShowBlockProgress(TFormstart& f, int block) {
  const int position = block + 1;
  const QString percent = QString::number(position * 100 / kavex::kBlockCount) + QLatin1Char('%');
  f.ProgressBar1->setValue(position);
  f.Label1->setText(percent);
  kavex::services::NotifyAdvanced(kavex::services::Transfer::Read, position, percent);
}

void HideProgress(TFormstart& f) {
  f.ProgressBar1->hide();
  f.Label7->hide();
  f.Label1->hide();
  kavex::services::NotifyEnded(kavex::services::Transfer::Read);
}

// A read that stopped: the image stays as it was.
void FailureEnding(TFormstart& f) {
  HideProgress(f);
  f.DataInvalid = 1;
  kavex::Link().DropReply();
  f.SetReadWriteButtonsEnabled(true);
}

// Slot n's curve from the blocks read (converter blocks 16(n-1) ..
// 16(n-1)+15 are record bytes 4..515) with its "SKP5" head.
void TakeCurve(int slot, std::span<const std::uint8_t> blocks) {
  std::memcpy(ScratchCurve.Magic, kavex::kCurveMagic, sizeof ScratchCurve.Magic);
  auto bytes = kavex::CurveBytes(ScratchCurve);
  const std::size_t from = static_cast<std::size_t>(slot - 1) * kavex::kBlocksPerSlot * kavex::kBlockSize;
  std::memcpy(bytes.data() + 4, blocks.data() + from, bytes.size() - 4);
  ParamImage.Curve(slot) = ScratchCurve;
}

}  // namespace

void TFormstart::Panel1Click() {
  // The read replaces the image: changes not yet written are offered first.
  if (DataPresent && !OfferToKeepChanges()) return;
  ReadConverterNow();
}

void TFormstart::ReadConverterNow() {
  kavex::services::StartUserCommand([this] { ReadMemory(); });
}

void TFormstart::ReadMemory() {
  kavex::ConverterLink& link = *link_;
  // What the read has to tell waits for the user once the read has given
  // the link back: a recording in the background samples meanwhile.
  const auto tell = [this, &link](const QString& text, const QString& caption) {
    link.WhenTurnEnds([this, text, caption] { ShowMsg(text, caption, kavex::MB_ICONEXCLAMATION); });
  };
  // Offline: find the converter first.
  if (link.Search().dataReadOnce == 0 && link.Search().fixedComPort == 0 &&
      (Form1->Offline == 1 || ModelChanged == 1)) {
    link.EnumerateComPorts();
    if (kavex::Link().ComPortCount() == 0) {
      link.WhenTurnEnds([] {
        kavex::MessageBox(QStringLiteral("No free comport found please check system configuration!!"),
                          QStringLiteral("Attention"), kavex::MB_OK);
      });
      return;
    }
    ConnectConverterInTurn();
    if (Form1->Offline == 1) return;
  }
  Form1->Offline = 0;
  ModelChanged = 0;
  // A port fixed by hand is used as it is; make sure it is open.
  if (link.Search().fixedComPort == 1 && !link.PortOpen()) link.OpenPort();

  SetReadWriteButtonsEnabled(false);
  DataInvalid = 0;
  StartProgress(*this);

  // A converter that stopped answering altogether is gone from the line:
  // the next read searches for it again instead of asking it once more.
  std::uint64_t bytesBefore = link.BytesReceived();
  const auto failed = [&](const QString& message) {
    if (ConverterSilentSince(bytesBefore)) link.LineLost();
    // When the port itself failed, its error has been reported already.
    if (!link.PortFailed()) tell(message, MsgCaptionError);
    FailureEnding(*this);
  };

  if (!link.EnterConfigMode()) {
    CurveNoChanged = 0;
    failed(MsgConfigModeFailed);
    return;
  }

  // The converter memory as read, block after block. A block whose answer
  // had a byte beyond its 33 fails the read, also when that byte shows only
  // behind it: nothing shifted reaches the image.
  std::vector<std::uint8_t> blocks(kavex::kTransferBytes);
  const kavex::ConverterLink::Answers answers{link.LastAnswer() + 1, 0};
  for (int b = 0; b < kavex::kBlockCount; ++b) {
    bytesBefore = link.BytesReceived();
    if (!link.ReadBlock(b, blocks.data() + static_cast<std::size_t>(b) * kavex::kBlockSize)) {
      failed(MsgReadBlockError);
      return;
    }
    ShowBlockProgress(*this, b);
  }
  if (link.JudgeAfterLook({answers.first, link.LastAnswer()}) == kavex::Verdict::Doubtful) {
    failed(MsgReadBlockError);
    return;
  }

  const int badBlock = kavex::FirstBadGeneralBlockInBuffer(blocks);
  if (badBlock != 0) {
    link.WhenTurnEnds([this, badBlock] { ShowGeneralSumError(badBlock); });
    DataInvalid = 1;
  }

  for (int slot = 1; slot <= kavex::kSlotCount; ++slot) {
    char* fileName = ParamImage.CurveFileName(slot);
    kavex::WriteFixedText(fileName, 32, QStringLiteral("Spindel_%1.SPK").arg(slot));
    TakeCurve(slot, blocks);
    WorkCurve = ParamImage.Curve(slot);
    if (Formkennlinien->CheckPrfSum()) {
      tell(MsgCurveSumErrPrefix + QString::number(slot) + MsgCurveSumErrSuffix, QStringLiteral("OK"));
      DataInvalid = 1;
    }
  }
  kavex::CopyBlocksToImage(blocks, kavex::kFirstGeneralBlock, kavex::kLastGeneralBlock, ParamImage);

  if (DataInvalid == 0) {
    NoteImageMatchesConverter();
    link.SetSearch(link.Search().WithDataReadOnce(1));
    ShowPasswordState();
    DataPresent = 1;
    if (ShowDataActive == 0) ShowData();
    Panel8->hide();
    DataReadOk = 1;
    SetCaption(ConnectedCaption());
    CaptionCopy = Caption();
    CurveNoChanged = 0;
    ShowCurrentSlot();
  } else {
    tell(MsgReadHadErrors, MsgCaptionError);
  }

  ShowData();
  for (int slot = 1; slot <= kavex::kSlotCount; ++slot) {
    if (auto* name = Spindelform->findChild<QLabel*>(QStringLiteral("Label%1").arg(slot)))
      name->setText(kavex::CurveSlotUsed(slot) ? kavex::FixedText(ParamImage.Curve(slot).SpindleName) : MsgNotUsed);
  }
  HideProgress(*this);
  Panel8->hide();
  SetReadWriteButtonsEnabled(true);
}
