// The block sums of the general blocks 259..265 in the parameter image.
#include "common/paramimage.h"
#include "mainwindow/main.h"
#include "platform/msgbox.h"

// Recomputes the block sums over the whole parameter image, so any change to an option or preset
// word must be followed by this call.
void TFormstart::MakeChecksums() { kavex::MakeGeneralBlockSums(ParamImage); }

// Maps a general block number to its own sum error text; a block outside 259..265 returns without
// any message.
void TFormstart::ShowGeneralSumError(int block) {
  const QString* text = nullptr;
  switch (block) {
    case 259: text = &MsgSumErrIdent; break;
    case 260: text = &MsgSumErrDigIn; break;
    case 261: text = &MsgSumErrDigOut; break;
    case 262: text = &MsgSumErrAnIn; break;
    case 263: text = &MsgSumErrAnOut; break;
    case 264: text = &MsgSumErrDelays; break;
    case 265: text = &MsgSumErrOptions; break;
    default: return;
  }
  ShowMsg(*text, MsgCaptionError, kavex::MB_ICONEXCLAMATION);
}
