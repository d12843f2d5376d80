#pragma once
// What the firmware loader uses of the converter link: the port, the reply
// bytes and the request primitives, under their link names.
#include <QString>
#include <cstdint>
#include <functional>

namespace kavex {
class TComPort;
}

namespace bootlink {

kavex::TComPort* Port();
std::uint8_t* ReplyFrame();
QString TypeCode();
bool SendWaitAck();
bool SendWait3();
bool SendWait3Timeout(int timeoutMs);
bool SendBootPage(int timeoutMs, const std::uint8_t* page, int size);
bool SendByteMeasure();
bool SendByteMeasureFast();
bool WaitFor(const std::function<bool()>& done, int timeoutMs, int expectBytes = 1);

}  // namespace bootlink
