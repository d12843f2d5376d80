#include "production/testlink.h"

#include <algorithm>

#include "common/linkstate.h"
#include "mainwindow/services.h"

namespace kavex::testlink {

namespace {
Reply Exchange(const testmode::Frame& frame, int timeoutMs, bool block) {
  std::copy(frame.begin(), frame.end(), TxBuffer);
  Reply r;
  r.answered = block ? mainwin::SendWaitFrame24(timeoutMs) : mainwin::SendWaitFrame3(timeoutMs);
  const std::uint8_t* reply = mainwin::ReplyFrame();
  std::copy(reply, reply + 24, r.bytes);
  return r;
}
}  // namespace

Reply Frame3(const testmode::Frame& frame, int timeoutMs) { return Exchange(frame, timeoutMs, false); }
Reply Frame24(const testmode::Frame& frame, int timeoutMs) { return Exchange(frame, timeoutMs, true); }

void ClearRxCount() { RxCount = 0; }
bool ReplyMin3() { return mainwin::ReplyMin3() == 1; }
void ClearReplyMin3() { mainwin::ReplyMin3() = 0; }
bool ByteReceived() { return mainwin::ByteReceived() == 1; }
void ClearByteReceived() { mainwin::ByteReceived() = 0; }
void CopyReplyFrame(std::uint8_t out[3]) { std::copy(mainwin::ReplyFrame(), mainwin::ReplyFrame() + 3, out); }

QString PortName() { return mainwin::PortName(); }
void ClosePort() { mainwin::ClosePort(); }
bool OpenPort9600(const QString& device) { return mainwin::OpenPort9600(device); }
bool ProbeOlderGeneration(const QString& device) {
  bool found = false;
  bool portOk = false;
  mainwin::initcoma1(device, found, portOk);
  return found;
}
QString TypeCode() { return mainwin::TypeCode(); }

}  // namespace kavex::testlink
