#pragma once
// The texts the language switch gives the main window and the small dialogs
// of the main window (port entry, password change), one table per window.
#include <span>

#include "common/programfolders.h"
#include "platform/texttable.h"

namespace kavex::lang {

// Main window: buttons, labels, option boxes and the file menu.
std::span<const TextRow> MainWindowTexts();
// The text of the main window's spindle-test box CheckBox2: on the types
// that keep their DC-motor flag in the options word it is "DC Version".
QString SpindleTestBoxText(const QString& typeCode, int language);
// Port dialogs TComSelect and TEditboxcomm.
std::span<const TextRow> ComSelectTexts();
std::span<const TextRow> EditboxcommTexts();
// Password change dialog TPasswordform.
std::span<const TextRow> PasswordformTexts();
// Model dialog TFormselect: what it is for and how it is left.
std::span<const TextRow> FormselectTexts();
// A speed preset refused: the catalogue's `invalidNumber`, then the speeds
// a preset takes (min..max rpm).
QString SpeedPresetRefusalText(const QString& invalidNumber, int min, int max, int language);
// The port dialog's answer to OK with no port chosen or typed.
QString NoPortChosenText(int language);
// A test menu chosen for a converter type it has no window for: which types
// it tests.
QString TestNotForTypeText(const QString& test, const QString& types, const QString& typeCode, int language);
// The port dialog's answer when the port chosen or typed does not exist.
QString NoSuchPortText(const QString& port, int language);

// Main window caption: offline with the type code, connected with the port
// and the converter's name (language 0 German, 1 English).
QString OfflineCaption(const QString& programTitle, const QString& typeCode, int language);
QString ConnectedCaption(const QString& programTitle, const QString& port, const QString& converter, int language);
// A test window's caption when no converter answered on `port`.
QString NotConnectedCaption(const QString& programTitle, const QString& port, int language);

// The caption "Achtung !" / "Attention !" of the messages at start.
QString AttentionCaption(int language);
// The message at start about the program folder: the data folder that could
// not be made, why, and where the files go instead; then what else could
// not be made or copied. Empty when there is nothing to say.
QString ProgramFolderText(const kavex::ProgramFolderSetup& setup, int language);

// A port error of the link (kUsbRemovedReport, or "Error <code>: <the
// system's text>") in the language, and the caption of its box.
QString PortErrorText(const QString& report, int language);
QString PortErrorCaption(int language);

// The main window's activity text after a write stopped at the block at
// `position` (1-based) of the `count` blocks it was to send.
QString WriteStoppedText(int position, int count, int language);

// Qt's own texts (the buttons of message boxes, the file dialogs) in the
// language: German loads Qt's German translations, English removes them.
// False when German was asked for and the translations are not installed
// (Qt's texts then stay English).
bool UseQtTranslations(int language);

// The help file of a language in the Help folder.
QString HelpFile(const QString& helpFolder, int language);

}  // namespace kavex::lang
