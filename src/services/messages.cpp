/*
 * Holds the texts kept outside the X table and the code that uses the catalogue. LoadMessages
 * fills every catalogue field, first from the macro-built kMessageTable and then from kExtraMsgs,
 * and then switches file reasons and number format to the same language. ShowMsg passes MsgText
 * and MsgCaption to kavex::MessageBox and returns its result. SumErrorMessage maps a general block
 * number to its checksum text.
 */
#include "services/messages.h"

#include <iterator>

#include "common/filemessage.h"
#include "common/localformat.h"
#include "platform/msgbox.h"

namespace kavex {

// This array has external linkage because of the extern declaration in messages.h, which is
// included above; a const array at namespace scope would otherwise be local to this file. Each
// row's member pointer must name one of the extra fields declared by hand in TMessageCatalogue.
const ExtraMsg kExtraMsgs[] = {
    {&TMessageCatalogue::MsgCurveSumErrInFile,
     "Prüfsummenfehler in der Projektdatei bei Kennlinie Nr.: %1\n"
     "So kann die Kennlinie nicht in den Umformer geschrieben werden: bitte im Kennlinien-Editor prüfen und mit OK "
     "übernehmen.",
     "Checksum error in the project file at diagram nr: %1\n"
     "The diagram cannot be written into the converter like this: please check it in the diagram editor and take it "
     "with OK."},
    {&TMessageCatalogue::MsgCurveSumErrBeforeWrite,
     "Prüfsummenfehler bei Kennlinie Nr.: %1\n"
     "Der Umformer würde diese Kennlinie ablehnen, deshalb wurde nichts geschrieben. Bitte die Kennlinie im "
     "Kennlinien-Editor prüfen und mit OK übernehmen.",
     "Checksum error at diagram nr: %1\n"
     "The converter would refuse this diagram, so nothing was written. Please check the diagram in the diagram editor "
     "and take it with OK."},
    {&TMessageCatalogue::MsgWriteLineLost,
     "Die Verbindung zum Umformer ist während des Schreibens abgebrochen.\n"
     "Der Umformer hält jetzt einen unvollständigen Stand: neu geschrieben sind die Blöcke %1 (%2 von %3), die "
     "übrigen haben ihren alten Inhalt.\n"
     "Bitte den Umformer wieder anschließen und die Daten nochmals schreiben (nicht einlesen: das übernähme den "
     "unvollständigen Stand).",
     "The connection to the converter was lost while writing.\n"
     "The converter now holds a partial write: blocks %1 (%2 of %3) are new, the others keep their old content.\n"
     "Please reconnect the converter and write the data again (do not read: that would take the partial state)."},
    {&TMessageCatalogue::MsgWriteLineLostNoBlock,
     "Die Verbindung zum Umformer ist abgebrochen, bevor ein Block geschrieben war: der Umformer hat seinen alten "
     "Stand.\nBitte den Umformer wieder anschließen und die Daten nochmals schreiben.",
     "The connection to the converter was lost before a block was written: the converter keeps its old state.\n"
     "Please reconnect the converter and write the data again."},
    {&TMessageCatalogue::MsgLinkBusy,
     "Der Umformer war mit einem anderen Auftrag beschäftigt: der Befehl wurde nicht ausgeführt. Bitte nochmals "
     "versuchen.",
     "The converter was busy with another task: the command was not carried out. Please try again."},
    {&TMessageCatalogue::MsgNoAnalogInputsForType, "Der Typ %1 hat keine analogen Eingänge zum Einstellen.",
     "Type %1 has no analog inputs to set."},
};
// Counted here, where the array's bound is known, so adding or removing a row updates the count
// without touching the header.
const std::size_t kExtraMsgCount = std::size(kExtraMsgs);

// Returns a reference into the catalogue, so the text follows the language of the latest
// LoadMessages and stays valid as long as that catalogue does; e.g. block 262 gives MsgSumErrAnIn,
// and block 258 or 266 gives the empty fallback.
const QString& SumErrorMessage(const TMessageCatalogue& catalogue, int block) {
  // Static so that the empty fallback outlives the call; a local object would leave the returned
  // reference dangling.
  static const QString kNone;
  switch (block) {
    case 259: return catalogue.MsgSumErrIdent;
    case 260: return catalogue.MsgSumErrDigIn;
    case 261: return catalogue.MsgSumErrDigOut;
    case 262: return catalogue.MsgSumErrAnIn;
    case 263: return catalogue.MsgSumErrAnOut;
    case 264: return catalogue.MsgSumErrDelays;
    case 265: return catalogue.MsgSumErrOptions;
    default: return kNone;
  }
}

}  // namespace kavex

// Rewrites every field on each call rather than adding to it, so a second call with another
// language replaces all texts at once.
void TMessageCatalogue::LoadMessages(int language) {
  for (const kavex::MsgEntry& m : kavex::kMessageTable)
    this->*m.Member = QString::fromUtf8(language == 1 ? m.English : m.German);
  // Runs after the catalogue loop; a row here that named a catalogue field would overwrite that
  // field's catalogue text.
  for (const kavex::ExtraMsg& m : kavex::kExtraMsgs)
    this->*m.Member = QString::fromUtf8(language == 1 ? m.English : m.German);
  // Reasons about files speak the same language, and typed numbers are
  // read in its format.
  kavex::SetReasonLanguage(language);
  kavex::SetNumberLanguage(language);
}

// Returns the result of MessageBox unchanged, which is the pressed-button code listed in the
// header.
int TMessageCatalogue::ShowMsg(int flags) { return kavex::MessageBox(MsgText, MsgCaption, flags); }

// Stores the text and caption before showing them, so both stay in MsgText and MsgCaption after
// the box closes.
int TMessageCatalogue::ShowMsg(const QString& text, const QString& caption, int flags) {
  MsgText = text;
  MsgCaption = caption;
  return ShowMsg(flags);
}
