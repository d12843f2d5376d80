#pragma once
// The message catalogue: every message, confirmation and message-box caption
// of the program, held in the language switched to last. The main window
// inherits it, so any window reads e.g. Formstart->MsgWriteOk.
//
// Showing a message: put the text into MsgText and the caption into
// MsgCaption, then ShowMsg(flags) with one of the flag values 0x30 (OK,
// exclamation icon), 0 (OK), 4 (Yes/No) or 0x31 (OK/Cancel, exclamation
// icon). The result is the button pressed: 1 OK, 2 Cancel, 6 Yes, 7 No.
#include <QString>

#include <cstddef>

struct TMessageCatalogue {
  // The catalogue fields, in table order. Empty until the first LoadMessages.
  QString MsgSumErrIdent;
  QString MsgCaptionError;
  QString MsgSumErrDigIn;
  QString MsgSumErrDigOut;
  QString MsgSumErrAnIn;
  QString MsgSumErrAnOut;
  QString MsgSumErrDelays;
  QString MsgSumErrOptions;
  QString MsgWriteBlockError;
  QString MsgConfigModeFailed;
  QString MsgWriteOk;
  QString MsgNoConverterFound;
  QString MsgReadBlockError;
  QString MsgCurveSumErrPrefix;
  QString MsgCurveSumErrSuffix;
  QString MsgReadHadErrors;
  QString MsgWriteChangesNow;
  QString MsgCaptionAttention;
  QString MsgCurrentCurveEmpty;
  QString MsgConfirmWrite;
  QString MsgCaptionOk;
  QString MsgDirNotFound;
  QString MsgNotParamFile;
  QString MsgFileReadError;
  QString MsgFileCreateRetry;
  QString MsgBootConfirm;
  QString MsgBootModeActive;
  QString MsgBootFileError;
  QString MsgBootReady;
  QString MsgBootModeFailed;
  QString MsgReallyCancel;
  QString MsgNoResponse;
  QString MsgSaveChanges;
  QString MsgFileCreateRetry2;
  QString MsgCurveSumErrGeneral;
  QString MsgCurveSumErrSpeed;
  QString MsgCurveSumErrRampUp;
  QString MsgCurveSumErrRampDown;
  QString MsgCurveSumErrSlipNoLoad;
  QString MsgCurveSumErrSlipFullLoad;
  QString MsgCurveSumErrVoltNoLoad;
  QString MsgCurveSumErrVoltFullLoad;
  QString MsgCurveSumErrCurrentReg;
  QString MsgCurveSumErrRegFactor;
  QString MsgCurveSumErrBemfRising;
  QString MsgCurveSumErrVoltNoLoad2;
  QString MsgCurveSumErrSwitchOff;
  QString MsgCurveSumErrCurrentReg2;
  QString MsgCurveSumErrCurrent0;
  QString MsgCurveSumErrCurrent100;
  QString MsgCurveSumErrOverload;
  QString MsgCurveSumErrPwmPeriod;
  QString MsgCurveSumErrPwmVariation;
  QString MsgNoCurveLoaded;
  QString MsgPowerClassDefault;
  QString MsgInvalidNumber;
  QString MsgClearDiagram;
  QString MsgDeleteCurve;
  QString MsgCaptionSafety;
  QString MsgTakeValues;
  QString MsgReallyTakeValues;
  QString MsgStartSignalCaution;
  QString MsgBadHexAddress;
  QString MsgSaveAsProject;
  QString MsgConverterType;
  QString MsgNoValidDataInConverter;
  QString MsgConverterFound;
  QString MsgDataNotSaved;
  QString MsgNotUsed;
  QString MsgReady;
  QString MsgRs232Error;
  QString MsgNotReady;
  QString MsgStatusOk;
  QString MsgFault;
  QString MsgErrorListCleared;
  QString MsgBadComName;
  QString MsgDirectoryNotFound;
  QString MsgSystemOffline;
  QString MsgWriteNotPossible;
  QString MsgSaveUnderNewName;
  QString MsgFileWriteProtected;
  QString MsgRemoveWriteProtection;
  QString MsgFileNotLoaded;
  QString MsgNotCurrentCurve;
  QString MsgMakeCurrentCurve;

  // The program's own texts beyond the catalogue, loaded with it in the same
  // language (kExtraMsgs). "%1" stands for what the caller puts in.
  QString MsgCurveSumErrInFile;       // %1: the slots
  QString MsgCurveSumErrBeforeWrite;  // %1: the slots
  QString MsgWriteLineLost;           // %1: the blocks written, %2: their number, %3: the blocks of the write
  QString MsgWriteLineLostNoBlock;    // the line lost before the first block was written
  QString MsgLinkBusy;                // a command refused while another one holds the link
  QString MsgNoAnalogInputsForType;   // %1: the type code

  // Text and caption of the message box to show.
  QString MsgText;
  QString MsgCaption;

  // Fills every catalogue field from MsgTextsDeutsch (0) or MsgTextsEnglisch
  // (1). Any other value loads German, the language the program starts in.
  void LoadMessages(int language);

  // Shows MsgText with MsgCaption and returns the button pressed.
  int ShowMsg(int flags);
  // Sets MsgText and MsgCaption, then shows them.
  int ShowMsg(const QString& text, const QString& caption, int flags);
};

namespace kavex {

inline constexpr std::size_t kMsgCount = 85;

struct MsgField {
  const char* Name;                    // field name, e.g. "MsgWriteOk"
  QString TMessageCatalogue::*Member;  // the field
};
// The catalogue fields in table order; entry i takes text i of each table.
extern const MsgField kMsgFields[kMsgCount];

// A text of the program beyond the catalogue, in both languages.
struct ExtraMsg {
  QString TMessageCatalogue::*Member;
  const char* German;
  const char* English;
};
extern const ExtraMsg kExtraMsgs[];
extern const std::size_t kExtraMsgCount;

// The checksum message of general block 259..265 (Ident .. Options);
// an empty string for any other block.
const QString& SumErrorMessage(const TMessageCatalogue& catalogue, int block);

}  // namespace kavex

// The texts of both languages, one per catalogue field in field order (UTF-8).
extern const char* const MsgTextsDeutsch[kavex::kMsgCount];
extern const char* const MsgTextsEnglisch[kavex::kMsgCount];
