/*
 * Simulates the converter on its serial line. Bytes given to receive or byteIn are parsed into
 * one- or three-byte requests, plus a data phase for writes, and carried out against a memory
 * image, a register map and a spindle model. Answers are queued as timed bytes that takeDue hands
 * out. Two cursors keep the timing: rxWireMs_ marks when received bytes have fully arrived, and
 * txWireMs_ marks when the transmitter is free, so each answer starts only after the previous one.
 * Faults from addFault are matched per request in effectFor and reshape the answer in send, and
 * shapeForLine then adds stray bytes and pauses; while the boot loader is active, every byte goes
 * to BootLoaderModel and its output returns through applyBoot.
 */
#include "converter_model.h"
#include "model_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace kavex::sim {

namespace {

// Cuts or pads with spaces to exactly 16 characters, so "0875 V4.12 2021" (15 characters) gets one
// trailing space; setTypeCode relies on this length when it overwrites the first four.
std::string fit16(const std::string& text) {
  std::string s = text.substr(0, 16);
  s.resize(16, ' ');
  return s;
}

}  // namespace

// Upper-case hex digits with one space between bytes, so {0x0A, 0xFF} gives "0A FF"; an empty span
// gives an empty string.
std::string toHex(std::span<const std::uint8_t> bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  s.reserve(bytes.size() * 3);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) s += ' ';
    s += digits[bytes[i] >> 4];
    s += digits[bytes[i] & 0x0F];
  }
  return s;
}

ConverterModel::ConverterModel() : ConverterModel(kDefaultTypeCode, Generation::Newer) {}

ConverterModel::ConverterModel(const std::string& typeCode, Generation generation) : memory_(kMemorySize, 0) {
  // Built from the default code first; setTypeCode below then puts the chosen code over its first
  // four characters.
  identText_ = fit16(std::string(kDefaultTypeCode) + " V4.12 2021");
  // Has to be set before setTypeCode, because setTypeCode derives the configuration key from the
  // generation.
  generation_ = generation;
  setTypeCode(typeCode);
}

void ConverterModel::setTypeCode(const std::string& code) {
  // Throws before any member changes, so a bad code leaves the model as it was.
  if (code.size() != 4) throw std::invalid_argument("a type code has 4 characters: " + code);
  typeCode_ = code;
  identText_.replace(0, 4, code);
  // A new type code also resets the key to that type's default for the current generation,
  // dropping any key set before.
  configKey_ = defaultConfigKey(typeCode_, generation_);
}

void ConverterModel::setIdentText(const std::string& text) { identText_ = fit16(text); }

ConfigKey ConverterModel::defaultConfigKey(const std::string& typeCode, Generation generation) {
  // The models with their own key keep it in every generation: the program
  // sends that key for them whatever generation it found.
  if (typeRow(typeCode).ownKey) return kConfigKeyAlt;
  // Types without their own key use the 2004 key only when the generation is Older.
  return generation == Generation::Older ? kConfigKeyGen2004 : kConfigKeyDefault;
}

double ConverterModel::byteTimeMs() const {
  // One start bit, eight data bits and one stop bit, plus a parity bit when parity is on. At
  // 38,400 baud without parity a byte takes 10 * 1000 / 38400 ≈ 0.26 ms. A baud of 0 gives 0, so
  // no wire time is added.
  const int bits = parity_ ? 11 : 10;
  return baud_ > 0 ? bits * 1000.0 / baud_ : 0.0;
}

// ---------------------------------------------------------------- memory

void ConverterModel::setMemory(const Bytes& bytes) {
  // Only an image of exactly kMemorySize bytes is taken; otherwise this throws and the old memory
  // stays.
  if (bytes.size() != static_cast<std::size_t>(kMemorySize))
    throw std::invalid_argument("converter memory must be 9824 bytes");
  memory_ = bytes;
}

Block ConverterModel::block(int number) const {
  if (number < 0 || number >= kBlockCount) throw std::out_of_range("block number");
  Block b{};
  // Block n is the kBlockSize bytes starting at n * kBlockSize. A copy is returned, so changing it
  // leaves memory_ untouched.
  std::copy_n(memory_.begin() + number * kBlockSize, kBlockSize, b.begin());
  return b;
}

void ConverterModel::setBlock(int number, const Block& data) {
  if (number < 0 || number >= kBlockCount) throw std::out_of_range("block number");
  std::copy(data.begin(), data.end(), memory_.begin() + number * kBlockSize);
}

std::uint16_t ConverterModel::word(int block, int index) const {
  if (block < 0 || block >= kBlockCount || index < 0 || index >= 16) throw std::out_of_range("word");
  const std::size_t at = static_cast<std::size_t>(block * kBlockSize + index * 2);
  // Little-endian: bytes 34 12 read as 0x1234.
  return static_cast<std::uint16_t>(memory_[at] | (memory_[at + 1] << 8));
}

void ConverterModel::setWord(int block, int index, std::uint16_t value) {
  if (block < 0 || block >= kBlockCount || index < 0 || index >= 16) throw std::out_of_range("word");
  const std::size_t at = static_cast<std::size_t>(block * kBlockSize + index * 2);
  memory_[at] = lo(value);
  memory_[at + 1] = hi(value);
}

std::uint16_t ConverterModel::blockSum(const Block& data) {
  std::uint16_t sum = 0;
  // Wrapping 16-bit sum of words 0 to 14 (word 15 holds the sum itself), so words 0xFFFF and
  // 0x0002 with the rest 0 give 0x0001.
  for (int i = 0; i < 15; ++i) sum = static_cast<std::uint16_t>(sum + (data[2 * i] | (data[2 * i + 1] << 8)));
  return sum;
}

// Sums the block as it is now, so it must come after every setWord on that block.
void ConverterModel::fixBlockSum(int number) { setWord(number, 15, blockSum(block(number))); }

bool ConverterModel::loadMemoryFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path;
    return false;
  }
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The size is checked before memory_ is replaced, so a short or long file leaves the memory
  // unchanged; error may be null.
  if (bytes.size() != static_cast<std::size_t>(kMemorySize)) {
    if (error) *error = path + ": " + std::to_string(bytes.size()) + " bytes, a memory image has 9824";
    return false;
  }
  memory_ = std::move(bytes);
  return true;
}

bool ConverterModel::dumpMemoryFile(const std::string& path, std::string* error) const {
  // Written beside the target and renamed over it, so a failed dump never
  // leaves half a file in place of a good one.
  const std::string temp = path + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(memory_.data()), static_cast<std::streamsize>(memory_.size()));
    // A failed write shows in the stream state only after the flush; the partial temp file is then
    // deleted.
    out.flush();
    if (!out) {
      std::remove(temp.c_str());
      if (error) *error = "cannot write " + temp;
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    if (error) *error = "cannot replace " + path;
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- registers

std::uint16_t ConverterModel::registerAddress(const std::string& typeCode, int page, int address) {
  // Pages are 256 addresses wide on newerMap types and 128 on the others, so page 2 address 5 is
  // 517 or 261.
  const int wide = typeRow(typeCode).newerMap ? 256 : 128;
  return static_cast<std::uint16_t>(page * wide + address);
}

const LiveRegisters& ConverterModel::liveRegisters() const { return typeRow(typeCode_).live; }

// Such values win over the live ones in readRegister until clearRegister drops them.
void ConverterModel::setRegister(std::uint16_t address, std::uint16_t value) { registers_[address] = value; }

void ConverterModel::clearRegister(std::uint16_t address) { registers_.erase(address); }

std::uint16_t ConverterModel::liveValue(std::uint16_t address, bool* known) const {
  const LiveRegisters& r = liveRegisters();
  // Rounded to the nearest rpm; the set-speed and actual-speed registers both report this value.
  const auto actual = static_cast<std::uint16_t>(std::lround(spindle_.actualSpeed));
  const double target = spindle_.running ? spindle_.setSpeed : 0.0;
  *known = true;
  if (address == r.status) return statusWord();
  if (address == r.error) return spindle_.errorWord;
  // The set-speed register reports the ramp's output, as the actual speed.
  if (r.setSpeed && address == *r.setSpeed) return actual;
  if (address == r.actualSpeed) return actual;
  if (address == r.motorCurrent) {  // 0.01 A; 3 A more while the spindle ramps
    if (const std::optional<std::uint16_t> c = automaticStandstillCurrent()) return *c;
    // When the standstill current has no value: at a steady 6000 rpm this gives 120 + 300 = 420,
    // that is 4.20 A; while ramping it gives 720. A stopped spindle that is not ramping reads 0.
    return spindle_.running || ramping() ? static_cast<std::uint16_t>(120 + actual / 20 + (ramping() ? 300 : 0)) : 0;
  }
  if (address == r.voltage) return 3250;           // 0.1 V
  if (address == r.referenceCurrent) return 1000;  // 0.01 A
  if (address == r.slip) {                         // rpm / 10, signed
    if (!spindle_.running) return 0;
    if (spindle_.actualSpeed < target - 0.5) return 5;
    // -5 is sent as 0xFFFB.
    if (spindle_.actualSpeed > target + 0.5) return static_cast<std::uint16_t>(-5);
    return 1;
  }
  // The order settles overlaps: an address in the live table never reaches the power-stage, extra
  // or console I/O lookups.
  if (r.deltaPhi && address == *r.deltaPhi) return deltaPhiValue();
  if (const std::optional<std::uint16_t> stage = powerStageValue(address)) return *stage;
  if (const std::optional<std::uint16_t> extra = extraLiveValue(address)) return *extra;
  if (const std::optional<std::uint16_t> io = consoleIoValue(address)) return *io;
  *known = false;
  return 0;
}

std::uint16_t ConverterModel::readRegister(std::uint16_t address) const {
  // An address that is neither overridden nor known reads 0.
  if (auto it = registers_.find(address); it != registers_.end()) return it->second;
  bool known = false;
  return liveValue(address, &known);
}

std::uint16_t ConverterModel::statusWord() const {
  // Bits from extraStatus are kept; the spindle's own bits are ORed on top.
  std::uint16_t w = spindle_.extraStatus;
  const double target = spindle_.running ? spindle_.setSpeed : 0.0;
  const bool reached = std::abs(spindle_.actualSpeed - target) < 0.5;
  if (spindle_.running) w |= 0x0002;                                // started
  // Both reached bits need the spindle to be started and within 0.5 rpm of the set speed.
  if (spindle_.running && reached) w |= 0x0010 | 0x0020;            // actual and set speed reached
  // Does not depend on running: a stopped spindle that is still slowing down gets this bit only
  // below 0.5 rpm.
  if (spindle_.actualSpeed < 0.5) w |= 0x0040;                      // standstill
  if (spindle_.errorWord != 0 || automaticNotReady()) w |= 0x1000;  // converter not ready
  return w;
}

// ---------------------------------------------------------------- faults

void ConverterModel::addFault(Fault fault) {
  // Counts start at the current count, so an NthRequest fault with match 1 hits the next request.
  // Boot-reply faults count boot replies instead.
  fault.addedAfter = fault.when == Fault::When::NthBootReply ? bootReplyCount_ : requestCount_;
  faults_.push_back(std::move(fault));
}

ConverterModel::Effect ConverterModel::effectFor(std::uint64_t requestIndex, std::uint8_t command, std::uint16_t field,
                                                 bool onData, bool bootReply) {
  Effect e;
  for (auto it = faults_.begin(); it != faults_.end();) {
    Fault& f = *it;
    // A fault applies only to its own phase (header or data) and its own stream (converter
    // requests or boot replies).
    bool hit = f.onData == onData && bootReply == (f.when == Fault::When::NthBootReply);
    if (hit) {
      switch (f.when) {
        case Fault::When::Always: break;
        case Fault::When::NthBootReply:
        case Fault::When::NthRequest:
          // A match of 0 or less never hits.
          hit = f.match > 0 && requestIndex == f.addedAfter + static_cast<std::uint64_t>(f.match);
          break;
        case Fault::When::Command: hit = command == f.match; break;
        case Fault::When::Block:
          // Block faults hit only block reads and writes whose block number equals match.
          hit = (command == kCmdReadBlock || command == kCmdWriteBlock) && field == f.match;
          break;
      }
    }
    if (!hit) {
      ++it;
      continue;
    }
    // Effects add up: delays sum, Append and Prepend bytes join in list order, SilenceAfter keeps
    // the smallest count, and for the other settings the last matching fault in the list wins.
    switch (f.what) {
      case Fault::What::NoReply: e.noReply = true; break;
      case Fault::What::Delay: e.delayMs += f.value; break;
      case Fault::What::WrongFirstByte: e.firstByte = static_cast<std::uint8_t>(f.value); break;
      case Fault::What::Split:
        e.splitEvery = std::max(1, f.value);
        e.pauseMs = f.pauseMs;
        break;
      case Fault::What::Append: e.append.insert(e.append.end(), f.bytes.begin(), f.bytes.end()); break;
      case Fault::What::SilenceAfter:
        e.silenceAfter = e.silenceAfter ? std::min(*e.silenceAfter, f.value) : f.value;
        break;
      case Fault::What::HangUp: e.hangUp = true; break;
      case Fault::What::Refuse: e.refuse = true; break;
      case Fault::What::WrongByteAt: e.wrongByteAt = f.value; break;
      case Fault::What::Prepend: e.prepend.insert(e.prepend.end(), f.bytes.begin(), f.bytes.end()); break;
      case Fault::What::Insert:
        e.insertAt = std::max(0, f.value);
        e.insert = f.bytes;
        break;
    }
    // A positive times counts down each hit, and the fault is removed at zero; times of 0 or less
    // keeps the fault forever.
    if (f.times > 0 && --f.times == 0) it = faults_.erase(it);
    else ++it;
  }
  return e;
}

// ---------------------------------------------------------------- the line

void ConverterModel::resetParser() {
  state_ = ParseState::Idle;
  frame_.clear();
  data_ = DataPhase{};
}

void ConverterModel::advance(double nowMs) {
  // The spindle's time: the line's, scaled, or its own clock's.
  const double now = spindleClock_ ? spindleClock_() : nowMs;
  const double scale = spindleClock_ ? 1.0 : timeScale_;
  // The first call only sets the clock, so no time is ramped for the span before it.
  if (spindleClockMs_ < 0) spindleClockMs_ = now;
  const double dt = now - spindleClockMs_;
  // Time that does not move forward is ignored, and the clock never goes back.
  if (dt > 0) {
    spindleClockMs_ = now;
    rampSpindle(dt * scale);
    powerStage_.advance(dt * scale);
  }
  // Boot loader time-outs run even though the converter's own parser is bypassed while the boot
  // loader is active.
  if (boot_.active()) applyBoot(boot_.advance(nowMs));
  // The receive time-out: a request that stops halfway is forgotten. A write
  // keeps the data bytes that did arrive in its log entry.
  if (state_ == ParseState::Frame && nowMs > deadlineMs_ && loneCommandPending()) {
    // The start or stop byte came alone: it is carried out now.
    requestComplete(deadlineMs_);
    return;
  }
  if (state_ != ParseState::Idle && nowMs > deadlineMs_) {
    // Only bytes of an unfinished frame count as ignored; the data bytes of a Data phase are
    // already in the write's log entry.
    if (state_ == ParseState::Frame) ignoredBytes_ += frame_.size();
    resetParser();
  }
}

void ConverterModel::receive(std::span<const std::uint8_t> bytes, double nowMs, int lineBaud) {
  advance(nowMs);
  // A lineBaud of 0 means the speed is not given, and the bytes are parsed as usual.
  if (lineBaud != 0 && lineBaud != baud_) {
    // Sent at another speed these bytes are noise to the converter's UART.
    if (state_ == ParseState::Frame) ignoredBytes_ += frame_.size();
    resetParser();
    ignoredBytes_ += bytes.size();
    return;
  }
  // advance ran first, so any time-out due before these bytes has already reset the parser.
  for (std::uint8_t b : bytes) byteIn(b, nowMs);
}

void ConverterModel::byteIn(std::uint8_t byte, double nowMs) {
  // Pacing: the byte is only complete once its bits have crossed the wire.
  double arrived = nowMs;
  if (pacing_) {
    // Back to back: three bytes given at once at 9,600 baud without parity arrive at about 1.04,
    // 2.08 and 3.13 ms.
    rxWireMs_ = std::max(rxWireMs_, nowMs) + byteTimeMs();
    arrived = rxWireMs_;
  }
  // Stays the unpaced time; gap deadlines and the data wait are measured from it.
  lastByteMs_ = nowMs;
  if (boot_.active()) {
    applyBoot(boot_.byteIn(byte, arrived));
    return;
  }
  switch (state_) {
    case ParseState::Idle:
      frame_.assign(1, byte);
      state_ = ParseState::Frame;
      // A one-byte power-stage request is complete as soon as it arrives.
      if (powerStageOneByte(byte)) {
        requestComplete(arrived);
        break;
      }
      // A start or stop byte stands alone unless two more follow at once.
      if (byte == kCmdStartSpindle || byte == kCmdStopSpindle)
        deadlineMs_ = arrived + kCommandTailMs + 2 * byteTimeMs();
      else deadlineMs_ = nowMs + kByteGapMs;
      break;
    case ParseState::Frame:
      frame_.push_back(byte);
      // Three bytes make a request; the time-out in advance drops shorter frames.
      if (frame_.size() == 3) requestComplete(arrived);
      else if (!loneCommandPending()) deadlineMs_ = nowMs + kByteGapMs;
      break;
    case ParseState::Data:
      // answeredMs is the moment the header's answer finished on the wire.
      if (dropsEarlyData_ && arrived < data_.answeredMs) {
        // Busy until the header's answer has gone out: the byte is lost. The
        // log keeps it, as what came on the line for the write.
        ++ignoredBytes_;
        if (!log_.empty()) log_.back().push_back(byte);
        break;
      }
      data_.bytes.push_back(byte);
      if (!log_.empty()) log_.back().push_back(byte);
      // The write finishes on exactly the expected count; any later byte starts a new request.
      if (data_.bytes.size() == data_.expected) dataComplete(arrived);
      else deadlineMs_ = nowMs + kByteGapMs;
      break;
  }
}

void ConverterModel::requestComplete(double doneMs) {
  const Bytes request = frame_;
  state_ = ParseState::Idle;
  frame_.clear();
  // Counted before the fault lookup, so request number addedAfter + 1 is the first one that
  // NthRequest faults can hit.
  const std::uint64_t index = ++requestCount_;
  log_.push_back(request);
  logMs_.push_back(doneMs);

  const std::uint8_t command = request[0];
  // Bytes 1 and 2 form a little-endian field; a one-byte request has field 0.
  const std::uint16_t field = request.size() == 3 ? static_cast<std::uint16_t>(request[1] | (request[2] << 8)) : 0;
  const Effect effect = effectFor(index, command, field, false);

  if (command == kCmdWriteBlock) {
    // The header of a write. After an accepted header the converter waits
    // for the data longer than between two bytes (a sender may wait for the
    // acknowledgement first); after a refused one it still swallows data
    // that follows at once, but answers it with 'N' and keeps none of it.
    DataPhase d;
    d.requestIndex = index;
    d.field = field;
    if (openWrite_) {
      d.automatic = true;
      d.openCommand = *openWrite_;
      // A point write carries 6 data bytes and a row or options write 32.
      d.expected = *openWrite_ == kCmdOpenPointWrite ? 6 : 32;
      d.accepted = automaticAddressValid(*openWrite_, field);
      // An open command allows one write only; the next header goes back to block mode.
      openWrite_.reset();
    } else {
      // Block writes need configuration mode, like block reads.
      d.expected = kBlockSize;
      d.accepted = configMode_ && field < kBlockCount;
    }
    if (effect.refuse) d.accepted = false;
    // Accepted headers of curve blocks get no acknowledgement at all; the data is then expected at
    // once.
    const bool silent = silentCurveHeaders_ && d.accepted && !d.automatic && field < kCurveBlockCount;
    if (!silent) send(Bytes{d.accepted ? kReplyAck : kReplyRefused}, effect, doneMs);
    // Its answer has gone out when the last byte sent so far has (at once
    // for a header it leaves unanswered); it waits for the data from then on.
    d.answeredMs = silent ? doneMs : std::max(doneMs, txWireMs_);
    data_ = d;
    state_ = ParseState::Data;
    // An accepted header waits kDataWaitMs after its answer or the last byte, whichever is later.
    // A refused one gets only the short byte gap, so data sent after a pause starts a new request.
    deadlineMs_ = d.accepted ? std::max(lastByteMs_, d.answeredMs) + kDataWaitMs : lastByteMs_ + kByteGapMs;
    return;
  }

  // Test-board answers may come in several pieces, each with its own offset from doneMs.
  if (testBoard_ && TestBoardModel::isTestOpcode(command) && !effect.refuse) {
    for (const TimedBytes& piece : testBoard_->answer(request)) send(piece.bytes, effect, doneMs + piece.afterMs);
    return;
  }
  // A Refuse fault skips the power-stage answer, so execute sends the refusal.
  if (const auto stage = effect.refuse ? std::optional<PowerStageModel::Answer>{} : powerStageAnswer(request)) {
    send(stage->bytes, effect, doneMs + stage->afterMs);
    return;
  }
  const std::optional<Bytes> reply = execute(request, effect.refuse);
  if (reply) send(*reply, effect, doneMs);  // else a request this converter does not answer at all
  // Entered only after the '<' is queued, so that byte is timed at the speed in use before the
  // switch.
  if (enterBootAfterReply_) {
    enterBootAfterReply_ = false;
    enterBootLoader();
  }
}

void ConverterModel::enterBootLoader() {
  // newerMap types get the row loader at the current speed; the others get the echo loader at
  // 38,400 baud.
  const bool row = typeRow(typeCode_).newerMap;
  boot_.enter(row ? BootLoaderModel::Kind::Row : BootLoaderModel::Kind::Echo, configKey_);
  resetParser();
  if (!row) {
    // Saved so applyBoot can restore it when the echo loader is left; normalBaud_ stays 0 for the
    // row loader.
    normalBaud_ = baud_;
    baud_ = kEchoBaud;
  }
}

void ConverterModel::applyBoot(const BootOutput& out) {
  for (const BootOutput::Reply& r : out.replies)
    send(r.bytes, effectFor(++bootReplyCount_, 0, 0, false, true), r.readyMs);
  for (const BootBytes& line : out.logLines) {
    log_.push_back(line);
    // Boot output carries no time, so its log lines take the time of the last entry, or 0 for an
    // empty log.
    logMs_.push_back(logMs_.empty() ? 0.0 : logMs_.back());
  }
  if (out.left && normalBaud_ != 0) {
    baud_ = normalBaud_;
    normalBaud_ = 0;
  }
}

void ConverterModel::dataComplete(double doneMs) {
  const DataPhase d = data_;
  resetParser();
  // Uses the header's request number, so an NthRequest data fault hits the data of that same
  // write.
  const Effect effect = effectFor(d.requestIndex, kCmdWriteBlock, d.field, true);
  const bool take = d.accepted && !effect.refuse;
  if (take) {
    if (d.automatic) {
      automaticWrites_.push_back(AutomaticWrite{d.openCommand, d.field, d.bytes});
      // The table keeps the latest data per open command and address, while automaticWrites_
      // records every write in order.
      automaticTable_[{d.openCommand, d.field}] = d.bytes;
    } else {
      // The header accepted the block only if field < kBlockCount, so the copy stays inside
      // memory_.
      std::copy(d.bytes.begin(), d.bytes.end(), memory_.begin() + d.field * kBlockSize);
    }
  }
  send(Bytes{take ? kReplyAck : kReplyRefused}, effect, doneMs);
}

std::optional<Bytes> ConverterModel::execute(const Bytes& request, bool refused) {
  const std::uint8_t command = request[0];
  const std::uint16_t field = request.size() == 3 ? static_cast<std::uint16_t>(request[1] | (request[2] << 8)) : 0;
  // The key counts only in a three-byte request whose field bytes equal the configuration key.
  const bool keyOk = request.size() == 3 && request[1] == configKey_[0] && request[2] == configKey_[1];
  const Bytes refusal{kReplyRefused};

  switch (command) {
    case kCmdIdentify: {
      // The Older generation stays silent here even when a Refuse fault applies.
      if (generation_ == Generation::Older) return std::nullopt;  // does not know the request
      if (refused) return refusal;
      return Bytes(identText_.begin(), identText_.end());
    }
    case kCmdSetSpeed:
      if (refused) return refusal;
      spindle_.setSpeed = field;
      // The Older generation echoes the speed behind a different first byte.
      return Bytes{generation_ == Generation::Older ? kReplyOldGeneration : kCmdSetSpeed, lo(field), hi(field)};
    case kCmdSetPassword:
      if (refused) return refusal;
      // The password lives in the options block; the converter keeps the
      // block's sum right, so a later read finds the block intact.
      setWord(265, 7, field);
      fixBlockSum(265);
      return Bytes{kCmdSetPassword, lo(field), hi(field)};
    case kCmdReadWord: {
      // A silent register goes unanswered before any refusal is considered.
      if (registerSilent(field)) return std::nullopt;
      if (refused) return refusal;
      const std::uint16_t v = readRegister(field);
      return Bytes{kCmdReadWord, lo(v), hi(v)};
    }
    case kCmdStartSpindle:
    case kCmdStopSpindle: {
      if (refused) return refusal;
      if (command == kCmdStopSpindle) spindle_.running = false;
      else if (spindle_.errorWord == 0) spindle_.running = true;
      const std::uint16_t s = statusWord();
      return Bytes{command, lo(s), hi(s)};
    }
    case kCmdEnterConfig:
      if (refused) return refusal;
      // A wrong key is answered at once with 'N' and ends configuration mode.
      configMode_ = keyOk;
      return keyOk ? Bytes{kReplyConfigOk} : refusal;
    case kCmdReadBlock: {
      // Block reads, like block writes, need configuration mode.
      if (refused || !configMode_ || field >= kBlockCount) return refusal;
      Bytes reply{kReplyAck};
      reply.insert(reply.end(), memory_.begin() + field * kBlockSize, memory_.begin() + (field + 1) * kBlockSize);
      return reply;
    }
    case kCmdEnterBootLoader:
      if (refused || !keyOk) return refusal;
      // The switch waits until requestComplete has queued this answer.
      enterBootAfterReply_ = true;
      return Bytes{kReplyBootLoader};
    case kCmdAutomaticMode:
      if (refused || !keyOk) return refusal;
      automaticMode_ = true;
      return Bytes{kCmdAutomaticMode, configKey_[0], configKey_[1]};
    case kCmdOpenRowWrite:
    case kCmdOpenOptionsWrite:
    case kCmdOpenPointWrite:
      // Writes by address are taken only in automatic mode, with the key.
      if (refused || !keyOk || !automaticMode_) return refusal;
      // Remembered for the next write header, which takes its data by address instead of by block.
      openWrite_ = command;
      return Bytes{kReplyConfigOk};
    case kCmdCloseWrite:
      if (refused || !keyOk) return refusal;
      openWrite_.reset();
      return Bytes{kCmdCloseWrite, configKey_[0], configKey_[1]};
    default: return std::nullopt;  // unknown requests go unanswered
  }
}

void ConverterModel::send(Bytes reply, const Effect& effect, double readyMs) {
  // Faults apply in a fixed order: refusal, first byte, inverted byte, insertion, prepend, append,
  // truncation and suppression. With SilenceAfter 2, a 3-byte answer with one prepended byte keeps
  // only the prepended byte and the first answer byte.
  if (effect.refuse) reply.assign(1, kReplyRefused);
  if (effect.firstByte && !reply.empty()) reply[0] = *effect.firstByte;
  if (effect.wrongByteAt && *effect.wrongByteAt >= 0 && static_cast<std::size_t>(*effect.wrongByteAt) < reply.size())
    reply[static_cast<std::size_t>(*effect.wrongByteAt)] ^= 0xFF;
  if (effect.insertAt && static_cast<std::size_t>(*effect.insertAt) <= reply.size())
    reply.insert(reply.begin() + *effect.insertAt, effect.insert.begin(), effect.insert.end());
  reply.insert(reply.begin(), effect.prepend.begin(), effect.prepend.end());
  reply.insert(reply.end(), effect.append.begin(), effect.append.end());
  if (effect.silenceAfter && static_cast<int>(reply.size()) > *effect.silenceAfter)
    reply.resize(static_cast<std::size_t>(std::max(0, *effect.silenceAfter)));
  if (effect.noReply || effect.hangUp) reply.clear();
  // The answer's length after the faults and before line shaping; stray bytes added later fall
  // outside it.
  const std::size_t faulted = reply.size();
  const Shaped line = faulted > 0 ? shapeForLine(std::move(reply)) : Shaped{};
  const bool alone = delivery_.pieces == LineDelivery::Pieces::ByteByByte;

  // One transmitter: an answer starts when the previous one has gone out.
  double cursor = std::max(readyMs + effect.delayMs, txWireMs_);
  for (std::size_t i = 0; i < line.bytes.size(); ++i) {
    // The fault's pieces count over the answer as the fault made it.
    const std::size_t k = i - std::min(i, line.answerStart);
    // Pauses fall inside the faulted answer only; with splitEvery 2 on five bytes they come before
    // answer bytes 2 and 4, and never before a stray byte.
    if (effect.splitEvery > 0 && k > 0 && k < faulted && i >= line.answerStart &&
        k % static_cast<std::size_t>(effect.splitEvery) == 0)
      cursor += effect.pauseMs;
    cursor += line.pauseBeforeMs[i];
    // Each byte ends one byte time after the one before it when pacing is on or bytes are
    // delivered one by one.
    if (pacing_ || alone) cursor += byteTimeMs();
    out_.push_back(Pending{cursor, line.bytes[i], false, lastByteMs_, alone});
  }
  // The hang-up marker comes after the last byte; the answer itself was emptied above, so only the
  // marker is queued.
  if (effect.hangUp) out_.push_back(Pending{cursor, 0, true, lastByteMs_});
  txWireMs_ = cursor;
}

void ConverterModel::setDelivery(const LineDelivery& delivery) {
  delivery_ = delivery;
  deliveredAnswers_ = 0;
  // A seed of 0 becomes 1.
  deliveryRandom_ = delivery.seed != 0 ? delivery.seed : 1;
}

ConverterModel::Shaped ConverterModel::shapeForLine(Bytes reply) {
  ++deliveredAnswers_;
  Shaped s;
  s.bytes = std::move(reply);
  s.pauseBeforeMs.assign(s.bytes.size(), 0.0);
  const LineDelivery& d = delivery_;
  // Every strayEvery-th answer that reaches the line gets the stray byte, counted by
  // deliveredAnswers_.
  if (d.stray != LineDelivery::Stray::None && d.strayEvery > 0 &&
      deliveredAnswers_ % static_cast<std::uint64_t>(d.strayEvery) == 0) {
    if (d.stray == LineDelivery::Stray::Before) {
      s.bytes.insert(s.bytes.begin(), d.strayByte);
      s.pauseBeforeMs.insert(s.pauseBeforeMs.begin(), 0.0);
      // The gap goes before the answer's first byte, behind the stray byte.
      s.pauseBeforeMs[1] += d.strayGapMs;
      s.answerStart = 1;
      // Needs the stray byte plus at least two answer bytes; a random extra pause from
      // strayTailMinMs up to strayTailMaxMs goes before the last byte.
      if (d.strayTailMaxMs > 0 && s.bytes.size() >= 3) {
        deliveryRandom_ = deliveryRandom_ * 1664525u + 1013904223u;
        // The top 24 of 32 bits give a share in [0, 1).
        const double share = static_cast<double>(deliveryRandom_ >> 8) / static_cast<double>(1u << 24);
        s.pauseBeforeMs.back() +=
            d.strayTailMinMs + (std::max(d.strayTailMaxMs, d.strayTailMinMs) - d.strayTailMinMs) * share;
      }
    } else {
      s.bytes.push_back(d.strayByte);
      s.pauseBeforeMs.push_back(d.strayGapMs);
    }
  }
  if (d.pieces == LineDelivery::Pieces::Split && s.bytes.size() >= 2) {
    // The cut moves through positions 1 to size-1: on 4 bytes, answers 1, 2, 3 and 4 are cut
    // before bytes 1, 2, 3 and 1.
    const std::size_t cut = static_cast<std::size_t>((deliveredAnswers_ - 1) % (s.bytes.size() - 1)) + 1;
    // A linear congruential step: the pauses vary, the same for every run.
    deliveryRandom_ = deliveryRandom_ * 1664525u + 1013904223u;
    const double share = static_cast<double>(deliveryRandom_ >> 8) / static_cast<double>(1u << 24);
    s.pauseBeforeMs[cut] += d.gapMinMs + (std::max(d.gapMaxMs, d.gapMinMs) - d.gapMinMs) * share;
  }
  return s;
}

void ConverterModel::setLineNoise(std::uint8_t byte, double periodMs) {
  noiseByte_ = byte;
  noisePeriodMs_ = std::max(0.0, periodMs);
  // -1 makes the next takeDue schedule the first noise byte one period ahead.
  nextNoiseMs_ = -1;
}

Output ConverterModel::takeDue(double nowMs) {
  advance(nowMs);
  if (noisePeriodMs_ > 0 && nextNoiseMs_ < 0) nextNoiseMs_ = nowMs + noisePeriodMs_;
  const bool noise = noisePeriodMs_ > 0 && nextNoiseMs_ <= nowMs;
  bool noiseSent = false;
  Output o;
  // A hang-up marker clears every byte still queued and stops the output there.
  while (!out_.empty() && out_.front().dueMs <= nowMs) {
    if (out_.front().hangUp) {
      o.hangUp = true;
      out_.clear();
      break;
    }
    // The noise byte goes out in its place in time, between answer bytes.
    if (noise && !noiseSent && out_.front().dueMs > nextNoiseMs_) {
      o.bytes.push_back(noiseByte_);
      noiseSent = true;
    }
    o.bytes.push_back(out_.front().byte);
    lastTakenDueMs_ = out_.front().dueMs;
    out_.pop_front();
  }
  if (noise && !noiseSent && !o.hangUp) o.bytes.push_back(noiseByte_);
  // At most one noise byte per call; when calls lag behind, the schedule restarts from now instead
  // of catching up.
  if (noise) nextNoiseMs_ = std::max(nextNoiseMs_ + noisePeriodMs_, nowMs);
  return o;
}

std::optional<double> ConverterModel::nextDeadline() const {
  double t = std::numeric_limits<double>::infinity();
  if (!out_.empty()) t = out_.front().dueMs;
  // 0.001 ms past the deadline, because the time-outs in advance need nowMs to be strictly later.
  if (state_ != ParseState::Idle) t = std::min(t, deadlineMs_ + 0.001);
  if (const auto boot = boot_.deadline()) t = std::min(t, *boot);
  if (std::isinf(t)) return std::nullopt;
  return t;
}

std::optional<ConverterModel::Delivery> ConverterModel::nextDelivery(double maxHoldMs) const {
  std::optional<Delivery> noise;
  if (noisePeriodMs_ > 0) noise = Delivery{std::max(0.0, nextNoiseMs_), true};
  const auto answer = nextAnswerDelivery(maxHoldMs);
  // Noise goes first only when it is strictly earlier; at equal times the answer goes first.
  if (!answer || (noise && noise->dueMs < answer->dueMs)) return noise ? noise : answer;
  return answer;
}

std::optional<ConverterModel::Delivery> ConverterModel::nextAnswerDelivery(double maxHoldMs) const {
  if (out_.empty()) return std::nullopt;
  // Back to back: the next byte starts where the last one ended (without
  // pacing, all bytes of an answer are due at once).
  const double step = (pacing_ ? byteTimeMs() : 0.0) * 1.01 + 1e-6;
  const double first = out_.front().dueMs;
  std::size_t last = 0;
  // A piece ends at a hang-up, at a byte queued to go alone, at a pause or at the queue's end.
  while (!out_[last].hangUp && !out_[last].pieceEnd && last + 1 < out_.size()) {
    const Pending& next = out_[last + 1];
    if (next.dueMs - out_[last].dueMs > step) break;  // a pause: the piece ends here
    // When the piece runs past maxHoldMs, the bytes up to here are offered, flagged false.
    if (!next.hangUp && next.dueMs > first + maxHoldMs) return Delivery{out_[last].dueMs, false};
    ++last;
  }
  return Delivery{out_[last].dueMs, true};
}

std::optional<double> ConverterModel::receiveDeadline() const {
  // While the boot loader is active, its deadline replaces the parser's.
  if (const auto boot = boot_.deadline()) return boot;
  if (state_ == ParseState::Idle) return std::nullopt;
  return deadlineMs_ + 0.001;
}

bool ConverterModel::owesAnswerWithin(double withinMs, double gapMs) const {
  if (gapMs > 0) {
    if (out_.empty() || out_.front().hangUp) return false;
    const Pending& next = out_.front();
    // In gap mode only the front byte counts: it must be due within withinMs of its request and
    // within gapMs of the last byte taken.
    return next.dueMs - next.askedMs <= withinMs && next.dueMs - lastTakenDueMs_ <= gapMs;
  }
  // A start or stop byte is carried out once its tail time has passed
  // without more bytes; it may be answered then.
  if (loneCommandPending() && deadlineMs_ - lastByteMs_ <= withinMs) return true;
  // Otherwise any queued byte due within withinMs of its request counts.
  for (const Pending& p : out_)
    if (p.dueMs - p.askedMs <= withinMs) return true;
  return false;
}

void ConverterModel::lineDropped(double nowMs) {
  advance(nowMs);
  out_.clear();
  // Pulled back, so the next answer starts from now and not behind the bytes dropped here.
  txWireMs_ = std::min(txWireMs_, nowMs);
  if (state_ == ParseState::Frame) ignoredBytes_ += frame_.size();
  resetParser();
}

std::size_t ConverterModel::settledLogSize() const {
  // During a write's data phase the last entry still grows, so it is left out.
  if (state_ == ParseState::Data && !log_.empty()) return log_.size() - 1;
  return log_.size();
}

}  // namespace kavex::sim
