/*
 * Runs a ConverterModel behind a PtyTransport on a pseudo-terminal and gives tests locked access
 * to it. start builds the model from SimOptions off the lock, moves it into model_ under mutex_,
 * and only then hands model_ and mutex_ to the transport, so every accessor here takes mutex_
 * before touching model_. A running converter is listed in a process-wide registry that the static
 * answerOnItsWay searches by device path. stop leaves the registry first, then removes the
 * optional port link, a symlink in a private temporary folder, and then takes the transport down.
 */
#include "simulated_converter.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "demo_memory.h"

namespace kavex::sim {

BoardFamily boardFamilyOf(const std::string& typeCode) { return typeRow(typeCode).board; }

namespace {

// The converters running in this process, for answerOnItsWay.
std::mutex& registryMutex() {
  // Function-local statics are initialized once on the first call, even when first calls come from
  // several threads at once.
  static std::mutex m;
  return m;
}
std::vector<SimulatedConverter*>& registry() {
  static std::vector<SimulatedConverter*> r;
  return r;
}

}  // namespace

// Going through stop means a destroyed converter never stays in the registry, and its link and
// transport are taken down with it.
SimulatedConverter::~SimulatedConverter() { stop(); }

bool SimulatedConverter::answerOnItsWay(const std::string& device, std::uint64_t farWritten, std::uint64_t farArrived,
                                        double withinMs, double gapMs) {
  // The registry lock is held through the transport's answer; stop erases under this lock before
  // it resets transport_, so a listed converter's transport is still there.
  std::lock_guard lock(registryMutex());
  for (SimulatedConverter* sim : registry()) {
    // A test may name the port link or the pseudo-terminal behind it, so both path_ and
    // slavePath() match; the first matching converter answers.
    if (!sim->transport_ || (device != sim->path_ && device != sim->transport_->slavePath())) continue;
    return sim->transport_->answerOnItsWay(farWritten, farArrived, withinMs, gapMs);
  }
  return false;
}

std::string SimulatedConverter::start(const SimOptions& options) {
  // A second start would replace a transport that is still serving model_.
  if (transport_) throw std::runtime_error("the simulated converter is already running");
  ConverterModel model(options.typeCode, options.generation);
  model.setBaud(options.baud);
  model.setParity(options.parity);
  model.setPacing(options.pace);
  model.setSilentCurveHeaders(options.silentCurveHeaders);
  model.setDropsDataBeforeHeaderAnswer(options.dropsDataBeforeHeaderAnswer);
  model.setDelivery(options.delivery);
  model.setTimeScale(options.timeScale);
  model.setSpindleClock(options.spindleClock);
  if (options.configKey) model.setConfigKey(*options.configKey);
  // A memory file takes precedence over demoMemory; a failed load throws with the model's error
  // text before anything is served.
  if (!options.memoryFile.empty()) {
    std::string error;
    if (!model.loadMemoryFile(options.memoryFile, &error)) throw std::runtime_error(error);
  } else if (options.demoMemory) {
    model.setMemory(demoMemory(options.typeCode));
  }
  if (options.testBoard) model.setTestBoard(TestBoardModel(boardFamilyOf(options.typeCode)));
  if (!options.flashFile.empty()) {
    std::ifstream in(options.flashFile, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened leaves the stream failed without eof and throws here; opened
    // contents of any length go to setFlashBytes, whose refusal throws with the byte count.
    if (!in.good() && !in.eof()) throw std::runtime_error("cannot read " + options.flashFile);
    if (!model.bootLoader().setFlashBytes(bytes))
      throw std::runtime_error(options.flashFile + ": " + std::to_string(bytes.size()) +
                               " bytes, a flash image has 147456");
  }
  // Entering the boot loader comes after any flash image has been given to it.
  if (options.bootLoader) model.enterBootLoader();
  {
    // The lock covers the move because accessors on other threads may already read model_ before a
    // transport exists.
    std::lock_guard lock(mutex_);
    model_ = std::move(model);
  }
  auto transport = std::make_unique<PtyTransport>(model_, mutex_);
  // transport_ is assigned only after the transport's start returns, so a throwing start leaves
  // running() false and allows another start.
  path_ = transport->start();
  transport_ = std::move(transport);
  if (options.portLink) {
    const auto fail = [this](const char* what) {
      // errno is saved first because stop may overwrite it; stopping before the throw leaves no
      // transport running, and the converter is not yet registered.
      const int error = errno;
      stop();
      throw std::system_error(error, std::generic_category(), what);
    };
    std::string dir = (std::filesystem::temp_directory_path() / "kavex-port-XXXXXX").string();
    // mkdtemp fills in the trailing XXXXXX of dir's buffer in place; linkDir_ is set only after it
    // succeeds, so removeLink deletes only a folder made here.
    if (!::mkdtemp(dir.data())) fail("mkdtemp");
    linkDir_ = dir;
    const std::string link = dir + "/port";
    // On failure linkDir_ is already set, so fail's stop removes the new folder too.
    if (::symlink(path_.c_str(), link.c_str()) != 0) fail("symlink");
    path_ = link;
  }
  // Registration comes last, only once everything above has succeeded.
  std::lock_guard lock(registryMutex());
  registry().push_back(this);
  return path_;
}

void SimulatedConverter::removeLink() {
  if (linkDir_.empty()) return;
  std::error_code ignored;
  // The error_code overload does not throw; clearing linkDir_ makes later calls do nothing.
  std::filesystem::remove_all(linkDir_, ignored);
  linkDir_.clear();
}

void SimulatedConverter::stop() {
  {
    std::lock_guard lock(registryMutex());
    // Leaving the registry first keeps answerOnItsWay from reaching a transport that is being
    // stopped. stop also does no harm on a converter that never started.
    std::erase(registry(), this);
  }
  removeLink();
  if (transport_) transport_->stop();
  transport_.reset();
}

// Needs a transport and that transport's own running state.
bool SimulatedConverter::running() const { return transport_ && transport_->running(); }

// Overwrites any earlier value; with portLink this is the link, not the pseudo-terminal.
void SimulatedConverter::setPortsEnvironment() const { ::setenv("KAVEX_PORTS", path_.c_str(), 1); }

Block SimulatedConverter::block(int number) const {
  std::lock_guard lock(mutex_);
  return model_.block(number);
}

void SimulatedConverter::setBlock(int number, const Block& data) {
  std::lock_guard lock(mutex_);
  model_.setBlock(number, data);
}

std::string SimulatedConverter::blockHex(int number) const { return toHex(block(number)); }

Bytes SimulatedConverter::memory() const {
  std::lock_guard lock(mutex_);
  return model_.memory();
}

void SimulatedConverter::setMemory(const Bytes& bytes) {
  std::lock_guard lock(mutex_);
  model_.setMemory(bytes);
}

std::vector<Bytes> SimulatedConverter::requestLog() const {
  std::lock_guard lock(mutex_);
  return model_.requestLog();
}

std::vector<std::string> SimulatedConverter::requestLogHex() const {
  std::vector<std::string> lines;
  for (const Bytes& entry : requestLog()) lines.push_back(toHex(entry));
  return lines;
}

std::vector<double> SimulatedConverter::requestTimes() const {
  std::lock_guard lock(mutex_);
  return model_.requestTimes();
}

std::size_t SimulatedConverter::requestCount() const {
  std::lock_guard lock(mutex_);
  return model_.requestLog().size();
}

// Read from the transport without mutex_; 0 when none exists.
double SimulatedConverter::clockMs() const { return transport_ ? transport_->nowMs() : 0.0; }

void SimulatedConverter::clearRequestLog() {
  std::lock_guard lock(mutex_);
  model_.clearRequestLog();
}

// Polls every 2 ms, checking under the lock and sleeping outside it so the transport can keep
// logging. With timeoutMs 0 it checks once and returns false unless count requests are already
// there.
bool SimulatedConverter::waitForRequests(std::size_t count, int timeoutMs) const {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (model_.requestLog().size() >= count) return true;
    }
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void SimulatedConverter::addFault(const Fault& fault) {
  std::lock_guard lock(mutex_);
  model_.addFault(fault);
}

void SimulatedConverter::clearFaults() {
  std::lock_guard lock(mutex_);
  model_.clearFaults();
}

void SimulatedConverter::hangUp() {
  removeLink();  // an unplugged adapter's device is gone
  // transport_ is not reset here, so hungUp() can still report the hang-up; only stop releases it.
  if (transport_) transport_->hangUp();
}

bool SimulatedConverter::portClosed() const { return transport_ && transport_->farEndClosed(); }

bool SimulatedConverter::hungUp() const { return transport_ && transport_->hungUp(); }

}  // namespace kavex::sim
