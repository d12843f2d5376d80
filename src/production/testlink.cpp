/*
 * Wraps the shared ConverterLink from Link() for the logic-board test windows. It turns request
 * exchanges into fixed 24-byte Reply values and runs the key test's closing-frame wait. It also
 * opens, closes and probes the port, and turns a typed port name into a device. Two more helpers
 * retitle a window when the line is lost and run a periodic step only when the link is free.
 */
#include "production/testlink.h"

#include <QRegularExpression>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <cstring>

#include "link/converterlink.h"
#include "services/pollers.h"
#include "services/services.h"

namespace kavex::testlink {

namespace {
// Frame3 and Frame24 differ only in the `block` flag handed to the link.
Reply Exchange(const testmode::Frame& frame, int timeoutMs, bool block) {
  ConverterLink& link = Link();
  const LinkReply reply = link.Frame(frame, timeoutMs, block);
  Reply r;
  r.answered = reply.answered;
  // The link is asked about its stop only for an unanswered request, so an answered reply is never
  // marked cut.
  r.cut = !r.answered && link.WaitCutByStop();
  // Always copies 24 bytes, whichever block flag was used, filling Reply::bytes exactly.
  std::copy(reply.bytes.begin(), reply.bytes.begin() + 24, r.bytes);
  return r;
}
}  // namespace

Reply Frame3(const testmode::Frame& frame, int timeoutMs) { return Exchange(frame, timeoutMs, false); }
Reply Frame24(const testmode::Frame& frame, int timeoutMs) { return Exchange(frame, timeoutMs, true); }

void StartClosingWait() { Link().KeepReplyBehind3(); }
// The link reports an integer, and only 1 counts as true.
bool ReplyMin3() { return Link().ReplyMin3() == 1; }
void EndClosingWait() { Link().EndClosingWait(); }
void CopyReplyFrame(std::uint8_t out[3]) {
  const LinkReply reply = Link().LastReply();
  std::copy(reply.bytes.begin(), reply.bytes.begin() + 3, out);
}

QString PortName() { return Link().PortName(); }

void ClosePort() { Link().ClosePort(); }

bool OpenPort9600(const QString& device) {
  ConverterLink& link = Link();
  link.ClosePort();
  link.SetPortName(device);
  // A default LineSettings is the line the header calls 9600 baud 8N1.
  link.SetLine(LineSettings{});
  return link.OpenPort();
}

bool ProbeOlderGeneration(const QString& device) {
  bool found = false;
  // `found` is set inside the lambda passed to InTurn and read after InTurn returns.
  Link().InTurn([&] { found = Link().OlderGenerationAnswersOn(device); });
  return found;
}

QString TypeCode() { return Link().TypeCode(); }

QString ResolvePortName(const QString& text) {
  // Compiled once. The pattern is anchored and case-insensitive, so "com3" and "COM3" match but
  // "COM3a" does not, and the text is trimmed before matching.
  static const QRegularExpression com(QStringLiteral("^com([0-9]+)$"), QRegularExpression::CaseInsensitiveOption);
  const QString t = text.trimmed();
  const QRegularExpressionMatch m = com.match(t);
  if (!m.hasMatch()) return t;
  const QStringList candidates = TComPort::CandidatePorts();
  // A system with COM names (or a list that names them) takes the name itself.
  if (candidates.contains(t.toUpper())) return t.toUpper();
  // For example, "com2" with candidates {"/dev/ttyS0", "/dev/ttyUSB0"} gives "/dev/ttyUSB0". A
  // number past the list, or a candidate whose name starts with COM, gives "".
  const int n = m.captured(1).toInt();
  if (n >= 1 && n <= candidates.size() && !candidates[n - 1].startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
    return candidates[n - 1];
  return QString();
}

QString ReopenTypedLine(const QString& text) {
  // A recording in the background pauses while the port changes.
  const kavex::services::RecordingPause pause;
  ClosePort();
  QString device = ResolvePortName(text);
  // A COM name that resolves to nothing is tried as the device as typed.
  if (device.isEmpty()) device = text;
  // The memo line names the typed text, not the resolved device.
  return OpenPort9600(device) ? QStringLiteral("Device ready: ") + text : QStringLiteral("Fehler beim Init von") + text;
}

void FollowLostLine(QWidget* window, std::function<QString()> connectedCaption) {
  // `window` is the connection's context, so the handler goes away with the window.
  // connectedCaption is called at each loss, so it reads the caption current then.
  QObject::connect(&Link(), &ConverterLink::connectionLost, window, [window, connectedCaption] {
    const QString connected = connectedCaption();
    // An empty connected caption leaves the title alone.
    if (!connected.isEmpty() && window->windowTitle() == connected)
      window->setWindowTitle(kavex::services::NotConnectedCaption(PortName()));
  });
}

bool TryStep(const std::function<void()>& step) {
  // TryTurn does not wait. The turn is held until the function returns, so the step runs while
  // holding the link.
  LinkTurn turn = Link().TryTurn();
  if (!turn) return false;
  step();
  return true;
}

}  // namespace kavex::testlink
