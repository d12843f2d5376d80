// The firmware loader's link calls, served by the main window's link.
#include <cstring>

#include "mainwindow/main.h"
#include "production/bootlink.h"
#include "production/bootloader1.h"

namespace bootlink {

// Only Port and TypeCode check for a missing Formstart, giving null or an empty string; every
// other call here dereferences Formstart, so it must exist before they run.
kavex::TComPort* Port() { return Formstart ? Formstart->ComPort : nullptr; }
std::uint8_t* ReplyFrame() { return Formstart->ReplyFrame; }
QString TypeCode() { return Formstart ? Formstart->TypeCode : QString(); }
bool SendWaitAck() { return Formstart->SendWaitAck(); }
bool SendWait3() { return Formstart->SendWait3(); }
bool SendWait3Timeout(int timeoutMs) { return Formstart->SendWait3Timeout(timeoutMs); }
// Takes only a page exactly the size of the boot loader's row buffer and copies it into that
// buffer unless it already is that buffer, because the send reads from there.
bool SendBootPage(int timeoutMs, const std::uint8_t* page, int size) {
  if (!bootloader || size != int(sizeof bootloader->RowBlockBuffer)) return false;
  if (page != bootloader->RowBlockBuffer) std::memcpy(bootloader->RowBlockBuffer, page, std::size_t(size));
  return Formstart->SendBootPage(timeoutMs);
}
bool SendByteMeasure() { return Formstart->SendByteMeasure(); }
bool SendByteMeasureFast() { return Formstart->SendByteMeasureFast(); }
bool WaitFor(const std::function<bool()>& done, int timeoutMs, int expectBytes) {
  return Formstart->WaitFor(done, timeoutMs, expectBytes);
}

}  // namespace bootlink
