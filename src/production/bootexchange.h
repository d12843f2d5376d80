#pragma once
// The firmware loader's exchanges with the converter's two boot loaders and
// what their answers mean, without the window: each sends one request over
// the link (the caller holds the link) and judges the answer. The window
// runs the dialogue around them: logging, progress, boxes.
#include <cstdint>
#include <optional>

#include "link/requests.h"
#include "production/firmwarefiles.h"

namespace kavex::loader {

inline constexpr std::uint8_t kBootAck = 0x55;  // 'U'
inline constexpr std::uint8_t kBootReplyDsPic = 0xD5;
inline constexpr std::uint8_t kEchoReplyLogin = 0xAA;

// ---- row loader (0875, 0736) ---------------------------------------------------
// [11 k1 k2] (keyed) or [55 55 55]: answered within 200 ms with byte 0 '<'.
bool BootLoaderAnswers(bool keyed);
// [15 ..] (bytes 1 and 2 as the previous request left them): three bytes,
// byte 0 0xD5.
bool IdentifyRowDevice();
// [12 k1 k2]: three bytes within 100 ms, bytes 1 and 2 both 0x55.
bool EnterProgramMode();
// One row: [33 hi lo] answered with three bytes and byte 1 0x55, then its
// 130-byte block (built in `block`) answered with three bytes and bytes 1
// and 2 0x55. A row of the boot loader itself is not sent; its request
// bytes stay in the transmit buffer all the same (the finish carries them).
enum class RowResult { Written, Protected, RowRefused, BlockRefused };
RowResult WriteRow(const TFlashRow& row, std::uint8_t (&block)[kRowBlockSize]);
// [44 ..] (bytes 1 and 2 of the last row request): three bytes.
bool FinishRows();
// [14 k1 k2]: three bytes within 100 ms.
bool ResetAndRun();
// [17 k1 k2]: three bytes within 4 s, bytes 1 and 2 both 0x55.
bool EraseFlash();

// ---- the line and the read-back ---------------------------------------------------
// The loaders' line: `baud`, 8 data bits, no parity, one stop bit.
void SetLine(int baud);
// Starts reading the flash back: [10 k1 k2], its answer received in bulk
// into the link's bulk buffer (BulkDump). False when the request could not be sent.
// The caller waits for FlashDumpComplete and ends bulk reception.
bool StartFlashDump();
// True when the whole dump (kDumpSize bytes) is in the link's BulkDump.
bool FlashDumpComplete();
// Bytes of the dump received so far.
int FlashDumpReceived();
// The port is open and has not failed since the last wait began.
bool PortAlive();

// ---- echo loader (the other types) ------------------------------------------------
// One login try [0D]: 0xAA within 30 ms (or late, before the next try).
bool EchoLoginTry();
// One byte and its echo (4 s): the byte back, another byte, or nothing.
// A second byte that came in the same read as the echo is `early`: the
// acknowledgement of a unit when the target answers quickly (the exchange
// empties the reply count when it returns, so the wait for the
// acknowledgement would not see it).
enum class Echo { Ok, Wrong, Silent };
struct EchoResult {
  Echo echo = Echo::Silent;
  std::optional<std::uint8_t> early;
};
EchoResult SendEchoByte(std::uint8_t b);
// One acknowledgement poll of `ms`: the first byte that came, if any.
std::optional<std::uint8_t> PollAck(int ms);
// What an acknowledgement byte means: any byte counts, or with zeroOnly
// only 0x00; with failOnOther another byte refuses at once, else the polls
// go on.
enum class Ack { Accepted, Refused, None };
Ack JudgeAck(std::uint8_t got, bool zeroOnly, bool failOnOther);

}  // namespace kavex::loader
