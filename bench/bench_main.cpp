// The benchmark runner: starts the program headless (every window created,
// message boxes, file dialogs, modal windows and help answered by doubles)
// and runs the registered benchmarks.
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "app/forms.h"
#include "bench.h"
#include "mainwindow/help.h"
#include "mainwindow/main.h"
#include "platform/filedialog.h"
#include "platform/form.h"
#include "platform/msgbox.h"
#include "support/core/linkseam.h"

namespace kavex::bench {

namespace {

// A function-local static, so benchmarks registered from other files' static initializers find the
// map built whatever the initialization order; the map runs them in name order, and a second
// registration under one name replaces the first.
std::map<std::string, BenchFunction>& Registry() {
  static std::map<std::string, BenchFunction> registry;
  return registry;
}

// The Bench that main is running, set only around each benchmark's call and null otherwise; the
// free Measure and the message box handler reach the running benchmark through it.
Bench* current = nullptr;

double Seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

// RUSAGE_SELF sums user and system time over every thread of the process, the simulator's
// included.
double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return Seconds(u.ru_utime) + Seconds(u.ru_stime);
}

// Each directory under /proc/self/task is named by the id of one thread of this process.
std::vector<int> ThreadIds() {
  std::vector<int> ids;
  for (const QString& name : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    ids.push_back(name.toInt());
  return ids;
}

// RUSAGE_THREAD counts only the calling thread; Measure calls this on the thread that runs main,
// which is the GUI thread.
double GuiThreadCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return Seconds(u.ru_utime) + Seconds(u.ru_stime);
}

// Time a thread of this process has run, from the scheduler's statistics.
double ThreadCpuSeconds(int tid) {
  QFile f(QStringLiteral("/proc/self/task/%1/schedstat").arg(tid));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  // The first field of schedstat is the thread's time on the CPU in nanoseconds; a thread whose
  // file can no longer be opened counts 0.
  return f.readAll().split(' ').value(0).toDouble() / 1e9;
}

}  // namespace

// The constant true lets a call stand as the initializer of a variable.
bool Register(const char* name, BenchFunction function) {
  Registry()[name] = std::move(function);
  return true;
}

Bench::~Bench() {
  if (Formstart && kavex::TestSeam(kavex::Link()).ComPort) kavex::TestSeam(kavex::Link()).ComPort->Close();
  if (sim_) sim_->stop();
}

kavex::sim::SimOptions Bench::PacedOptions() {
  kavex::sim::SimOptions options;
  options.baud = 115200;
  options.pace = true;
  return options;
}

// The earlier port and simulator are closed first; the threads that appear across start are taken
// as the simulator's, for Measure to charge separately. A port that fails to open marks the run
// failed but still returns the simulator.
kavex::sim::SimulatedConverter& Bench::StartConverter(const kavex::sim::SimOptions& options) {
  if (kavex::TestSeam(kavex::Link()).ComPort) kavex::TestSeam(kavex::Link()).ComPort->Close();
  if (sim_) sim_->stop();
  sim_ = std::make_unique<kavex::sim::SimulatedConverter>();
  const std::vector<int> before = ThreadIds();
  const std::string path = sim_->start(options);
  simThreads_.clear();
  for (int tid : ThreadIds())
    if (std::find(before.begin(), before.end(), tid) == before.end()) simThreads_.push_back(tid);
  sim_->setPortsEnvironment();
  auto* port = kavex::TestSeam(kavex::Link()).ComPort;
  port->DeviceName = QString::fromStdString(path);
  port->BaudRate = options.baud;
  port->DataBits = 8;
  port->Parity = options.parity ? kavex::TParity::Even : kavex::TParity::None;
  port->StopBits = 1;
  if (!port->Open()) Fail("port", "cannot open " + path);
  return *sim_;
}

void Bench::Report(const std::string& name, double value) {
  std::printf("%s: %.4f\n", name.c_str(), value);
  std::fflush(stdout);
}

void Bench::Fail(const std::string& name, const std::string& text) {
  failed_ = true;
  std::printf("%s_error: %s\n", name.c_str(), text.c_str());
  std::fflush(stdout);
}

Measurement Bench::Measure(const std::function<void()>& work) {
  auto simCpu = [this] {
    double sum = 0;
    for (int tid : simThreads_) sum += ThreadCpuSeconds(tid);
    return sum;
  };
  QElapsedTimer clock;
  const double cpu0 = ProcessCpuSeconds();
  const double sim0 = simCpu();
  const double gui0 = GuiThreadCpuSeconds();
  clock.start();
  work();
  Measurement m;
  m.elapsedS = double(clock.nsecsElapsed()) / 1e9;
  m.simulatorCpuS = simCpu() - sim0;
  m.guiCpuS = GuiThreadCpuSeconds() - gui0;
  // The simulator runs in this process, so its threads are taken out of the process time: 1.2 s of
  // process CPU with 0.5 s on simulator threads gives cpuS 0.7.
  m.cpuS = ProcessCpuSeconds() - cpu0 - m.simulatorCpuS;
  return m;
}

// Without a running benchmark, a temporary Bench has no simulator threads, so simulatorCpuS comes
// out 0.
Measurement Measure(const std::function<void()>& work) {
  if (current) return current->Measure(work);
  Bench none;
  return none.Measure(work);
}

// At 10 bits per byte (start, 8 data, stop), 36 bytes at 115,200 baud take 36 × 10 / 115200 =
// 0.003125 s.
double WireSeconds(long bytes, int baud, int bitsPerByte) { return double(bytes) * bitsPerByte / baud; }

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  // Odd counts read one middle value twice; even counts average the two middle ones: {4, 1, 3, 2}
  // sorts to 1 2 3 4, giving (2 + 3) / 2 = 2.5. An empty list gives 0.
  return (values[(n - 1) / 2] + values[n / 2]) / 2;
}

}  // namespace kavex::bench

kavex::MessageBoxHandler kavex::bench::AnsweringMessageBoxes() {
  return [](const QString& text, const QString&, int flags) {
    if (current) current->messages.push_back(text.toStdString());
    // The low four flag bits select the box's buttons: Yes/No boxes are answered Yes, all others
    // OK.
    return (flags & 0x0F) == kavex::MB_YESNO ? kavex::IDYES : kavex::IDOK;
  };
}

int main(int argc, char** argv) {
  using namespace kavex::bench;
  // Headless, on a screen of 1280 x 800 pixels: the size the program's
  // windows must fit without scrolling.
  QTemporaryDir screenDir;
  const QString screenConfig = screenDir.filePath(QStringLiteral("screen.json"));
  {
    QFile f(screenConfig);
    if (f.open(QIODevice::WriteOnly)) {
      f.write(R"({ "screens": [ { "name": "Screen1280x800", "x": 0, "y": 0, "width": 1280, "height": 800,
                                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] })");
    }
  }
  // Set before QApplication is built, since the platform plugin and its screen file are read when
  // it starts.
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screenConfig).toLocal8Bit());
  // The program's own port search finds nothing (never the machine's own
  // serial ports); each benchmark names its simulator's port. The built-in
  // keys hold.
  qputenv("KAVEX_PORTS", "/nonexistent/kavex-port");
  QTemporaryDir settingsDir;
  // A settings file in a temporary directory, so each run starts from settings of its own.
  qputenv("KAVEX_SETTINGS", settingsDir.filePath(QStringLiteral("kavex.ini")).toLocal8Bit());
  QApplication app(argc, argv);
  // The modal hook closes windows as they open; without this, closing the last one would quit the
  // application.
  app.setQuitOnLastWindowClosed(false);

  kavex::SetMessageBoxHandler(AnsweringMessageBoxes());
  kavex::SetFileDialogHandler([](const kavex::FileDialogRequest&) { return std::optional<QString>(); });
  kavex::KavexForm::SetModalHook([](kavex::KavexForm* form) { form->Close(); });
  kavex::SetHelpViewer([](const QString&, int) { return true; });
  CreateAllForms();

  // Names given on the command line pick the benchmarks to run; with none, all of them run.
  std::set<std::string> wanted(argv + 1, argv + argc);
  bool failed = false;
  for (auto& [name, function] : Registry()) {
    if (!wanted.empty() && !wanted.count(name)) continue;
    Bench bench;
    current = &bench;
    function(bench);
    failed = failed || bench.Failed();
    current = nullptr;
  }
  DestroyAllForms();
  kavex::SetMessageBoxHandler({});
  kavex::SetFileDialogHandler({});
  kavex::KavexForm::SetModalHook({});
  // Any failing benchmark makes the exit code 1; the others still run.
  return failed ? 1 : 0;
}
