#pragma once
// What the logic-board test windows use of the converter link, in one place.
#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

#include "production/testmode.h"

namespace kavex::testlink {

// The reply bytes a test request got (the first 24 bytes of the reply frame,
// zeros where nothing came).
struct Reply {
  bool answered = false;
  // Not answered because the user's stop cut the wait short (or the
  // request was not sent after it): no fault of the board.
  bool cut = false;
  std::uint8_t bytes[24] = {};
  std::uint16_t word() const { return testmode::ReplyWord(bytes); }
};

// One exchange waiting for 3 (or 24) reply bytes. A request the link
// refuses (the port is gone, another operation holds the link) counts as
// not answered.
Reply Frame3(const testmode::Frame& frame, int timeoutMs);
Reply Frame24(const testmode::Frame& frame, int timeoutMs);

// The receive state the key test watches while it waits for the board's
// closing frame without holding the link.
// After the key test's start request: the reply frame counts from 0 again
// for the closing frame. Bytes of it that came right behind the start
// reply are kept, moved to the front.
void StartClosingWait();
bool ReplyMin3();
void EndClosingWait();
// The first three bytes of the reply frame.
void CopyReplyFrame(std::uint8_t out[3]);

// The port.
QString PortName();
void ClosePort();

// From now on, when the link loses its line, `window` says so in its caption
// if the caption is still the connected one it was given last
// (`connectedCaption` tells it).
void FollowLostLine(QWidget* window, std::function<QString()> connectedCaption);
// Opens the port on `device` at 9600 baud 8N1; false when it cannot be opened.
bool OpenPort9600(const QString& device);
// The older-generation probe on one port; the port stays open at 9600 8N1
// where a board answered.
bool ProbeOlderGeneration(const QString& device);
QString TypeCode();
// The port a tester typed: "COMn" is the name itself where the system has
// COM names, else the n-th candidate port ("" when there is none); any other
// text is a device path.
QString ResolvePortName(const QString& text);
// Closes the port and opens it again on the typed port at 9600 baud 8N1;
// returns the line the port entry's memo shows: "Device ready: " or
// "Fehler beim Init von" with the text.
QString ReopenTypedLine(const QString& text);

// Runs one step of a periodic test holding the link; false (nothing run)
// while another operation holds it.
bool TryStep(const std::function<void()>& step);

}  // namespace kavex::testlink
