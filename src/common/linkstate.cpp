/*
 * Defines the serial-link state that the header declares, zero or empty at program start, plus the
 * hex helpers for its trace text.
 */
#include "common/linkstate.h"

// TxBuffer holds 3 bytes; BlockBuffer and RxBuffer1 hold 262,144 bytes each.
std::uint8_t TxBuffer[kTxBufferSize];
std::uint8_t BlockBuffer[kBlockBufferSize];
std::uint8_t RxBuffer1[kRxBufferSize];

// The receive handler writes these and the primitives clear them, so a new exchange starts at
// count 0.
int RxCount = 0;
std::uint8_t ReplyComplete = 0;
QString HexTrace;
bool BulkReceiveMode = false;
bool BulkBlockComplete = false;
int BulkCount = 0;

// Holds up to 20 names; ComPortCount tells how many are filled.
QString ComPortNames[kMaxComPorts];
int ComPortCount = 0;

std::uint8_t FixedComPort = 0;
int OlderGeneration = 0;
std::uint8_t ConfigKey1 = 0;
std::uint8_t ConfigKey2 = 0;
std::uint8_t DataReadOnce = 0;
std::uint8_t ModelChanged = 0;
std::uint8_t CurveNoChanged = 0;

std::uint8_t ShowDataActive = 0;
std::uint8_t IgnoreOptionClicks = 0;

namespace {
const char kHexDigits[] = "0123456789ABCDEF";
}  // namespace

QString ByteToHex(std::uint8_t b) {
  const QChar pair[2] = {QChar(kHexDigits[b >> 4]), QChar(kHexDigits[b & 15])};
  return QString(pair, 2);
}

void AppendHex(QString& to, const std::uint8_t* bytes, int n) {
  if (n <= 0) return;
  const qsizetype start = to.size();
  to.resize(start + 2 * qsizetype(n));
  QChar* out = to.data() + start;
  for (int i = 0; i < n; ++i) {
    *out++ = QChar(kHexDigits[bytes[i] >> 4]);
    *out++ = QChar(kHexDigits[bytes[i] & 15]);
  }
}
