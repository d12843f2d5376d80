#pragma once
// Test seam: the link's port, reply frame, request buffer, block buffer,
// receive state, receive events, probes and request primitives, which no
// window reaches (windows use the link's whole exchanges). Tests, fuzz
// targets and benchmarks use it to set up a line or a receive state and to
// look at what the receive handler stored:
//
//     kavex::TestSeam(kavex::Link()).ComPort->AttachFakeLine(...);
//     EXPECT_EQ(kavex::TestSeam(kavex::Link()).ReplyFrame[0], 0x4A);
#include <QString>
#include <cstdint>

#include "link/converterlink.h"

namespace kavex {

struct LinkSeam {
  explicit LinkSeam(ConverterLink& l)
      : link(l),
        ComPort(l.ComPort),
        ReplyFrame(l.ReplyFrame),
        RxDropped(l.rxDropped_),
        ByteReceived(l.byteReceived_),
        ReplyMin3(l.replyMin3_),
        TraceMode(l.traceMode_),
        ResponseTime(l.responseTime_),
        PortFailed(l.portFailed_),
        IdentText(l.identText_),
        IdentBytes(l.identBytes_),
        Connected(l.connected_) {}
  ConverterLink& link;
  TComPort*& ComPort;
  std::uint8_t (&ReplyFrame)[kReplyFrameSize];
  int& RxDropped;
  std::uint8_t& ByteReceived;
  std::uint8_t& ReplyMin3;
  std::uint8_t& TraceMode;
  int& ResponseTime;
  bool& PortFailed;
  QString& IdentText;
  std::uint8_t (&IdentBytes)[16];
  std::uint8_t& Connected;
  void SetRequest(std::uint8_t b0, std::uint8_t b1 = 0, std::uint8_t b2 = 0) { link.SetRequest(b0, b1, b2); }
  void SetRequest(const Request& r) { link.SetRequest(r); }
  void SetRequestCommand(std::uint8_t command) { link.SetRequestCommand(command); }
  void SetRxCount(int count) { link.SetRxCount(count); }
  void SetReplyComplete(std::uint8_t v) { link.SetReplyComplete(v); }
  void SetHexTrace(const QString& text) { link.SetHexTrace(text); }
  void SetBulkReceiveMode(bool on) { link.SetBulkReceiveMode(on); }
  void SetBulkBlockComplete(bool v) { link.SetBulkBlockComplete(v); }
  void SetBulkCount(int count) { link.SetBulkCount(count); }
  void ClearExchangeBytes() { link.ClearExchangeBytes(); }
  bool SendIdentRequest() { return link.SendIdentRequest(); }
  bool SendWaitOldIdent() { return link.SendWaitOldIdent(); }
  bool SendWait3() { return link.SendWait3(); }
  bool SendWait3Timeout(int timeoutMs) { return link.SendWait3Timeout(timeoutMs); }
  bool SendBootPage(int timeoutMs, const std::uint8_t* page, int size = 130) {
    return link.SendBootPage(timeoutMs, page, size);
  }
  bool SendByteWait3() { return link.SendByteWait3(); }
  bool SendWaitAck() { return link.SendWaitAck(); }
  bool SendWaitAny10s() { return link.SendWaitAny10s(); }
  bool SendByteMeasure() { return link.SendByteMeasure(); }
  bool SendByteMeasureFast() { return link.SendByteMeasureFast(); }
  bool SendWaitFrame24(int timeoutMs) { return link.SendWaitFrame24(timeoutMs); }
  bool SendWaitFrame3(int timeoutMs) { return link.SendWaitFrame3(timeoutMs); }
  // The link's diagnostics: the request bytes the last request sent, the
  // received bytes in hexadecimal since the receive state was cleared, a
  // complete block reply, bytes of a late reply dropped before the next
  // request, the waits for a late reply, doubtful word answers, sends while
  // no operation held a turn, starts refused while a stop was latched.
  const std::uint8_t* TxBuffer() const { return link.txBuffer_; }
  const QString& HexTrace() const { return link.hexTrace_; }
  std::uint8_t ReplyComplete() const { return link.replyComplete_; }
  int LateBytesDropped() const { return link.lateBytesDropped_; }
  // Requests that waited for an unanswered request's late reply before they
  // went out, and word answers judged doubtful (more bytes than three).
  int SettleWaits() const { return link.settleWaits_; }
  int DoubtfulReplies() const { return link.doubtfulReplies_; }
  int SendsOutsideTurn() const { return link.sendsOutsideTurn_; }
  // A poller holds the link now (its own turn, or one a sequence lent it).
  bool PollerTurn() const { return link.PollerTurn(); }
  int StartsRefused() const { return link.startsRefused_; }
  // Requests of a sequence that a user's stop ended, refused.
  int SequenceRequestsRefused() const { return link.sequenceRequestsRefused_; }
  void SetComPorts(const QStringList& names) { link.SetComPorts(names); }
  // The bulk buffer, writable (the link's block buffer).
  std::uint8_t* BlockBuffer() { return link.blockBuffer_.get(); }
  bool SendBlockBuffer(int size) { return link.SendBlockBuffer(size); }
  // The port's receive and error events, and the receive handler itself.
  void ReceiveFromPort(int count) { link.ReceiveFromPort(count); }
  void HandlePortError(int code, const QString& text, bool* handled) { link.HandlePortError(code, text, handled); }
  int ReceiveBytes(const std::uint8_t* bytes, int n) { return link.ReceiveBytes(bytes, n); }
  // The probes and the search without choosing a key.
  void ProbeNewerAt9600(const QString& device, bool& found, bool& portOk) {
    link.ProbeNewerAt9600(device, found, portOk);
  }
  void ProbeOlderAt9600(const QString& device, bool& found, bool& portOk) {
    link.ProbeOlderAt9600(device, found, portOk);
  }
  void ProbeNewerAt115200(const QString& device, bool& found, bool& portOk) {
    link.ProbeNewerAt115200(device, found, portOk);
  }
  void ProbeNewerAt115200Even(const QString& device, bool& found, bool& portOk) {
    link.ProbeNewerAt115200Even(device, found, portOk);
  }
  ProbeOutcome ProbePorts(ProbeOrder order) { return link.ProbePorts(order); }
};

inline LinkSeam TestSeam(ConverterLink& link) { return LinkSeam(link); }

}  // namespace kavex
