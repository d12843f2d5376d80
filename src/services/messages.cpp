#include "services/messages.h"

#include <iterator>

#include "common/filemessage.h"
#include "platform/msgbox.h"

// The texts are kept verbatim, blanks and spelling included: callers join
// some of them with numbers and other texts.
const char* const MsgTextsDeutsch[kavex::kMsgCount] = {
    "Prüfsummenfehler im Block Ident!!",  // MsgSumErrIdent
    "Fehler !",  // MsgCaptionError
    "Prüfsummenfehler im Block Dig. Eingänge!!",  // MsgSumErrDigIn
    "Prüfsummenfehler im Block Dig. Ausgänge!!",  // MsgSumErrDigOut
    "Prüfsummenfehler im Block An. Eingänge!!",  // MsgSumErrAnIn
    "Prüfsummenfehler im Block An. Ausgänge!!",  // MsgSumErrAnOut
    "Prüfsummenfehler im Block Verzögerungen!!",  // MsgSumErrDelays
    "Prüfsummenfehler im Block Optionen!!",  // MsgSumErrOptions
    "Fehler beim Schreiben eines Datenblocks, Schreiben wird unterbrochen und ist unvollständig (bitte wiederholen)!",  // MsgWriteBlockError
    "Konfigurationsmodus im Umformer konnte nicht eingestellt werden !",  // MsgConfigModeFailed
    "Daten korrekt in den Umformer geschrieben !",  // MsgWriteOk
    "Es konnte kein Umformer gefunden werden!!",  // MsgNoConverterFound
    "Fehler beim Lesen eines Datenblocks, Einlesen wird unterbrochen !",  // MsgReadBlockError
    "Prüfsummenfehler, Daten nicht korrekt eingelesen bei Kennlinie Nr.:",  // MsgCurveSumErrPrefix
    " evtl. Daten nochmals einlesen !",  // MsgCurveSumErrSuffix
    "Beim Einlesen der Daten sind Fehler aufgetreten !",  // MsgReadHadErrors
    "Die Änderungen wurden noch nicht in den Umformer geschrieben jetzt schreiben ?",  // MsgWriteChangesNow
    "Achtung !",  // MsgCaptionAttention
    "Die aktuelle Kennlinie ist nicht belegt-- Schreiben nicht möglich!!",  // MsgCurrentCurveEmpty
    "Sollen die Daten wirklich in den Umformer geschrieben werden ?",  // MsgConfirmWrite
    "OK !",  // MsgCaptionOk
    "Dateifehler- Verzeichnis existiert nicht !!",  // MsgDirNotFound
    "Dies ist keine gültige Parameterdatei !!",  // MsgNotParamFile
    "Fehler beim Einlesen der Datei !!",  // MsgFileReadError
    "Fehler beim Anlegen der Datei - Abbruch \"ja\" oder \"nein\" (nochmal probieren) ?",  // MsgFileCreateRetry
    "Achtung, wenn mit ok bestätigt wird ist Bootloader aktiv , nach Programmieren Umformer neu starten !!",  // MsgBootConfirm
    "Der Umformer befindet sich jetzt im Boot-Modus !! Weiter mit Wähle Programmierfile OK oder ESC",  // MsgBootModeActive
    "Dateifehler- Bootloader nicht ok , bitte Umformer ein-ausschalten !!",  // MsgBootFileError
    "Fertig zum Programmieren ? OK oder ESC",  // MsgBootReady
    "Bootloader konnte nicht eingestellt werden, trotzdem Programmieren ?",  // MsgBootModeFailed
    "Wirklich abbrechen (alle Änderungen gehen verloren) ?",  // MsgReallyCancel
    "RS232 Fehler, keine Antwort vom Umformer, bitte nochmals auslösen ! !",  // MsgNoResponse
    "Sollen die Änderungen gespeichert werden ?",  // MsgSaveChanges
    "Fehler beim Anlegen der Datei - Abbruch \"ja\" oder \"nein\" (nochmal probieren) ?",  // MsgFileCreateRetry2
    "Prüfsummenfehler allg. Parameter !!",  // MsgCurveSumErrGeneral
    "Prüfsummenfehler im Feld Drehzahl !!",  // MsgCurveSumErrSpeed
    "Prüfsummenfehler im Feld Rampe auf !!",  // MsgCurveSumErrRampUp
    "Prüfsummenfehler im Feld Rampe ab !!",  // MsgCurveSumErrRampDown
    "Prüfsummenfehler im Feld Leerlaufschlupf !!",  // MsgCurveSumErrSlipNoLoad
    "Prüfsummenfehler im Feld Vollastschlupf !!",  // MsgCurveSumErrSlipFullLoad
    "Prüfsummenfehler im Feld Spannung Leerlauf!!",  // MsgCurveSumErrVoltNoLoad
    "Prüfsummenfehler im Feld Spannung Vollast!!",  // MsgCurveSumErrVoltFullLoad
    "Prüfsummenfehler im Feld Strom Reg. voll !!",  // MsgCurveSumErrCurrentReg
    "Prüfsummenfehler im Feld Regelfaktor !!",  // MsgCurveSumErrRegFactor
    "Prüfsummenfehler im Feld Bemf Korrektur rising !!",  // MsgCurveSumErrBemfRising
    "Prüfsummenfehler im Feld Spannung Leerlauf!!",  // MsgCurveSumErrVoltNoLoad2
    "Prüfsummenfehler im Feld Abschaltstrom!!",  // MsgCurveSumErrSwitchOff
    "Prüfsummenfehler im Feld Strom Reg. voll !!",  // MsgCurveSumErrCurrentReg2
    "Prüfsummenfehler im Feld Strom Anz 0% !!",  // MsgCurveSumErrCurrent0
    "Prüfsummenfehler im Feld Strom Anz 100% !!",  // MsgCurveSumErrCurrent100
    "Prüfsummenfehler im Feld Strom Anz Überlast !!",  // MsgCurveSumErrOverload
    "Prüfsummenfehler im Feld PWM Periode !!",  // MsgCurveSumErrPwmPeriod
    "Prüfsummenfehler im Feld PWM Variation !!",  // MsgCurveSumErrPwmVariation
    "Es ist noch keine Kennlinie geladen, jetzt von File laden?",  // MsgNoCurveLoaded
    "Fehler im Feld Leistungsklasse(kein gültiger Zahlenwert) - Wert wurde auf default 5 gesetzt !",  // MsgPowerClassDefault
    "Kein gültiger Zahlen-Wert, bitte neu eingeben !",  // MsgInvalidNumber
    "Sollen wirklich alle Daten aus dem Diagramm entfernt werden ?",  // MsgClearDiagram
    "Sind Sie sicher, daß Sie die Kennlinie löschen möchten ?",  // MsgDeleteCurve
    "Sicherheitsabfrage",  // MsgCaptionSafety
    "Werte übernehmen ?",  // MsgTakeValues
    "Sollen diese Daten wirklich übernommen werden ?",  // MsgReallyTakeValues
    "Vorsicht, Änderungen z.B. des Logik-Signals Start/Stop könnten zu einem unkontrollierten Start führen, Änderungen tatsächlich übernehmen ??",  // MsgStartSignalCaution
    "Adresse (<80h) oder ungültiger HEX Wert!!-bitte neu eingeben (2-stellig) !",  // MsgBadHexAddress
    "Änderungen als Projektfile speichern?",  // MsgSaveAsProject
    "    Umformer Typ: ",  // MsgConverterType
    "Es sind keine korrekte Daten im Speicher des Umformers- Daten müssen neu geschrieben werden ! Jetzt schreiben ?? Kennlinien:->:",  // MsgNoValidDataInConverter
    "Umformer gefunden !",  // MsgConverterFound
    "Daten noch nicht gespeichert !",  // MsgDataNotSaved
    "Nicht belegt !",  // MsgNotUsed
    "Bereit",  // MsgReady
    "RS232 Fehler !",  // MsgRs232Error
    "Nicht bereit !",  // MsgNotReady
    "Zustand i.O. !",  // MsgStatusOk
    "Störung ! (siehe Fehlerwort) ",  // MsgFault
    "Die Fehlerliste wurde zurückgesetzt !",  // MsgErrorListCleared
    "keine korrekte com nr Beispiel: COM1  COM2 usw-bitte neu eingeben !",  // MsgBadComName
    "Directory nicht gefunden !",  // MsgDirectoryNotFound
    "Das System ist offline !",  // MsgSystemOffline
    "Schreiben nicht möglich !",  // MsgWriteNotPossible
    "Änderungen können nur unter einem neuen Filenamen gespeichert werden !",  // MsgSaveUnderNewName
    "Achtung Datei ist schreibgeschützt !",  // MsgFileWriteProtected
    "Bitte versuchen den Schreibschutz zu entfernen !",  // MsgRemoveWriteProtection
    "File konnte nicht geladen werden !",  // MsgFileNotLoaded
    "Kenlinie ist nicht die aktuelle Diagramm Nr.  !!",  // MsgNotCurrentCurve
    "Kenlinie ist nicht die aktuelle Diagramm Nr., soll diese als aktuelle übernommen werden ?",  // MsgMakeCurrentCurve
};

const char* const MsgTextsEnglisch[kavex::kMsgCount] = {
    "Checksum error in block ident!!",  // MsgSumErrIdent
    "Error !",  // MsgCaptionError
    "Checksum error in block digital inputs!!",  // MsgSumErrDigIn
    "Checksum error in block digital outputs!!",  // MsgSumErrDigOut
    "Checksum error in block analog inputs!!",  // MsgSumErrAnIn
    "Checksum error in block analog outputs!!",  // MsgSumErrAnOut
    "Checksum error in block delays!!",  // MsgSumErrDelays
    "Checksum error in block options!!",  // MsgSumErrOptions
    "Error writing datablock please try again!",  // MsgWriteBlockError
    "Unable to set configuration modus !",  // MsgConfigModeFailed
    "Data written correctly !",  // MsgWriteOk
    "No converter found!!",  // MsgNoConverterFound
    "Error reading datablock, reading interrupted!",  // MsgReadBlockError
    "Checksum error at diagram nr:",  // MsgCurveSumErrPrefix
    " read data again !",  // MsgCurveSumErrSuffix
    "Error reading data !",  // MsgReadHadErrors
    "Changes not saved, save now?",  // MsgWriteChangesNow
    "Attention !",  // MsgCaptionAttention
    "Current diagram with no data, writing not possible!!",  // MsgCurrentCurveEmpty
    "Really write data ?",  // MsgConfirmWrite
    "OK !",  // MsgCaptionOk
    "Error, directory not found !!",  // MsgDirNotFound
    "No valid parameter file!!",  // MsgNotParamFile
    "Error reading file !!",  // MsgFileReadError
    "Error creating file - quit \"yes\" oder \"no\" (try again) ?",  // MsgFileCreateRetry
    "Attention when confirming with OK, bootloader is active (after programming switch converter off-on!!",  // MsgBootConfirm
    "Converter is now in bootlaoder mode, continue with OK or ESC",  // MsgBootModeActive
    "File error - not able to program- switch converter off-on!!",  // MsgBootFileError
    "Ready to program ? OK or ESC",  // MsgBootReady
    "Unable to set bootloader mode - prun programming algo anyway?",  // MsgBootModeFailed
    "Really quit, all changes will be lost?",  // MsgReallyCancel
    "RS232 error - no response from converter! !",  // MsgNoResponse
    "Save the changes ?",  // MsgSaveChanges
    "Error creating file - quit \"yes\" oder \"no\" (try again) ?",  // MsgFileCreateRetry2
    "Checksum erorPrüfsummenfehler allg. Parameter !!",  // MsgCurveSumErrGeneral
    "Checksum eror field spindle speed !!",  // MsgCurveSumErrSpeed
    "Checksum eror field acc. +!!",  // MsgCurveSumErrRampUp
    "Checksum eror fielda cc-!!",  // MsgCurveSumErrRampDown
    "Checksum eror field zero loss !!",  // MsgCurveSumErrSlipNoLoad
    "Checksum eror field full loss !!",  // MsgCurveSumErrSlipFullLoad
    "Checksum eror field voltage zero speed!!",  // MsgCurveSumErrVoltNoLoad
    "Checksum eror field voltage full  speed!!",  // MsgCurveSumErrVoltFullLoad
    "Checksum eror field reg. full current!!",  // MsgCurveSumErrCurrentReg
    "Checksum eror field reg factor!!",  // MsgCurveSumErrRegFactor
    "Checksum eror field bemf corr. rising!!",  // MsgCurveSumErrBemfRising
    "Checksum eror fiel voltage zero loss!!",  // MsgCurveSumErrVoltNoLoad2
    "Checksum eror field switch off current!!",  // MsgCurveSumErrSwitchOff
    "Checksum eror field current reg. full!!",  // MsgCurveSumErrCurrentReg2
    "Checksum eror fiel current display 0%!!",  // MsgCurveSumErrCurrent0
    "Checksum eror field current display 100%!!",  // MsgCurveSumErrCurrent100
    "Checksum eror field overload!!",  // MsgCurveSumErrOverload
    "Checksum eror fiel pwm period!!",  // MsgCurveSumErrPwmPeriod
    "Checksum eror field pwm variation!!",  // MsgCurveSumErrPwmVariation
    "No file loaded, load now?",  // MsgNoCurveLoaded
    "Error in field power class, default value 5 set instead!",  // MsgPowerClassDefault
    "No valid number, try again!",  // MsgInvalidNumber
    "Really clear all data?",  // MsgClearDiagram
    "Are you sure clearing all data?",  // MsgDeleteCurve
    "Safety question",  // MsgCaptionSafety
    "Take values?",  // MsgTakeValues
    "Really take these values?",  // MsgReallyTakeValues
    "Caution, changes from eg. the start pins can cause unconditional start of the spindle, do you really want to take these settings??",  // MsgStartSignalCaution
    "Address (<80h) or non-valid HEX value!!-please re-enter (2-digits) !",  // MsgBadHexAddress
    "Save changes in a project file?",  // MsgSaveAsProject
    " converter type: ",  // MsgConverterType
    "No correct data in memory please rewrite! Write now ??",  // MsgNoValidDataInConverter
    "Converter found !",  // MsgConverterFound
    "Data not saved!",  // MsgDataNotSaved
    "Not used !",  // MsgNotUsed
    "ready",  // MsgReady
    "RS232 error !",  // MsgRs232Error
    "not ready !",  // MsgNotReady
    "status ok !",  // MsgStatusOk
    "error see error word !",  // MsgFault
    "The error list was cleared !!",  // MsgErrorListCleared
    "not correct com nr eg: COM1  COM2 ... please re-enter",  // MsgBadComName
    "Directory not found !",  // MsgDirectoryNotFound
    "System is offline !",  // MsgSystemOffline
    "Writing not possible !",  // MsgWriteNotPossible
    "Changes only can be stored under a new filename !",  // MsgSaveUnderNewName
    "Attention file ist write proected !",  // MsgFileWriteProtected
    "Please try to remove write protection !",  // MsgRemoveWriteProtection
    "Unable to open file !",  // MsgFileNotLoaded
    "Attention diagram isn`t the current no. !!",  // MsgNotCurrentCurve
    "Attention diagram isn`t the current no., do you want this to be the current no. ?",  // MsgMakeCurrentCurve
};

namespace kavex {

const MsgField kMsgFields[kMsgCount] = {
    {"MsgSumErrIdent", &TMessageCatalogue::MsgSumErrIdent},
    {"MsgCaptionError", &TMessageCatalogue::MsgCaptionError},
    {"MsgSumErrDigIn", &TMessageCatalogue::MsgSumErrDigIn},
    {"MsgSumErrDigOut", &TMessageCatalogue::MsgSumErrDigOut},
    {"MsgSumErrAnIn", &TMessageCatalogue::MsgSumErrAnIn},
    {"MsgSumErrAnOut", &TMessageCatalogue::MsgSumErrAnOut},
    {"MsgSumErrDelays", &TMessageCatalogue::MsgSumErrDelays},
    {"MsgSumErrOptions", &TMessageCatalogue::MsgSumErrOptions},
    {"MsgWriteBlockError", &TMessageCatalogue::MsgWriteBlockError},
    {"MsgConfigModeFailed", &TMessageCatalogue::MsgConfigModeFailed},
    {"MsgWriteOk", &TMessageCatalogue::MsgWriteOk},
    {"MsgNoConverterFound", &TMessageCatalogue::MsgNoConverterFound},
    {"MsgReadBlockError", &TMessageCatalogue::MsgReadBlockError},
    {"MsgCurveSumErrPrefix", &TMessageCatalogue::MsgCurveSumErrPrefix},
    {"MsgCurveSumErrSuffix", &TMessageCatalogue::MsgCurveSumErrSuffix},
    {"MsgReadHadErrors", &TMessageCatalogue::MsgReadHadErrors},
    {"MsgWriteChangesNow", &TMessageCatalogue::MsgWriteChangesNow},
    {"MsgCaptionAttention", &TMessageCatalogue::MsgCaptionAttention},
    {"MsgCurrentCurveEmpty", &TMessageCatalogue::MsgCurrentCurveEmpty},
    {"MsgConfirmWrite", &TMessageCatalogue::MsgConfirmWrite},
    {"MsgCaptionOk", &TMessageCatalogue::MsgCaptionOk},
    {"MsgDirNotFound", &TMessageCatalogue::MsgDirNotFound},
    {"MsgNotParamFile", &TMessageCatalogue::MsgNotParamFile},
    {"MsgFileReadError", &TMessageCatalogue::MsgFileReadError},
    {"MsgFileCreateRetry", &TMessageCatalogue::MsgFileCreateRetry},
    {"MsgBootConfirm", &TMessageCatalogue::MsgBootConfirm},
    {"MsgBootModeActive", &TMessageCatalogue::MsgBootModeActive},
    {"MsgBootFileError", &TMessageCatalogue::MsgBootFileError},
    {"MsgBootReady", &TMessageCatalogue::MsgBootReady},
    {"MsgBootModeFailed", &TMessageCatalogue::MsgBootModeFailed},
    {"MsgReallyCancel", &TMessageCatalogue::MsgReallyCancel},
    {"MsgNoResponse", &TMessageCatalogue::MsgNoResponse},
    {"MsgSaveChanges", &TMessageCatalogue::MsgSaveChanges},
    {"MsgFileCreateRetry2", &TMessageCatalogue::MsgFileCreateRetry2},
    {"MsgCurveSumErrGeneral", &TMessageCatalogue::MsgCurveSumErrGeneral},
    {"MsgCurveSumErrSpeed", &TMessageCatalogue::MsgCurveSumErrSpeed},
    {"MsgCurveSumErrRampUp", &TMessageCatalogue::MsgCurveSumErrRampUp},
    {"MsgCurveSumErrRampDown", &TMessageCatalogue::MsgCurveSumErrRampDown},
    {"MsgCurveSumErrSlipNoLoad", &TMessageCatalogue::MsgCurveSumErrSlipNoLoad},
    {"MsgCurveSumErrSlipFullLoad", &TMessageCatalogue::MsgCurveSumErrSlipFullLoad},
    {"MsgCurveSumErrVoltNoLoad", &TMessageCatalogue::MsgCurveSumErrVoltNoLoad},
    {"MsgCurveSumErrVoltFullLoad", &TMessageCatalogue::MsgCurveSumErrVoltFullLoad},
    {"MsgCurveSumErrCurrentReg", &TMessageCatalogue::MsgCurveSumErrCurrentReg},
    {"MsgCurveSumErrRegFactor", &TMessageCatalogue::MsgCurveSumErrRegFactor},
    {"MsgCurveSumErrBemfRising", &TMessageCatalogue::MsgCurveSumErrBemfRising},
    {"MsgCurveSumErrVoltNoLoad2", &TMessageCatalogue::MsgCurveSumErrVoltNoLoad2},
    {"MsgCurveSumErrSwitchOff", &TMessageCatalogue::MsgCurveSumErrSwitchOff},
    {"MsgCurveSumErrCurrentReg2", &TMessageCatalogue::MsgCurveSumErrCurrentReg2},
    {"MsgCurveSumErrCurrent0", &TMessageCatalogue::MsgCurveSumErrCurrent0},
    {"MsgCurveSumErrCurrent100", &TMessageCatalogue::MsgCurveSumErrCurrent100},
    {"MsgCurveSumErrOverload", &TMessageCatalogue::MsgCurveSumErrOverload},
    {"MsgCurveSumErrPwmPeriod", &TMessageCatalogue::MsgCurveSumErrPwmPeriod},
    {"MsgCurveSumErrPwmVariation", &TMessageCatalogue::MsgCurveSumErrPwmVariation},
    {"MsgNoCurveLoaded", &TMessageCatalogue::MsgNoCurveLoaded},
    {"MsgPowerClassDefault", &TMessageCatalogue::MsgPowerClassDefault},
    {"MsgInvalidNumber", &TMessageCatalogue::MsgInvalidNumber},
    {"MsgClearDiagram", &TMessageCatalogue::MsgClearDiagram},
    {"MsgDeleteCurve", &TMessageCatalogue::MsgDeleteCurve},
    {"MsgCaptionSafety", &TMessageCatalogue::MsgCaptionSafety},
    {"MsgTakeValues", &TMessageCatalogue::MsgTakeValues},
    {"MsgReallyTakeValues", &TMessageCatalogue::MsgReallyTakeValues},
    {"MsgStartSignalCaution", &TMessageCatalogue::MsgStartSignalCaution},
    {"MsgBadHexAddress", &TMessageCatalogue::MsgBadHexAddress},
    {"MsgSaveAsProject", &TMessageCatalogue::MsgSaveAsProject},
    {"MsgConverterType", &TMessageCatalogue::MsgConverterType},
    {"MsgNoValidDataInConverter", &TMessageCatalogue::MsgNoValidDataInConverter},
    {"MsgConverterFound", &TMessageCatalogue::MsgConverterFound},
    {"MsgDataNotSaved", &TMessageCatalogue::MsgDataNotSaved},
    {"MsgNotUsed", &TMessageCatalogue::MsgNotUsed},
    {"MsgReady", &TMessageCatalogue::MsgReady},
    {"MsgRs232Error", &TMessageCatalogue::MsgRs232Error},
    {"MsgNotReady", &TMessageCatalogue::MsgNotReady},
    {"MsgStatusOk", &TMessageCatalogue::MsgStatusOk},
    {"MsgFault", &TMessageCatalogue::MsgFault},
    {"MsgErrorListCleared", &TMessageCatalogue::MsgErrorListCleared},
    {"MsgBadComName", &TMessageCatalogue::MsgBadComName},
    {"MsgDirectoryNotFound", &TMessageCatalogue::MsgDirectoryNotFound},
    {"MsgSystemOffline", &TMessageCatalogue::MsgSystemOffline},
    {"MsgWriteNotPossible", &TMessageCatalogue::MsgWriteNotPossible},
    {"MsgSaveUnderNewName", &TMessageCatalogue::MsgSaveUnderNewName},
    {"MsgFileWriteProtected", &TMessageCatalogue::MsgFileWriteProtected},
    {"MsgRemoveWriteProtection", &TMessageCatalogue::MsgRemoveWriteProtection},
    {"MsgFileNotLoaded", &TMessageCatalogue::MsgFileNotLoaded},
    {"MsgNotCurrentCurve", &TMessageCatalogue::MsgNotCurrentCurve},
    {"MsgMakeCurrentCurve", &TMessageCatalogue::MsgMakeCurrentCurve},
};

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
const std::size_t kExtraMsgCount = std::size(kExtraMsgs);

const QString& SumErrorMessage(const TMessageCatalogue& catalogue, int block) {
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

void TMessageCatalogue::LoadMessages(int language) {
  const char* const* texts = language == 1 ? MsgTextsEnglisch : MsgTextsDeutsch;
  for (std::size_t i = 0; i < kavex::kMsgCount; ++i) this->*kavex::kMsgFields[i].Member = QString::fromUtf8(texts[i]);
  for (const kavex::ExtraMsg& m : kavex::kExtraMsgs)
    this->*m.Member = QString::fromUtf8(language == 1 ? m.English : m.German);
  // Reasons about files speak the same language.
  kavex::SetReasonLanguage(language);
}

int TMessageCatalogue::ShowMsg(int flags) { return kavex::MessageBox(MsgText, MsgCaption, flags); }

int TMessageCatalogue::ShowMsg(const QString& text, const QString& caption, int flags) {
  MsgText = text;
  MsgCaption = caption;
  return ShowMsg(flags);
}
