#include "common/linkstate.h"

std::uint8_t TxBuffer[kTxBufferSize];
std::uint8_t BlockBuffer[kBlockBufferSize];
std::uint8_t RxBuffer1[kRxBufferSize];

int RxCount = 0;
std::uint8_t ReplyComplete = 0;
QString HexTrace;
bool BulkReceiveMode = false;
bool BulkBlockComplete = false;
int BulkCount = 0;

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

QString ByteToHex(std::uint8_t b) {
  static const char digits[] = "0123456789ABCDEF";
  const QChar pair[2] = {QChar(digits[b >> 4]), QChar(digits[b & 15])};
  return QString(pair, 2);
}
