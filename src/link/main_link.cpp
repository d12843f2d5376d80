/*
 * Holds the serial receive, error and break handlers and the send-and-wait primitives of the start
 * form. Each primitive returns false, so every caller sees its request go unanswered, and the
 * handlers ignore their arguments.
 */
#include "common/linkstate.h"
#include "link/main.h"

// Placeholder bodies; the receive handler and the primitives come next.
void TFormstart::Comm1RxChar(int) {}
void TFormstart::Comm1Error(int, const QString&, bool*) {}
void TFormstart::Comm1Break() {}
bool TFormstart::SendIdentRequest() { return false; }
bool TFormstart::SendWaitOldIdent() { return false; }
bool TFormstart::SendWait3() { return false; }
bool TFormstart::SendWait3Timeout(int) { return false; }
bool TFormstart::SendBootPage(int) { return false; }
bool TFormstart::SendByteWait3() { return false; }
bool TFormstart::SendWaitAck() { return false; }
bool TFormstart::SendWaitAny10s() { return false; }
bool TFormstart::SendByteMeasure() { return false; }
bool TFormstart::SendByteMeasureFast() { return false; }
bool TFormstart::SendWaitFrame24(int) { return false; }
bool TFormstart::SendWaitFrame3(int) { return false; }
// No ports are counted: each call resets the count to zero.
void TFormstart::EnumerateComPorts() { ComPortCount = 0; }
void TFormstart::LostConnection() {}
