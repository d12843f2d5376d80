/*
 * One X-macro table is expanded twice. The first expansion gives one QString field per row inside
 * TMessageCatalogue. The second gives kMessageTable, whose rows pair each field's member pointer
 * with its German and English UTF-8 text. LoadMessages walks that table and then kExtraMsgs from
 * messages.cpp, writing each field through its member pointer, so changing the language is one
 * reload. Because both expansions read the same rows, a new message needs only a new X line, and
 * the fields and table entries stay in the same order.
 */
#pragma once
// The message catalogue: the messages, confirmations and message-box captions
// of the program, held in the language switched to last. The main window
// holds it (TFormstart inherits it); the windows below the main window reach
// it through kavex::services::Msg().
//
// Showing a message: put the text into MsgText and the caption into
// MsgCaption, then ShowMsg(flags) with one of the flag values 0x30 (OK,
// exclamation icon), 0 (OK), 4 (Yes/No), 0x31 (OK/Cancel, exclamation
// icon) or 0x33 (Yes/No/Cancel, exclamation icon). The result is the button
// pressed: 1 OK, 2 Cancel, 6 Yes, 7 No.
#include <QString>

#include <cstddef>
#include <iterator>

// The catalogue in table order, one entry per field: X(field, German,
// English). The texts are kept verbatim, blanks and spelling included:
// callers join some of them with numbers and other texts.
#define KAVEX_MESSAGE_TABLE(X)                                                                                         \
  X(MsgSumErrIdent, "Prüfsummenfehler im Block Ident!!", "Checksum error in block ident!!")                            \
  X(MsgCaptionError, "Fehler !", "Error !")                                                                            \
  X(MsgSumErrDigIn, "Prüfsummenfehler im Block Dig. Eingänge!!", "Checksum error in block digital inputs!!")           \
  X(MsgSumErrDigOut, "Prüfsummenfehler im Block Dig. Ausgänge!!", "Checksum error in block digital outputs!!")         \
  X(MsgSumErrAnIn, "Prüfsummenfehler im Block An. Eingänge!!", "Checksum error in block analog inputs!!")              \
  X(MsgSumErrAnOut, "Prüfsummenfehler im Block An. Ausgänge!!", "Checksum error in block analog outputs!!")            \
  X(MsgSumErrDelays, "Prüfsummenfehler im Block Verzögerungen!!", "Checksum error in block delays!!")                  \
  X(MsgSumErrOptions, "Prüfsummenfehler im Block Optionen!!", "Checksum error in block options!!")                     \
  X(MsgWriteBlockError,                                                                                                \
    "Fehler beim Schreiben eines Datenblocks, Schreiben wird unterbrochen und ist unvollständig (bitte wiederholen)!", \
    "Error writing datablock please try again!")                                                                       \
  X(MsgConfigModeFailed, "Konfigurationsmodus im Umformer konnte nicht eingestellt werden !",                          \
    "Unable to set configuration modus !")                                                                             \
  X(MsgWriteOk, "Daten korrekt in den Umformer geschrieben !", "Data written correctly !")                             \
  X(MsgNoConverterFound, "Es konnte kein Umformer gefunden werden!!", "No converter found!!")                          \
  X(MsgReadBlockError, "Fehler beim Lesen eines Datenblocks, Einlesen wird unterbrochen !",                            \
    "Error reading datablock, reading interrupted!")                                                                   \
  X(MsgCurveSumErrPrefix,                                                                                              \
    "Prüfsummenfehler, Daten nicht korrekt eingelesen bei Kennlinie Nr.:", "Checksum error at diagram nr:")            \
  X(MsgCurveSumErrSuffix, " evtl. Daten nochmals einlesen !", " read data again !")                                    \
  X(MsgReadHadErrors, "Beim Einlesen der Daten sind Fehler aufgetreten !", "Error reading data !")                     \
  X(MsgWriteChangesNow, "Die Änderungen wurden noch nicht in den Umformer geschrieben jetzt schreiben ?",              \
    "Changes not saved, save now?")                                                                                    \
  X(MsgCaptionAttention, "Achtung !", "Attention !")                                                                   \
  X(MsgCurrentCurveEmpty, "Die aktuelle Kennlinie ist nicht belegt-- Schreiben nicht möglich!!",                       \
    "Current diagram with no data, writing not possible!!")                                                            \
  X(MsgConfirmWrite, "Sollen die Daten wirklich in den Umformer geschrieben werden ?", "Really write data ?")          \
  X(MsgCaptionOk, "OK !", "OK !")                                                                                      \
  X(MsgDirNotFound, "Dateifehler- Verzeichnis existiert nicht !!", "Error, directory not found !!")                    \
  X(MsgNotParamFile, "Dies ist keine gültige Parameterdatei !!", "No valid parameter file!!")                          \
  X(MsgFileReadError, "Fehler beim Einlesen der Datei !!", "Error reading file !!")                                    \
  X(MsgFileCreateRetry, "Fehler beim Anlegen der Datei - Abbruch \"ja\" oder \"nein\" (nochmal probieren) ?",          \
    "Error creating file - quit \"yes\" oder \"no\" (try again) ?")                                                    \
  X(MsgBootConfirm,                                                                                                    \
    "Achtung, wenn mit ok bestätigt wird ist Bootloader aktiv , nach Programmieren Umformer neu starten !!",           \
    "Attention when confirming with OK, bootloader is active (after programming switch converter off-on!!")            \
  X(MsgBootModeActive,                                                                                                 \
    "Der Umformer befindet sich jetzt im Boot-Modus !! Weiter mit Wähle Programmierfile OK oder ESC",                  \
    "Converter is now in bootlaoder mode, continue with OK or ESC")                                                    \
  X(MsgBootFileError, "Dateifehler- Bootloader nicht ok , bitte Umformer ein-ausschalten !!",                          \
    "File error - not able to program- switch converter off-on!!")                                                     \
  X(MsgBootReady, "Fertig zum Programmieren ? OK oder ESC", "Ready to program ? OK or ESC")                            \
  X(MsgBootModeFailed, "Bootloader konnte nicht eingestellt werden, trotzdem Programmieren ?",                         \
    "Unable to set bootloader mode - prun programming algo anyway?")                                                   \
  X(MsgReallyCancel, "Wirklich abbrechen (alle Änderungen gehen verloren) ?",                                          \
    "Really quit, all changes will be lost?")                                                                          \
  X(MsgNoResponse, "RS232 Fehler, keine Antwort vom Umformer, bitte nochmals auslösen ! !",                            \
    "RS232 error - no response from converter! !")                                                                     \
  X(MsgSaveChanges, "Sollen die Änderungen gespeichert werden ?", "Save the changes ?")                                \
  X(MsgFileCreateRetry2, "Fehler beim Anlegen der Datei - Abbruch \"ja\" oder \"nein\" (nochmal probieren) ?",         \
    "Error creating file - quit \"yes\" oder \"no\" (try again) ?")                                                    \
  X(MsgCurveSumErrGeneral, "Prüfsummenfehler allg. Parameter !!", "Checksum erorPrüfsummenfehler allg. Parameter !!")  \
  X(MsgCurveSumErrSpeed, "Prüfsummenfehler im Feld Drehzahl !!", "Checksum eror field spindle speed !!")               \
  X(MsgCurveSumErrRampUp, "Prüfsummenfehler im Feld Rampe auf !!", "Checksum eror field acc. +!!")                     \
  X(MsgCurveSumErrRampDown, "Prüfsummenfehler im Feld Rampe ab !!", "Checksum eror fielda cc-!!")                      \
  X(MsgCurveSumErrSlipNoLoad, "Prüfsummenfehler im Feld Leerlaufschlupf !!", "Checksum eror field zero loss !!")       \
  X(MsgCurveSumErrSlipFullLoad, "Prüfsummenfehler im Feld Vollastschlupf !!", "Checksum eror field full loss !!")      \
  X(MsgCurveSumErrVoltNoLoad, "Prüfsummenfehler im Feld Spannung Leerlauf!!",                                          \
    "Checksum eror field voltage zero speed!!")                                                                        \
  X(MsgCurveSumErrVoltFullLoad, "Prüfsummenfehler im Feld Spannung Vollast!!",                                         \
    "Checksum eror field voltage full  speed!!")                                                                       \
  X(MsgCurveSumErrCurrentReg, "Prüfsummenfehler im Feld Strom Reg. voll !!",                                           \
    "Checksum eror field reg. full current!!")                                                                         \
  X(MsgCurveSumErrRegFactor, "Prüfsummenfehler im Feld Regelfaktor !!", "Checksum eror field reg factor!!")            \
  X(MsgCurveSumErrBemfRising, "Prüfsummenfehler im Feld Bemf Korrektur rising !!",                                     \
    "Checksum eror field bemf corr. rising!!")                                                                         \
  X(MsgCurveSumErrVoltNoLoad2, "Prüfsummenfehler im Feld Spannung Leerlauf!!",                                         \
    "Checksum eror fiel voltage zero loss!!")                                                                          \
  X(MsgCurveSumErrSwitchOff, "Prüfsummenfehler im Feld Abschaltstrom!!", "Checksum eror field switch off current!!")   \
  X(MsgCurveSumErrCurrentReg2, "Prüfsummenfehler im Feld Strom Reg. voll !!",                                          \
    "Checksum eror field current reg. full!!")                                                                         \
  X(MsgCurveSumErrCurrent0, "Prüfsummenfehler im Feld Strom Anz 0% !!", "Checksum eror fiel current display 0%!!")     \
  X(MsgCurveSumErrCurrent100, "Prüfsummenfehler im Feld Strom Anz 100% !!",                                            \
    "Checksum eror field current display 100%!!")                                                                      \
  X(MsgCurveSumErrOverload, "Prüfsummenfehler im Feld Strom Anz Überlast !!", "Checksum eror field overload!!")        \
  X(MsgCurveSumErrPwmPeriod, "Prüfsummenfehler im Feld PWM Periode !!", "Checksum eror fiel pwm period!!")             \
  X(MsgCurveSumErrPwmVariation, "Prüfsummenfehler im Feld PWM Variation !!", "Checksum eror field pwm variation!!")    \
  X(MsgNoCurveLoaded, "Es ist noch keine Kennlinie geladen, jetzt von File laden?", "No file loaded, load now?")       \
  X(MsgPowerClassDefault,                                                                                              \
    "Fehler im Feld Leistungsklasse(kein gültiger Zahlenwert) - Wert wurde auf default 5 gesetzt !",                   \
    "Error in field power class, default value 5 set instead!")                                                        \
  X(MsgInvalidNumber, "Kein gültiger Zahlen-Wert, bitte neu eingeben !", "No valid number, try again!")                \
  X(MsgClearDiagram, "Sollen wirklich alle Daten aus dem Diagramm entfernt werden ?", "Really clear all data?")        \
  X(MsgDeleteCurve, "Sind Sie sicher, daß Sie die Kennlinie löschen möchten ?", "Are you sure clearing all data?")     \
  X(MsgCaptionSafety, "Sicherheitsabfrage", "Safety question")                                                         \
  X(MsgTakeValues, "Werte übernehmen ?", "Take values?")                                                               \
  X(MsgReallyTakeValues, "Sollen diese Daten wirklich übernommen werden ?", "Really take these values?")               \
  X(MsgStartSignalCaution,                                                                                             \
    "Vorsicht, Änderungen z.B. des Logik-Signals Start/Stop könnten zu einem unkontrollierten Start führen, "       \
    "Änderungen tatsächlich übernehmen ??",                                                                            \
    "Caution, changes from eg. the start pins can cause unconditional start of the spindle, do you really want to "    \
    "take these settings??")                                                                                           \
  X(MsgBadHexAddress, "Adresse (<80h) oder ungültiger HEX Wert!!-bitte neu eingeben (2-stellig) !",                    \
    "Address (<80h) or non-valid HEX value!!-please re-enter (2-digits) !")                                            \
  X(MsgSaveAsProject, "Änderungen als Projektfile speichern?", "Save changes in a project file?")                      \
  X(MsgConverterType, "    Umformer Typ: ", " converter type: ")                                                       \
  X(MsgNoValidDataInConverter,                                                                                         \
    "Es sind keine korrekte Daten im Speicher des Umformers- Daten müssen neu geschrieben werden ! Jetzt schreiben "  \
    "?? Kennlinien:->:",                                                                                               \
    "No correct data in memory please rewrite! Write now ??")                                                          \
  X(MsgConverterFound, "Umformer gefunden !", "Converter found !")                                                     \
  X(MsgDataNotSaved, "Daten noch nicht gespeichert !", "Data not saved!")                                              \
  X(MsgNotUsed, "Nicht belegt !", "Not used !")                                                                        \
  X(MsgReady, "Bereit", "ready")                                                                                       \
  X(MsgRs232Error, "RS232 Fehler !", "RS232 error !")                                                                  \
  X(MsgNotReady, "Nicht bereit !", "not ready !")                                                                      \
  X(MsgStatusOk, "Zustand i.O. !", "status ok !")                                                                      \
  X(MsgFault, "Störung ! (siehe Fehlerwort) ", "error see error word !")                                               \
  X(MsgErrorListCleared, "Die Fehlerliste wurde zurückgesetzt !", "The error list was cleared !!")                     \
  X(MsgBadComName, "keine korrekte com nr Beispiel: COM1  COM2 usw-bitte neu eingeben !",                              \
    "not correct com nr eg: COM1  COM2 ... please re-enter")                                                           \
  X(MsgDirectoryNotFound, "Directory nicht gefunden !", "Directory not found !")                                       \
  X(MsgSystemOffline, "Das System ist offline !", "System is offline !")                                               \
  X(MsgWriteNotPossible, "Schreiben nicht möglich !", "Writing not possible !")                                        \
  X(MsgSaveUnderNewName, "Änderungen können nur unter einem neuen Filenamen gespeichert werden !",                     \
    "Changes only can be stored under a new filename !")                                                               \
  X(MsgFileWriteProtected, "Achtung Datei ist schreibgeschützt !", "Attention file ist write proected !")              \
  X(MsgRemoveWriteProtection, "Bitte versuchen den Schreibschutz zu entfernen !",                                      \
    "Please try to remove write protection !")                                                                         \
  X(MsgFileNotLoaded, "File konnte nicht geladen werden !", "Unable to open file !")                                   \
  X(MsgNotCurrentCurve, "Kenlinie ist nicht die aktuelle Diagramm Nr.  !!",                                            \
    "Attention diagram isn`t the current no. !!")                                                                      \
  X(MsgMakeCurrentCurve, "Kenlinie ist nicht die aktuelle Diagramm Nr., soll diese als aktuelle übernommen werden ?",  \
    "Attention diagram isn`t the current no., do you want this to be the current no. ?")

// A plain struct of public QString fields. In the code shown, LoadMessages writes the text fields
// and the three-argument ShowMsg writes MsgText and MsgCaption. The tables below write its fields
// from outside through member pointers, so the struct must be complete before they are declared.
struct TMessageCatalogue {
  // The catalogue fields, in table order. Empty until the first LoadMessages.
#define KAVEX_MESSAGE_FIELD(field, german, english) QString field;
  // Each X row becomes one QString named by its first argument; e.g. X(MsgReady, "Bereit",
  // "ready") gives QString MsgReady. The German and English arguments are dropped here and used
  // only by kMessageTable. The macro is undefined at once so that kMessageTable can define its
  // own.
  KAVEX_MESSAGE_TABLE(KAVEX_MESSAGE_FIELD)
#undef KAVEX_MESSAGE_FIELD

  // The program's own texts beyond the catalogue, loaded with it in the same
  // language (kExtraMsgs). "%1" stands for what the caller puts in.
  QString MsgCurveSumErrInFile;       // %1: the slots
  // Like the other extra texts, this field is refilled from its kExtraMsgs row on each
  // LoadMessages. Both language variants carry the same %1 marker, so the caller's substitution
  // works in either language.
  QString MsgCurveSumErrBeforeWrite;  // %1: the slots
  // All three markers appear in both languages. E.g. a write of 7 blocks lost after 3 gives %2 = 3
  // and %3 = 7, read as "(3 of 7)" in English or "(3 von 7)" in German, with %1 naming those 3
  // blocks.
  QString MsgWriteLineLost;           // %1: the blocks written, %2: their number, %3: the blocks of the write
  // Has no markers, so it is shown as it stands. Its text says the converter keeps its old state,
  // unlike the partial write described by MsgWriteLineLost.
  QString MsgWriteLineLostNoBlock;    // the line lost before the first block was written
  // Also has no markers; the text says the command was not carried out and asks the user to try
  // again.
  QString MsgLinkBusy;                // a command refused while another one holds the link
  // Example: with %1 replaced by the type code 0743, the English text reads "Type 0743 has no
  // analog inputs to set."
  QString MsgNoAnalogInputsForType;   // %1: the type code

  // Text and caption of the message box to show.
  QString MsgText;
  // ShowMsg(int) shows whatever MsgText and MsgCaption hold. The three-argument overload
  // overwrites both first, so after any call they keep the last message shown, and a bare
  // ShowMsg(flags) without setting them again shows that message again.
  QString MsgCaption;

  // Fills every catalogue field and the texts beyond it in German (0) or
  // English (1). Any other value loads German, the language the program
  // starts in.
  void LoadMessages(int language);

  // Shows MsgText with MsgCaption and returns the button pressed.
  int ShowMsg(int flags);
  // Sets MsgText and MsgCaption, then shows them.
  int ShowMsg(const QString& text, const QString& caption, int flags);
};

namespace kavex {

// One text of the program in both languages: the field it fills and its
// German and English text (UTF-8).
struct MsgEntry {
  // Built by stringizing the macro's first argument (#field), so it always matches the field's
  // identifier exactly.
  const char* Name;                    // field name, e.g. "MsgWriteOk"
  // Pointer to the QString field this row fills. LoadMessages writes through it with
  // this->*Member, so loading needs no branch per field name.
  QString TMessageCatalogue::*Member;  // the field
  // Raw bytes of a string literal, converted with QString::fromUtf8 on every load. Umlauts such as
  // the one in "Prüfsummenfehler" come out right only if the literal reaches the program as UTF-8.
  const char* German;
  // Chosen when LoadMessages receives language 1; German is used for every other value.
  const char* English;
};

// The catalogue, in table order.
inline constexpr MsgEntry kMessageTable[] = {
#define KAVEX_MESSAGE_ENTRY(field, german, english) {#field, &TMessageCatalogue::field, german, english},
    KAVEX_MESSAGE_TABLE(KAVEX_MESSAGE_ENTRY)
#undef KAVEX_MESSAGE_ENTRY
};
// Number of rows in the X table, and so of catalogue fields. It is taken from the array itself, so
// it follows every row added or removed. Being inline constexpr, the table has one definition
// shared by every file that includes this header.
inline constexpr std::size_t kMsgCount = std::size(kMessageTable);

// A text of the program beyond the catalogue, in both languages.
struct ExtraMsg {
  // Uses the same member-pointer scheme as MsgEntry but has no Name. Its rows live in messages.cpp
  // instead of the X table, so these fields are declared by hand in TMessageCatalogue, and a field
  // without a row here is never filled by LoadMessages.
  QString TMessageCatalogue::*Member;
  // German text as UTF-8 bytes, converted the same way as MsgEntry::German.
  const char* German;
  // English text as UTF-8 bytes, chosen only for language 1.
  const char* English;
};
// Declared without a bound; the definition in messages.cpp gives the size. A range-for such as the
// one in LoadMessages compiles only where that definition is visible, so other files must go by
// kExtraMsgCount.
extern const ExtraMsg kExtraMsgs[];
// Computed in messages.cpp with std::size, because the incomplete array type seen here does not
// allow it.
extern const std::size_t kExtraMsgCount;

// The checksum message of general block 259..265 (Ident .. Options);
// an empty string for any other block.
const QString& SumErrorMessage(const TMessageCatalogue& catalogue, int block);

}  // namespace kavex
