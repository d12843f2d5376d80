#pragma once
// What the windows of the curves, settings, monitor and production folders
// use of the main window and the start screen, and the windows one of those
// folders opens from another. Those windows include this header (and link/,
// common/, platform/), never a window of mainwindow/.
//
// The main window implements `MainWindowServices` and installs it when the
// program creates its windows; the free functions below call the installed
// implementation. The converter link itself (port, primitives, receive
// state, type code) is reached through link/ directly.
#include <QString>
#include <cstdint>
#include <functional>

struct TMessageCatalogue;

namespace kavex::services {

// What the main window shows of the image, as the settings report prints it.
struct ShownData {
  QString CurveName;  // Panel7: name of the current curve, or "not used"
  QString Device;     // Panel3
  QString Serial;     // Panel6
  QString Project;    // Panel5
  bool StartKeyLock;  // CheckBox1 "Sperre Starttaste"
  bool SpindleTest;   // CheckBox2 "Spindeltest"
  bool SelfTest;      // CheckBox3 "Selbsttest"
  bool Pin1112Start;  // CheckBox4 "Pin11-12 Start"
};

class MainWindowServices {
 public:
  virtual ~MainWindowServices() = default;

  // ---- start screen -------------------------------------------------------
  virtual int Language() = 0;
  virtual bool Offline() = 0;
  virtual bool ModelChanged() = 0;
  virtual QString ProgramDir() = 0;
  virtual QString ProgramTitle() = 0;
  virtual QString ConnectedCaption(const QString& port, const QString& typeCode) = 0;
  virtual QString NotConnectedCaption(const QString& port) = 0;

  // ---- message catalogue ----------------------------------------------------
  virtual TMessageCatalogue& Msg() = 0;

  // ---- the parameter image ----------------------------------------------------
  virtual void MakeChecksums() = 0;
  virtual void MarkModified() = 0;
  virtual std::uint8_t Modified() = 0;
  virtual void ShowImage() = 0;
  virtual void ShowNotSavedNotice() = 0;
  virtual void HideNotSavedNotice() = 0;
  virtual bool ImageMatchesConverter() = 0;
  virtual bool CurveSlotMatchesConverter(int slot) = 0;

  // ---- reads and writes --------------------------------------------------------
  virtual void ReadConverter() = 0;
  virtual void WriteAllToConverter() = 0;
  virtual void EditCurrentCurve() = 0;
  virtual bool WriteCurveToConverter(int slot) = 0;
  virtual void WriteIoToConverter() = 0;
  virtual void SearchConverter() = 0;

  // ---- flags and controls of the main window ---------------------------------------
  virtual std::uint8_t& TestMenuFlag() = 0;
  virtual std::uint8_t& TestBusy() = 0;
  virtual std::uint8_t& DataReadOk() = 0;
  virtual std::uint8_t& AutomaticActive() = 0;
  virtual QString& EditText() = 0;
  virtual void EnterText() = 0;
  virtual int CurrentCurve() = 0;
  virtual void SetCurrentCurve(int slot) = 0;
  virtual bool CurveByInputs() = 0;
  virtual ShownData MainWindowData() = 0;
  virtual void SetMainCaption(const QString& caption) = 0;
  virtual void SetMainWindowVisible(bool visible) = 0;
  virtual bool MainWindowVisible() = 0;

  // ---- windows one folder opens from another ---------------------------------
  virtual void OpenStartStopPanel() = 0;
  virtual void ShowServiceConsole(bool newerAddressMap) = 0;
  virtual void HideServiceConsoles() = 0;
  virtual void ChoosePort() = 0;
};

// Installs the implementation the functions below call (nullptr removes it).
void Install(MainWindowServices* implementation);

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
// The image was changed and not yet written to the converter: Modified := 1
// and the main window's notice shows.
void MarkModified();
std::uint8_t Modified();
// Refreshes the main window and its dependants from ParamImage.
void ShowImage();
// The main window's notice that the image holds data not yet written to the
// converter (Panel8). Hiding it also clears Modified.
void ShowNotSavedNotice();
void HideNotSavedNotice();
// True when every block of the image (of curve slot 1..16) is known to be
// in the converter as the image holds it.
bool ImageMatchesConverter();
bool CurveSlotMatchesConverter(int slot);

// ---- reads and writes --------------------------------------------------------
// Reads the converter memory into ParamImage with the read's own messages
// (the main window's F9).
void ReadConverter();
// Writes the 16 curves and the general blocks to the converter with the
// write's own messages (F7).
void WriteAllToConverter();
// Opens the curve editor of the current curve modally, then refreshes the display.
void EditCurrentCurve();
// Writes curve slot 1..16 of ParamImage to the converter, with messages.
// True when every block was acknowledged.
bool WriteCurveToConverter(int slot);
// Writes the I/O blocks with the current curve number (F6), with the write's
// own confirmation and messages.
void WriteIoToConverter();
// Searches the ports for a converter (the main window's search with its
// messages and captions).
void SearchConverter();

// Starts a command the user gave on the converter link (the link's
// StartCommand: now, or after the running poll cycle). When the link refuses
// it because another command holds it, the user is told, once that command
// has ended, that this one was not carried out. False when refused.
bool StartUserCommand(std::function<void()> command);
// That notice alone, for a caller that started the command itself.
void SayLinkBusy();

// ---- flags and controls of the main window ---------------------------------------
std::uint8_t& TestMenuFlag();
std::uint8_t& TestBusy();
std::uint8_t& DataReadOk();
std::uint8_t& AutomaticActive();
// Text exchanged with the text-entry dialog.
QString& EditText();
// Shows the text-entry dialog modally with EditText; OK stores the entry
// back into EditText, ESC leaves it.
void EnterText();
// The current curve number 1..16 shown on the main window (SpinEdit1).
int CurrentCurve();
// Sets the current curve number, with the effects of a change made by the user.
void SetCurrentCurve(int slot);
// RadioButton11: the spindle curve is chosen by the digital inputs.
bool CurveByInputs();
ShownData MainWindowData();
// Sets the main window's caption.
void SetMainCaption(const QString& caption);
// Shows (with its activation) or hides the main window.
void SetMainWindowVisible(bool visible);
bool MainWindowVisible();

// ---- windows one folder opens from another ---------------------------------
// The start/stop panel, modally.
void OpenStartStopPanel();
// The service console of the newer (0875, 0736) or the older address map.
void ShowServiceConsole(bool newerAddressMap);
// Hides both service consoles without their close handlers.
void HideServiceConsoles();
// The port choice of the firmware loader, modally.
void ChoosePort();

}  // namespace kavex::services
