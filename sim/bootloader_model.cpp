/*
 * Simulates a converter's boot loader in two kinds behind one byteIn entry point. The row loader
 * collects three-byte requests and 130-byte row blocks against a deadline that the caller polls
 * through deadline() and advance() to drop half-received frames; the echo loader echoes each byte
 * and walks a fixed order of login, three algorithm units and then data blocks, acknowledging
 * units. Both act on a 24-bit flash image that can be read or loaded as three bytes per word, and
 * setFault arms faults such as silence, wrong echoes or refused blocks. enter() resets the
 * protocol state and must come before any traffic; flash, faults and the request and unit counters
 * survive it.
 */
#include "bootloader_model.h"

#include <algorithm>
#include <cstdlib>

namespace kavex::sim {

namespace {

constexpr double kFrameGapMs = 50.0;    // between two bytes of one request
constexpr double kBlockWaitMs = 500.0;  // from an accepted row request to the end of its block
constexpr double kAckDelayMs = 20.0;    // echo loader: acknowledgements come alone, this much later
// After its 3-byte request a row block has 130 bytes: 128 data bytes (32 words of 4 bytes) and a
// 2-byte sum.
constexpr int kRowBlockSize = 130;
constexpr int kRowWords = 32;

// Words from kBootRowFirstWord up to but not including kBootRowEndWord are protected: erase skips
// them and row requests for them are refused and recorded.
bool IsProtected(int word) { return word >= kBootRowFirstWord && word < kBootRowEndWord; }

}  // namespace

// Flash starts erased, every word 0xFFFFFF, except the protected range, which gets a per-word
// pattern so a dump tells it apart from erased words.
BootLoaderModel::BootLoaderModel() : flash_(std::size_t(kFlashWords), 0xFFFFFF) {
  for (int w = kBootRowFirstWord; w < kBootRowEndWord; ++w) flash_[std::size_t(w)] = bootPattern(w);
}

std::uint32_t BootLoaderModel::bootPattern(int wordIndex) {
  // The mask keeps the result to 24 bits, one flash word.
  return (std::uint32_t(wordIndex) * 0x9E3779u ^ 0x5A5A5Au) & 0xFFFFFF;
}

void BootLoaderModel::enter(Kind kind, ConfigKey key) {
  active_ = true;
  kind_ = kind;
  key_ = key;
  rowState_ = RowState::Idle;
  frame_.clear();
  programMode_ = false;
  echoState_ = EchoState::Login;
  unit_.clear();
  loginTries_ = 0;
  algoIndex_ = 0;
  blockCount_ = 0;
  echoFinished_ = false;
}

BootOutput BootLoaderModel::byteIn(std::uint8_t byte, double nowMs) {
  // Bytes sent while no loader is active produce nothing.
  if (!active_) return {};
  return kind_ == Kind::Row ? rowByte(byte, nowMs) : echoByte(byte, nowMs);
}

std::optional<double> BootLoaderModel::deadline() const {
  if (!active_ || kind_ != Kind::Row || rowState_ == RowState::Idle) return std::nullopt;
  // The extra microsecond makes a caller that advances exactly to deadline() land past it, since
  // advance() acts only when nowMs exceeds deadlineMs_.
  return deadlineMs_ + 0.001;
}

BootOutput BootLoaderModel::advance(double nowMs) {
  BootOutput out;
  if (!active_ || kind_ != Kind::Row || rowState_ == RowState::Idle || nowMs <= deadlineMs_) return out;
  // A request or block that stopped halfway is forgotten; a broken block
  // still shows in the log.
  if (rowState_ == RowState::Block) out.logLines.push_back(frame_);
  rowState_ = RowState::Idle;
  frame_.clear();
  return out;
}

// ---------------------------------------------------------------- row loader

BootOutput BootLoaderModel::rowByte(std::uint8_t byte, double nowMs) {
  BootOutput out;
  // The byte is appended first; the Idle case then restarts the frame with it alone, discarding
  // any leftovers.
  frame_.push_back(byte);
  switch (rowState_) {
    case RowState::Idle:
      frame_.assign(1, byte);
      rowState_ = RowState::Frame;
      // Each further byte of a request must come within 50 ms of the one before, else advance()
      // drops the request.
      deadlineMs_ = nowMs + kFrameGapMs;
      break;
    case RowState::Frame:
      // The state goes Idle before rowRequest so that an accepted 0x33 can switch it to Block;
      // only if it stays Idle is the frame cleared, otherwise the three request bytes stay as the
      // start of the block frame.
      if (frame_.size() == 3) {
        rowState_ = RowState::Idle;
        rowRequest(frame_, nowMs, out);
        if (rowState_ == RowState::Idle) frame_.clear();
      } else {
        deadlineMs_ = nowMs + kFrameGapMs;
      }
      break;
    case RowState::Block:
      // 3 request bytes plus 130 block bytes, 133 in all, complete the block.
      if (frame_.size() == std::size_t(3 + kRowBlockSize)) {
        rowBlock(nowMs, out);
        rowState_ = RowState::Idle;
        frame_.clear();
      } else {
        // max keeps the 500 ms block wait from shrinking: a first block byte 10 ms after
        // acceptance still leaves 490 ms, not 50 ms.
        deadlineMs_ = std::max(deadlineMs_, nowMs + kFrameGapMs);
      }
      break;
  }
  return out;
}

void BootLoaderModel::rowRequest(const BootBytes& request, double nowMs, BootOutput& out) {
  // Counts every complete request, unknown ones included; silentAtRequest is compared with this
  // running count.
  ++requestCount_;
  const std::uint8_t cmd = request[0];
  const bool keyOk = request[1] == key_[0] && request[2] == key_[1];
  // A request is silenced either as the Nth request overall or by its command byte; it is logged
  // but neither answered nor acted on.
  const bool silent = (faults_.silentAtRequest > 0 && requestCount_ == faults_.silentAtRequest) ||
                      (faults_.silentCommand >= 0 && cmd == faults_.silentCommand);
  auto reply = [&](BootBytes bytes) {
    if (!silent) out.replies.push_back({std::move(bytes), nowMs});
  };
  if (cmd == 0x33) {
    // For 0x33 the two bytes after the command are the row's first word index, high byte first:
    // 0x33 0x01 0x40 is word 320.
    const int row = request[1] << 8 | request[2];
    if (silent) {
      out.logLines.push_back(request);
      return;
    }
    // Accepted only in program mode, on a 32-word boundary, inside flash, outside the protected
    // range and not the noAckRow fault row.
    const bool ok =
        programMode_ && row % kRowWords == 0 && row < kFlashWords && !IsProtected(row) && row != faults_.noAckRow;
    // Protected rows are recorded whatever else decides the answer.
    if (IsProtected(row)) refusedRows_.push_back(row);
    if (!ok) {
      out.logLines.push_back(request);
      reply({0x33, kBootNak, kBootNak});
      return;
    }
    reply({0x33, kBootAck, kBootAck});
    blockRow_ = std::uint16_t(row);
    blockAccepted_ = true;
    rowState_ = RowState::Block;
    deadlineMs_ = nowMs + kBlockWaitMs;
    return;  // logged with its block
  }
  out.logLines.push_back(request);
  if (silent) return;
  switch (cmd) {
    case 0x55:
      // 0x55 is answered only when all three bytes are 0x55.
      if (request[1] == 0x55 && request[2] == 0x55) reply({kReplyBootLoader});
      break;
    // 0x15 answers D5 with its two bytes echoed, with no key check.
    case 0x15: reply({0xD5, request[1], request[2]}); break;
    // 0x12 with the key enters the program mode that row requests need; 0x44 leaves it.
    case 0x12:
      if (!keyOk) {
        reply({0x12, kBootNak, kBootNak});
        break;
      }
      programMode_ = true;
      reply({0x12, kBootAck, kBootAck});
      break;
    case 0x44:
      programMode_ = false;
      reply({0x44, kBootAck, kBootAck});
      break;
    case 0x14:
      if (!keyOk) {
        reply({0x14, kBootNak, kBootNak});
        break;
      }
      reply({0x14, kBootAck, kBootAck});
      // After acknowledging, the loader goes inactive, so later bytes are ignored until enter().
      active_ = false;
      out.left = true;
      break;
    case 0x17:
      if (!keyOk) {
        reply({0x17, kBootNak, kBootNak});
        break;
      }
      for (int w = 0; w < kFlashWords; ++w)
        if (!IsProtected(w)) flash_[std::size_t(w)] = 0xFFFFFF;
      reply({0x17, kBootAck, kBootAck});
      break;
    case 0x10:
      // With a wrong key 0x10 stays silent.
      if (keyOk) reply(dump());
      break;
    default: break;  // 11 and anything unknown: no answer
  }
}

void BootLoaderModel::rowBlock(double nowMs, BootOutput& out) {
  out.logLines.push_back(frame_);
  const std::uint8_t* b = frame_.data() + 3;
  std::uint16_t sum = 0;
  // The sum is the 16-bit wrapping total of the 64 big-endian byte pairs of the data; it must
  // equal the last two bytes, high first.
  for (int k = 0; k < 2 * kRowWords; ++k) sum = std::uint16_t(sum + (b[2 * k] << 8 | b[2 * k + 1]));
  const bool sumOk = sum == std::uint16_t(b[128] << 8 | b[129]);
  // The nakBlockRow fault row is refused only here, after its row request was acknowledged.
  if (!blockAccepted_ || !sumOk || blockRow_ == faults_.nakBlockRow) {
    out.replies.push_back({{kBootNak, kBootNak, kBootNak}, nowMs});
    return;
  }
  for (int j = 0; j < kRowWords; ++j) {
    // Each word comes as 4 bytes: bits 0-15 high byte first, a pad byte, then bits 16-23.
    const std::uint32_t low = std::uint32_t(b[4 * j] << 8 | b[4 * j + 1]);
    const std::uint32_t high = std::uint32_t(b[4 * j + 3]);  // bits 16-23; the pad byte is not stored
    flash_[std::size_t(blockRow_ + j)] = high << 16 | low;
  }
  out.replies.push_back({{kBootAck, kBootAck, kBootAck}, nowMs});
}

std::vector<std::uint8_t> BootLoaderModel::flashBytes() const {
  // Three bytes per word, ordered bits 16-23, bits 0-7, bits 8-15: 0x123456 becomes 12 56 34.
  std::vector<std::uint8_t> d(std::size_t(3 * kFlashWords));
  for (int w = 0; w < kFlashWords; ++w) {
    const std::uint32_t v = flash_[std::size_t(w)];
    d[std::size_t(3 * w)] = std::uint8_t(v >> 16);
    d[std::size_t(3 * w + 1)] = std::uint8_t(v);
    d[std::size_t(3 * w + 2)] = std::uint8_t(v >> 8);
  }
  return d;
}

bool BootLoaderModel::setFlashBytes(const std::vector<std::uint8_t>& bytes) {
  // Only exactly 3·kFlashWords bytes in the flashBytes order are taken; any other size leaves
  // flash unchanged.
  if (bytes.size() != std::size_t(3 * kFlashWords)) return false;
  for (int w = 0; w < kFlashWords; ++w) {
    const std::uint8_t* p = bytes.data() + 3 * w;
    flash_[std::size_t(w)] = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) | std::uint32_t(p[2]) << 8;
  }
  return true;
}

std::vector<std::uint8_t> BootLoaderModel::dump() const {
  std::vector<std::uint8_t> d = flashBytes();
  std::uint16_t sum = 0;
  // The sum adds each word's first two bytes as they are and its third times 256, wrapping at 16
  // bits; it follows a zero byte, low byte first.
  for (int w = 0; w < kFlashWords; ++w)
    sum = std::uint16_t(sum + d[std::size_t(3 * w)] + d[std::size_t(3 * w + 1)] + 256 * d[std::size_t(3 * w + 2)]);
  d.push_back(0);
  d.push_back(std::uint8_t(sum & 0xFF));
  d.push_back(std::uint8_t(sum >> 8));
  // dumpFlipByte inverts one byte of the finished dump, the sum bytes included if the index
  // reaches them; dumpCut shortens it to kFlashDumpSize-1 bytes.
  if (faults_.dumpFlipByte >= 0 && faults_.dumpFlipByte < int(d.size()))
    d[std::size_t(faults_.dumpFlipByte)] = std::uint8_t(~d[std::size_t(faults_.dumpFlipByte)]);
  if (faults_.dumpCut) d.resize(std::size_t(kFlashDumpSize - 1));
  return d;
}

// ---------------------------------------------------------------- echo loader

void BootLoaderModel::echoReply(BootOutput& out, std::uint8_t byte, double readyMs, int indexInUnit) {
  // unitCount_ counts closed units, so the unit being received is unitCount_+1; the chosen byte of
  // it is dropped or inverted.
  if (unitCount_ + 1 == faults_.silentEchoUnit && indexInUnit == faults_.silentEchoByte) return;
  if (unitCount_ + 1 == faults_.wrongEchoUnit && indexInUnit == faults_.wrongEchoByte) byte = std::uint8_t(~byte);
  out.replies.push_back({{byte}, readyMs});
}

void BootLoaderModel::acknowledge(BootOutput& out, std::uint8_t byte, double nowMs) {
  // With ackWithEcho the acknowledgement is appended to the last reply queued in this call, the
  // echo of the unit's last byte; otherwise it is its own reply 20 ms later.
  if (faults_.ackWithEcho && !out.replies.empty()) {
    out.replies.back().bytes.push_back(byte);
    return;
  }
  out.replies.push_back({{byte}, nowMs + kAckDelayMs});
}

void BootLoaderModel::closeUnit(BootOutput& out) {
  out.logLines.push_back(unit_);
  unit_.clear();
  ++unitCount_;
}

BootOutput BootLoaderModel::echoByte(std::uint8_t byte, double nowMs) {
  BootOutput out;
  unit_.push_back(byte);
  const int index = int(unit_.size()) - 1;
  auto word = [this](std::size_t at) { return std::uint16_t(unit_[at] | unit_[at + 1] << 8); };
  switch (echoState_) {
    case EchoState::Login:
      // Only 0x0D counts as a login attempt and forms its own unit; 0xAA answers the loginAfter-th
      // one, so loginAfter=3 leaves the first two unanswered.
      if (byte != 0x0D) {
        unit_.clear();  // noise before the login
        break;
      }
      if (++loginTries_ >= faults_.loginAfter) {
        echoReply(out, 0xAA, nowMs, 0);
        echoState_ = EchoState::AlgoHeader;
      }
      closeUnit(out);
      break;
    case EchoState::AlgoHeader:
    case EchoState::BlockHeader:
      // Load address or block address, then the last word index (count - 1).
      echoReply(out, byte, nowMs, index);
      if (unit_.size() == 4) {
        // The header is an address word and a last-index word, little-endian; the words that
        // follow take 2·(last+1) bytes, so last index 15 means 32 bytes.
        wordsLeft_ = 2 * (word(2) + 1);
        echoState_ = echoState_ == EchoState::AlgoHeader ? EchoState::AlgoWords : EchoState::BlockWords;
      }
      break;
    case EchoState::AlgoWords:
      echoReply(out, byte, nowMs, index);
      if (--wordsLeft_ == 0) {
        Algorithm a;
        a.loadAddress = word(0);
        for (std::size_t at = 4; at + 1 < unit_.size(); at += 2) a.words.push_back(word(at));
        algorithms_.push_back(std::move(a));
        closeUnit(out);
        // The first algorithm unit is acknowledged, the second unless noEraseAck, the third never;
        // after three units, block headers follow.
        const bool acked = algoIndex_ == 0 || (algoIndex_ == 1 && !faults_.noEraseAck);
        if (acked) acknowledge(out, 0x00, nowMs);
        ++algoIndex_;
        echoState_ = algoIndex_ == 3 ? EchoState::BlockHeader : EchoState::AlgoHeader;
      }
      break;
    case EchoState::BlockStart:
      echoReply(out, byte, nowMs, index);
      // BlockStart takes one byte and Handshake the next; the unit's first byte decides whether
      // 0x01 opens another block or anything else ends the loader.
      echoState_ = EchoState::Handshake;
      break;
    case EchoState::Handshake:
      echoReply(out, byte, nowMs, index);
      if (unit_[0] == 0x01) {
        closeUnit(out);
        echoState_ = EchoState::BlockHeader;
      } else {
        closeUnit(out);
        echoFinished_ = true;
        echoState_ = EchoState::End;
        active_ = false;
        out.left = true;
      }
      break;
    case EchoState::BlockWords:
      echoReply(out, byte, nowMs, index);
      if (--wordsLeft_ == 0) {
        const std::uint16_t address = word(0);
        for (std::size_t at = 4, i = 0; at + 1 < unit_.size(); at += 2, ++i)
          echoMemory_[address + std::uint32_t(i)] = word(at);
        closeUnit(out);
        ++blockCount_;
        // blockAckBlock picks the block, counted since enter(), whose acknowledgement is
        // blockAckByte instead of 0x00.
        const std::uint8_t ack =
            blockCount_ == faults_.blockAckBlock ? std::uint8_t(faults_.blockAckByte) : std::uint8_t(0x00);
        acknowledge(out, ack, nowMs);
        echoState_ = EchoState::BlockStart;
      }
      break;
    case EchoState::End: unit_.clear(); break;
  }
  return out;
}

bool BootLoaderModel::setFault(const std::string& line) {
  const auto eq = line.find('=');
  if (eq == std::string::npos) return false;
  const std::string name = line.substr(0, eq);
  const std::string text = line.substr(eq + 1);
  char* end = nullptr;
  // Base 0 takes decimal, hex with 0x or octal with a leading 0.
  const long value = std::strtol(text.c_str(), &end, 0);
  if (name == "flashWord") {
    // flashWord=INDEX:VALUE changes one word of the flash.
    if (!end || *end != ':' || value < 0 || value >= kFlashWords) return false;
    // The value after the colon must end the text and is masked to 24 bits.
    const long word = std::strtol(end + 1, &end, 0);
    if (*end != '\0') return false;
    flash_[std::size_t(value)] = std::uint32_t(word) & 0xFFFFFF;
    return true;
  }
  // Every other fault needs a whole number with nothing after it.
  if (text.empty() || *end != '\0') return false;
  const int v = int(value);
  // Count faults given as N>0 mean the Nth request, unit or block from now, as the current count
  // is added: silentAtRequest=2 after 10 requests silences request 12; zero or less is stored as
  // given.
  if (name == "silentAtRequest") faults_.silentAtRequest = v + requestCount_ * (v > 0);
  else if (name == "silentCommand") faults_.silentCommand = v;
  else if (name == "noAckRow") faults_.noAckRow = v;
  else if (name == "nakBlockRow") faults_.nakBlockRow = v;
  else if (name == "dumpCut") faults_.dumpCut = v != 0;
  else if (name == "dumpFlipByte") faults_.dumpFlipByte = v;
  else if (name == "wrongEchoUnit") faults_.wrongEchoUnit = v + unitCount_ * (v > 0);
  else if (name == "wrongEchoByte") faults_.wrongEchoByte = v;
  else if (name == "silentEchoUnit") faults_.silentEchoUnit = v + unitCount_ * (v > 0);
  else if (name == "silentEchoByte") faults_.silentEchoByte = v;
  else if (name == "noEraseAck") faults_.noEraseAck = v != 0;
  else if (name == "blockAckBlock") faults_.blockAckBlock = v + blockCount_ * (v > 0);
  else if (name == "blockAckByte") faults_.blockAckByte = v;
  else if (name == "loginAfter") faults_.loginAfter = v;
  else if (name == "ackWithEcho") faults_.ackWithEcho = v != 0;
  else return false;
  return true;
}

}  // namespace kavex::sim
