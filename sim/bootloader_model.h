#pragma once
// The converter's two boot loaders, as seen from the serial line.
//
// The converter enters its boot loader on `11 k1 k2` with its key (answer
// '<'). Types 0875 and 0736 have the row loader of their dsPIC30F6010A; the
// other types a small echo loader that talks at 38,400 baud.
//
// Row loader (115,200 baud, 3-byte requests, reply bytes 'U' = 0x55 for yes):
//   55 55 55        sync              -> '<'
//   15 x x          identify          -> D5 x x
//   12 k1 k2        program mode      -> 12 55 55
//   33 hi lo        row (word index)  -> 33 55 55, then 130 bytes of the row:
//                                        word j as data words 2j, 2j+1 (each high byte
//                                        first), then the 16-bit sum of the 64 data
//                                        words, high byte first -> 55 55 55 (NAK: 4E 4E 4E)
//   44 hi lo        finish            -> 44 55 55 (program mode ends)
//   14 k1 k2        reset and run     -> 14 55 55, the boot loader is left
//   17 k1 k2        erase             -> 17 55 55 (all rows but the boot loader's)
//   10 k1 k2        read the flash    -> 147,459 bytes: per word bits 16-23, 0-7, 8-15;
//                                        one unused byte; the sum low byte first
//   11 ...          not answered (the boot loader is running already)
// Rows need program mode. The boot loader's own rows (word index 128 to
// 895) hold its code and refuse writes (the row request and its block are
// answered 33 4E 4E and 4E 4E 4E, and the refusal is noted).
//
// Echo loader (38,400 baud): every byte is echoed at once.
//   0D                              login -> AA (instead of the echo)
//   three algorithms (clear, erase, program): load address lo hi, last index lo hi,
//   then the words lo hi; after clear and erase a single 00 follows 20 ms later
//   (with ackWithEcho at once, behind the last echo).
//   blocks: [01 00] address lo hi, count-1 lo hi, words lo hi -> a single 00, 20 ms
//   later. The first block comes without the 01 00 handshake.
//   00 00                           end: the boot loader is left
//
// Log: a row request with its block is one line, and so is an echo unit
// (the login, an algorithm, a block, a handshake, the end).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/configkeys.h"

namespace kavex::sim {

using BootBytes = std::vector<std::uint8_t>;

inline constexpr int kFlashWords = 49152;
inline constexpr int kFlashDumpSize = 3 * kFlashWords + 3;  // 147,459
inline constexpr int kBootRowFirstWord = 128;
inline constexpr int kBootRowEndWord = 896;
inline constexpr std::uint8_t kCmdEnterBootLoader = 0x11;
inline constexpr std::uint8_t kReplyBootLoader = 0x3C;  // '<'
inline constexpr std::uint8_t kBootAck = 0x55;
inline constexpr std::uint8_t kBootNak = 0x4E;
inline constexpr int kEchoBaud = 38400;

// Faults of the boot loaders. Request and unit numbers count from 1, from
// the moment the fault was set; -1 / 0 switch a fault off.
struct BootFaults {
  int silentAtRequest = 0;   // row loader: the Nth request is not answered
  int silentCommand = -1;    // row loader: requests with this first byte are not answered
  int noAckRow = -1;         // row loader: the row request of this word index is answered 33 4E 4E
  int nakBlockRow = -1;      // row loader: the block of this word index is refused (NAK)
  bool dumpCut = false;      // the dump stops after 147,458 bytes
  int dumpFlipByte = -1;     // this byte of the dump is sent inverted
  int wrongEchoUnit = 0;     // echo loader: in this unit (1 = the login) ...
  int wrongEchoByte = 0;     // ... the echo of this byte (0-based) is inverted
  int silentEchoUnit = 0;    // echo loader: in this unit ...
  int silentEchoByte = 0;    // ... this byte (0-based) gets no echo at all
  bool noEraseAck = false;   // echo loader: the erase algorithm is not acknowledged
  int blockAckBlock = 0;     // echo loader: block N (counting all blocks from 1) ...
  int blockAckByte = 0;      // ... is acknowledged with this byte
  int loginAfter = 1;        // echo loader: answers the Nth login byte
  bool ackWithEcho = false;  // echo loader: acknowledgements follow the last echo at once, in one write
};

// What the boot loader asks its converter to do after a byte or a tick.
struct BootOutput {
  struct Reply {
    BootBytes bytes;
    double readyMs = 0;
  };
  std::vector<Reply> replies;
  std::vector<BootBytes> logLines;
  bool left = false;  // the boot loader was left (the converter runs again)
};

class BootLoaderModel {
 public:
  enum class Kind { Row, Echo };
  BootLoaderModel();

  void enter(Kind kind, ConfigKey key);
  bool active() const { return active_; }
  Kind kind() const { return kind_; }

  BootOutput byteIn(std::uint8_t byte, double nowMs);
  // Parser time-outs.
  BootOutput advance(double nowMs);
  std::optional<double> deadline() const;

  // The row loader's flash: 49,152 words of 24 bits.
  const std::vector<std::uint32_t>& flash() const { return flash_; }
  std::vector<std::uint32_t>& flash() { return flash_; }
  static std::uint32_t bootPattern(int wordIndex);
  // Flash in dump order (3 bytes a word, 147,456 bytes), as --flash files hold it.
  std::vector<std::uint8_t> flashBytes() const;
  bool setFlashBytes(const std::vector<std::uint8_t>& bytes);  // false unless 147,456 bytes
  // The dump the read request sends (faults applied).
  std::vector<std::uint8_t> dump() const;
  // Word indexes of rows whose writing was refused.
  const std::vector<int>& refusedRows() const { return refusedRows_; }

  // The echo loader's memory: target word address -> word; and the
  // algorithms it was given (load address, words), in order.
  const std::map<std::uint32_t, std::uint16_t>& echoMemory() const { return echoMemory_; }
  struct Algorithm {
    std::uint16_t loadAddress = 0;
    std::vector<std::uint16_t> words;
  };
  const std::vector<Algorithm>& algorithms() const { return algorithms_; }
  bool echoFinished() const { return echoFinished_; }

  BootFaults& faults() { return faults_; }
  // Applies one knob "name=value" (the names of BootFaults); false when unknown.
  bool setFault(const std::string& line);

 private:
  enum class RowState { Idle, Frame, Block };
  enum class EchoState { Login, AlgoHeader, AlgoWords, BlockStart, Handshake, BlockHeader, BlockWords, End };

  BootOutput rowByte(std::uint8_t byte, double nowMs);
  void rowRequest(const BootBytes& request, double nowMs, BootOutput& out);
  void rowBlock(double nowMs, BootOutput& out);
  BootOutput echoByte(std::uint8_t byte, double nowMs);
  void echoReply(BootOutput& out, std::uint8_t byte, double readyMs, int indexInUnit);
  void closeUnit(BootOutput& out);
  void acknowledge(BootOutput& out, std::uint8_t byte, double nowMs);

  bool active_ = false;
  Kind kind_ = Kind::Row;
  ConfigKey key_{};
  BootFaults faults_;

  // Row loader.
  std::vector<std::uint32_t> flash_;
  RowState rowState_ = RowState::Idle;
  BootBytes frame_;
  double deadlineMs_ = 0;
  bool programMode_ = false;
  std::uint16_t blockRow_ = 0;
  bool blockAccepted_ = false;
  int requestCount_ = 0;
  std::vector<int> refusedRows_;

  // Echo loader.
  EchoState echoState_ = EchoState::Login;
  BootBytes unit_;
  int unitCount_ = 0;
  int loginTries_ = 0;
  int algoIndex_ = 0;
  int wordsLeft_ = 0;
  std::uint16_t unitAddress_ = 0;
  std::vector<std::uint16_t> unitWords_;
  int blockCount_ = 0;
  bool echoFinished_ = false;
  std::map<std::uint32_t, std::uint16_t> echoMemory_;
  std::vector<Algorithm> algorithms_;
};

}  // namespace kavex::sim
