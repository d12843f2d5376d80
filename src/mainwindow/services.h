#pragma once
// What the windows of the curves, settings, monitor and production folders
// use of the main window and the start screen. Those windows include this
// header (and link/, common/, platform/), never the main window's own class.
//
// The converter link itself (port, primitives, receive state, type code) is
// reached through link/ directly.
#include <QString>
#include <cstdint>

struct TMessageCatalogue;

namespace mainwin {

// ---- start screen -------------------------------------------------------
// 0 German, 1 English.
int Language();
// True while the main window works without a converter.
bool Offline();
// True when another converter type was chosen since the last search.
bool ModelChanged();
// The program folder, without a trailing separator.
QString ProgramDir();
// "Version: 4.3 ", first piece of several captions.
QString ProgramTitle();
// Captions of a window that found a converter of type `typeCode` on `port`,
// or found none there, in the current language (one language per caption).
QString ConnectedCaption(const QString& port, const QString& typeCode);
QString NotConnectedCaption(const QString& port);

// ---- message catalogue ----------------------------------------------------
// The catalogue in the current language: Msg().MsgWriteOk,
// Msg().ShowMsg(text, caption, flags).
TMessageCatalogue& Msg();

// ---- the parameter image ----------------------------------------------------
// Recomputes every block checksum of ParamImage.
void MakeChecksums();
// True when a general block (259..265) has a wrong block sum; the message
// of the first such block has been shown.
bool checkprfsum_allg();
// The image was changed and not yet written to the converter: Modified := 1
// and the main window's notice shows.
void MarkModified();
std::uint8_t Modified();
// Refreshes the main window and its dependants from ParamImage.
void ShowData();
// The main window's notice that the image holds data not yet written to the
// converter (Panel8). Hiding it also clears Modified.
void ShowNotSavedNotice();
void HideNotSavedNotice();
// True when every block of the image (of curve slot 1..16) is known to be
// in the converter as the image holds it.
bool ImageMatchesConverter();
bool CurveSlotMatchesConverter(int slot);

// ---- reads and writes --------------------------------------------------------
// Reads the converter memory into ParamImage with the read's own messages.
void Panel1Click();
// Writes the 16 curves and the general blocks to the converter with the
// write's own messages.
void Panel9Click();
// Opens the curve editor of the current curve modally, then refreshes the display.
void Panel7Click();
// Writes curve slot 1..16 of ParamImage to the converter, with messages.
// True when every block was acknowledged.
bool SchreibeKennlinie(int slot);
// Writes the I/O blocks with the current curve number (F6), with the write's
// own confirmation and messages.
void Panel10Click();
// Searches the ports for a converter (the main window's search with its
// messages and captions).
void ConnectConverter();

// ---- flags of the main window ----------------------------------------------------
std::uint8_t& TestMenuFlag();
std::uint8_t& TestBusy();
std::uint8_t& DataReadOk();
std::uint8_t& AutomaticActive();
// Text exchanged with the text-entry dialog TEditbox.
QString& EditText();
// Shows the text-entry dialog TEditbox modally with EditText; OK stores the
// entry back into EditText, ESC leaves it.
void ShowEditbox();
// SpinEdit1: the current curve number 1..16 shown on the main window.
int CurrentCurveSpin();
// Sets SpinEdit1, with the effects of a change made by the user.
void SetCurrentCurveSpin(int slot);
// RadioButton11: the spindle curve is chosen by the digital inputs.
bool CurveByInputs();
// What the main window shows of the image, as the settings report prints it.
struct ShownData {
  QString CurveName;   // Panel7: name of the current curve, or "not used"
  QString Device;      // Panel3
  QString Serial;      // Panel6
  QString Project;     // Panel5
  bool StartKeyLock;   // CheckBox1 "Sperre Starttaste"
  bool SpindleTest;    // CheckBox2 "Spindeltest"
  bool SelfTest;       // CheckBox3 "Selbsttest"
  bool Pin1112Start;   // CheckBox4 "Pin11-12 Start"
};
ShownData MainWindowData();
// Sets the main window's caption.
void SetMainCaption(const QString& caption);
// Shows (with its activation) or hides the main window.
void SetMainWindowVisible(bool visible);
bool MainWindowVisible();

}  // namespace mainwin
