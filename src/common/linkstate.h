#pragma once
// State of the one serial link that every window shares: the request and
// block buffers, the receive state, the port list and the connection flags.
#include <QString>
#include <cstdint>

// Buffers (fixed for the life of the program).
inline constexpr int kTxBufferSize = 3;
inline constexpr int kBlockBufferSize = 262144;
inline constexpr int kRxBufferSize = 262144;
inline constexpr int kReplyFrameSize = 65;
inline constexpr int kBulkBlockSize = 147459;
inline constexpr int kMaxComPorts = 20;

extern std::uint8_t TxBuffer[kTxBufferSize];
extern std::uint8_t BlockBuffer[kBlockBufferSize];
extern std::uint8_t RxBuffer1[kRxBufferSize];

// Receive state, written by the receive handler and cleared by the primitives.
extern int RxCount;
extern std::uint8_t ReplyComplete;
extern QString HexTrace;
extern bool BulkReceiveMode;
extern bool BulkBlockComplete;
extern int BulkCount;

// Ports that could be opened.
extern QString ComPortNames[kMaxComPorts];
extern int ComPortCount;

// Connection.
extern std::uint8_t FixedComPort;
extern int OlderGeneration;
extern std::uint8_t ConfigKey1;
extern std::uint8_t ConfigKey2;
extern std::uint8_t DataReadOnce;
extern std::uint8_t ModelChanged;
extern std::uint8_t CurveNoChanged;

// Main window refresh guards.
extern std::uint8_t ShowDataActive;
extern std::uint8_t IgnoreOptionClicks;

// Two upper-case hexadecimal digits, high nibble first ("4A" for 74).
QString ByteToHex(std::uint8_t b);
// Appends ByteToHex of each of the n bytes to `to`, without a string per byte.
void AppendHex(QString& to, const std::uint8_t* bytes, int n);
