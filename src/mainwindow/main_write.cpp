// Writing the parameter image into the converter: F5 (curves and I/O blocks),
// F7 (everything), F6 (I/O blocks) and the single-curve write of the curve
// editor. All four run one block loop:
//
//   configuration mode [10 key1 key2] -> D0
//   per block: header [22 lo hi] -> "J", then the 32 data bytes -> "J"
//
// A block counts as written only when the converter answers its data bytes
// with a "J" that can only be the data's (never a header's late one: see
// BlockAnswer in link/blockwrite.h). What the converter acknowledged is noted
// in ConverterCopy (the curve editor asks it whether its curve is in the
// converter), and a write that stops names only such blocks as written.
//
// A write that stops half-way leaves the converter with the new blocks up to
// the failing one and its old blocks after it: the notice "data not saved"
// then shows, and the progress area keeps saying where the write stopped
// until the next read or write.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "common/paramimage.h"
#include "curves/sp_1.h"
#include "link/blockwrite.h"
#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/language_texts.h"
#include "mainwindow/main.h"
#include "platform/msgbox.h"
#include "services/progress.h"
#include "services/services.h"

namespace {

using kavex::WriteKind;

const QString kWritingText = QStringLiteral("Writing.......");

using kavex::services::ProgressControls;
using kavex::services::Transfer;

QString PercentText(int position, int maximum) {
  return QString::number(kavex::WritePercent(position, maximum)) + QLatin1Char('%');
}

// Sends `blocks` of `image`; after each acknowledged block its content is
// noted as the converter's. Returns the index of the failing block, or -1;
// `silent` tells whether the converter said nothing at all to the failing
// block (it is gone from the line).
int WriteBlockList(TFormstart& f, const TParameterImage& image, const std::vector<int>& blocks,
                   const std::function<void(int block)>& progress, bool& silent) {
  kavex::CurveHeaderMode headers = kavex::CurveHeaderMode::Unknown;
  silent = false;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const int b = blocks[i];
    const auto src = kavex::ImageBlock(image, b);
    const std::uint64_t bytesBefore = f.Link().BytesReceived();
    if (!f.Link().WriteBlock(
            b, src.data(), [&] { progress(b); }, headers)) {
      // Whether the converter took this block is not known.
      f.ConverterBlockKnown[static_cast<std::size_t>(b)] = false;
      silent = f.ConverterSilentSince(bytesBefore);
      return static_cast<int>(i);
    }
    std::memcpy(f.ConverterCopy.data() + static_cast<std::size_t>(b) * kavex::kBlockSize, src.data(),
                kavex::kBlockSize);
    f.ConverterBlockKnown[static_cast<std::size_t>(b)] = true;
  }
  return -1;
}

// The write's words when the line was lost during it: what the converter
// holds now. `stoppedAt` is the index of the block the write stopped at (-1
// before the first).
QString LineLostText(const TFormstart& f, const std::vector<int>& blocks, int stoppedAt) {
  if (stoppedAt <= 0) return f.MsgWriteLineLostNoBlock;
  const std::vector<int> written(blocks.begin(), blocks.begin() + stoppedAt);
  return f.MsgWriteLineLost.arg(kavex::BlockRangesText(written)).arg(written.size()).arg(blocks.size());
}

// While a write runs, the report of a removed adapter is the write's to give.
class UsbReportHold {
 public:
  explicit UsbReportHold(TFormstart& f) : f_(f) {
    f_.HoldUsbReport = true;
    f_.UsbReportHeld = false;
  }
  ~UsbReportHold() { f_.HoldUsbReport = false; }
  UsbReportHold(const UsbReportHold&) = delete;
  UsbReportHold& operator=(const UsbReportHold&) = delete;

 private:
  TFormstart& f_;
};

// Tells the user once the write has given the link back: a box that waits
// for the user never keeps a recording in the background from sampling.
void TellAfterTurn(TFormstart& f, const QString& text, const QString& caption) {
  kavex::Link().WhenTurnEnds([&f, text, caption] { f.ShowMsg(text, caption, kavex::MB_ICONEXCLAMATION); });
}

void WriteAfterQuestion(TFormstart& f, WriteKind kind);
void WriteInTurn(TFormstart& f, WriteKind kind, int slot);

// F5, F7 and F6. The command takes its turn as every command does (after a
// running poll cycle; not while another command runs or waits); in it the
// converter is looked for first when none has been read and the port is not
// fixed by hand. The question comes once that turn has given the link back,
// and the write takes the link again only for its blocks.
void RunMainWrite(TFormstart& f, WriteKind kind) {
  kavex::services::StartUserCommand([&f, kind] {
    const bool search = kavex::Link().Search().dataReadOnce == 0 && kavex::Link().Search().fixedComPort == 0 &&
                        (Form1->Offline || f.ModelChanged);
    if (search) f.ConnectConverterInTurn();
    kavex::Link().WhenTurnEnds([&f, kind, search] {
      if (search && Form1->Offline) f.ShowMsg(f.MsgSystemOffline, f.MsgWriteNotPossible, kavex::MB_ICONEXCLAMATION);
      else WriteAfterQuestion(f, kind);
    });
  });
}

void WriteAfterQuestion(TFormstart& f, WriteKind kind) {
  const auto showError = [&f](const QString& text, const QString& caption) {
    f.ShowMsg(text, caption, kavex::MB_ICONEXCLAMATION);
  };
  if (kind == WriteKind::IoOnly && Form1->Offline) {
    showError(f.MsgSystemOffline, f.MsgWriteNotPossible);
    return;
  }
  const int slot = f.SpinEdit1->value();
  if (!kavex::CurveSlotUsed(slot)) {
    showError(f.MsgCurrentCurveEmpty, f.MsgCaptionError);
    return;
  }
  // The converter takes a curve block only with its sum right: a write that
  // would fail at a curve is not begun.
  if (kind != WriteKind::IoOnly) {
    const std::vector<int> badSlots = kavex::CurveSlotsWithBadSums(ParamImage);
    if (!badSlots.empty()) {
      showError(f.MsgCurveSumErrBeforeWrite.arg(kavex::SlotListText(badSlots)), f.MsgCaptionError);
      return;
    }
  }

  // Only the write of everything shows in the test windows.
  const bool testWindows = kind == WriteKind::All;
  const ProgressControls main{f.ProgressBar1, f.Label1, f.Label7};
  f.Label7->setText(kWritingText);
  if (testWindows) kavex::services::NotifyActivityText(Transfer::WriteAll, kWritingText);
  f.SetReadWriteButtonsEnabled(false);

  if (f.ShowMsg(f.MsgConfirmWrite, f.MsgCaptionAttention, kavex::MB_OKCANCEL_EXCL) != kavex::IDOK ||
      !kavex::services::StartUserCommand([&f, kind, slot] { WriteInTurn(f, kind, slot); })) {
    main.Hide();
    kavex::Link().DropReply();
    f.SetReadWriteButtonsEnabled(true);
  }
}

void WriteInTurn(TFormstart& f, WriteKind kind, int slot) {
  const bool testWindows = kind == WriteKind::All;
  const ProgressControls main{f.ProgressBar1, f.Label1, f.Label7};
  // The current curve goes out as chosen; an index beyond the slots that
  // nobody changed stays as the converter holds it.
  if (ParamImage.General.Options.CurrentCurveIndex < kavex::kSlotCount || f.SpinEdit1->EnteredByUser())
    ParamImage.General.Options.CurrentCurveIndex = static_cast<std::uint16_t>(slot - 1);
  f.MakeChecksums();
  f.LMDSpeedButton1->hide();
  f.DataInvalid = 0;
  const int maximum = kavex::WriteProgressMaximum(kind);
  main.Start(maximum);
  if (testWindows) kavex::services::NotifyStarted(Transfer::WriteAll, maximum);

  // The image as it stands now is what goes out, whatever happens to the
  // live image while the write waits for the converter.
  const TParameterImage sent = ParamImage;
  const std::vector<int> blocks = kavex::WriteBlocks(kind);
  const UsbReportHold hold(f);
  // stoppedAt: index of the block the write stopped at, -1 when it stopped
  // before the first block (configuration mode refused).
  const auto fail = [&](const QString& text, int stoppedAt, bool silent) {
    // A converter that said nothing at all is gone from the line: the next
    // read or write searches for it again.
    if (silent) f.Link().LineLost();
    // A line lost under the write: what the converter holds now. Another
    // port failure the port's error handler has told.
    if (f.UsbReportHeld || (silent && stoppedAt > 0))
      TellAfterTurn(f, LineLostText(f, blocks, stoppedAt), f.MsgCaptionError);
    else if (!f.Link().PortFailed()) TellAfterTurn(f, text, f.MsgCaptionError);
    // The image is not (or not wholly) in the converter.
    f.MarkModified();
    if (stoppedAt >= 0) {
      f.Label7->setText(kavex::lang::WriteStoppedText(stoppedAt + 1, static_cast<int>(blocks.size()), Form1->Language));
      f.Label7->show();
    } else {
      main.Hide();
    }
    if (testWindows) kavex::services::NotifyEnded(Transfer::WriteAll);
    f.DataInvalid = 1;
    kavex::Link().DropReply();
    f.SetReadWriteButtonsEnabled(true);
  };

  const std::uint64_t bytesBefore = f.Link().BytesReceived();
  if (!f.Link().EnterConfigMode()) {
    fail(f.MsgConfigModeFailed, -1, f.ConverterSilentSince(bytesBefore));
    return;
  }
  bool silent = false;
  const int failed = WriteBlockList(
      f, sent, blocks,
      [&](int block) {
        const int position = kavex::WriteProgressPosition(kind, block);
        const QString percent = PercentText(position, maximum);
        main.Set(position, percent);
        if (testWindows) kavex::services::NotifyAdvanced(Transfer::WriteAll, position, percent);
      },
      silent);
  if (failed >= 0) {
    fail(f.MsgWriteBlockError, failed, silent);
    return;
  }

  kavex::Link().DropReply();
  // The result waits for the user with the link given back; the window is
  // done with the write meanwhile.
  TellAfterTurn(f, f.MsgWriteOk, f.MsgCaptionOk);
  f.Panel8->hide();
  f.Modified = 0;
  main.Hide();
  if (testWindows) kavex::services::NotifyEnded(Transfer::WriteAll);
  f.SetReadWriteButtonsEnabled(true);
}

}  // namespace

void TFormstart::Panel2Click() { RunMainWrite(*this, WriteKind::ProjectData); }
void TFormstart::Panel10Click() { RunMainWrite(*this, WriteKind::IoOnly); }
void TFormstart::Panel9Click() { RunMainWrite(*this, WriteKind::All); }

bool TFormstart::SchreibeKennlinie(int slot) {
  if (!kavex::IsCurveSlot(slot)) {
    ShowMsg(MsgWriteNotPossible, MsgCaptionError, kavex::MB_ICONEXCLAMATION);
    return false;
  }
  // A write that has to wait for a running poll cycle runs later; its
  // outcome is then not known here.
  auto written = std::make_shared<bool>(false);
  const auto start = link_->StartCommand([this, slot, written] { *written = WriteCurve(slot); });
  if (start == kavex::ConverterLink::Start::Refused) {
    // Another command holds the link (a sequence that let the user act):
    // the curve is not written, and the user is told.
    ShowMsg(MsgWriteNotPossible, MsgCaptionError, kavex::MB_ICONEXCLAMATION);
    return false;
  }
  return start == kavex::ConverterLink::Start::Now && *written;
}

bool TFormstart::WriteCurve(int slot) {
  kavex::ConverterLink& link = *link_;
  // A line that was lost is closed until the next search opens it.
  if (!link.PortOpen()) {
    TellAfterTurn(*this, MsgSystemOffline, MsgWriteNotPossible);
    return false;
  }

  MakeChecksums();
  if (kavex::CheckPrfSum(ParamImage.Curve(slot))) {
    TellAfterTurn(*this, MsgCurveSumErrBeforeWrite.arg(slot), MsgCaptionError);
    return false;
  }
  const TParameterImage sent = ParamImage;
  const UsbReportHold hold(*this);
  const std::vector<int> blocks = kavex::WriteBlocks(WriteKind::Curve, slot);
  const bool configOk = link.EnterConfigMode();
  const int maximum = kavex::WriteProgressMaximum(WriteKind::Curve);
  kavex::services::NotifyStarted(Transfer::Curve, maximum);
  const auto fail = [&](const QString& text, int stoppedAt, bool silent) {
    if (UsbReportHeld || (silent && stoppedAt > 0))
      TellAfterTurn(*this, LineLostText(*this, blocks, stoppedAt), MsgCaptionError);
    else if (!link.PortFailed()) TellAfterTurn(*this, text, MsgCaptionError);
    kavex::services::NotifyEnded(Transfer::Curve);
    kavex::Link().DropReply();
  };
  if (!configOk) {
    fail(MsgConfigModeFailed, -1, false);
    return false;
  }
  bool silent = false;
  const int failed = WriteBlockList(
      *this, sent, blocks,
      [&](int block) {
        const int position = kavex::WriteProgressPosition(WriteKind::Curve, block);
        kavex::services::NotifyAdvanced(Transfer::Curve, position, PercentText(position, maximum));
      },
      silent);
  if (failed >= 0) {
    fail(MsgWriteBlockError, failed, silent);
    return false;
  }
  kavex::Link().DropReply();
  // Told with the link given back (the automatic measurement's restore
  // writes here while a recording may run).
  TellAfterTurn(*this, MsgWriteOk, MsgCaptionOk);
  kavex::services::NotifyEnded(Transfer::Curve);
  return true;
}

void TFormstart::NoteImageMatchesConverter() {
  for (int b = 0; b < kavex::kBlockCount; ++b) {
    const auto src = kavex::ImageBlock(ParamImage, b);
    std::memcpy(ConverterCopy.data() + static_cast<std::size_t>(b) * kavex::kBlockSize, src.data(), kavex::kBlockSize);
  }
  ConverterBlockKnown.fill(true);
}

bool TFormstart::ImageMatchesConverter() const { return BlocksMatchConverter(0, kavex::kBlockCount); }

bool TFormstart::CurveSlotMatchesConverter(int slot) const {
  if (!kavex::IsCurveSlot(slot)) return false;
  return BlocksMatchConverter((slot - 1) * 16, slot * 16);
}

bool TFormstart::BlocksMatchConverter(int first, int end) const {
  for (int b = first; b < end; ++b) {
    if (!ConverterBlockKnown[static_cast<std::size_t>(b)]) return false;
    const auto img = kavex::ImageBlock(ParamImage, b);
    if (std::memcmp(ConverterCopy.data() + static_cast<std::size_t>(b) * kavex::kBlockSize, img.data(),
                    kavex::kBlockSize) != 0)
      return false;
  }
  return true;
}
