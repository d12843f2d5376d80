#pragma once
// End-to-end tests of the road from "Start" to a converter on screen: the
// program's real code on pseudo-terminals, served by simulated converters.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QLabel>
#include <QProgressBar>
#include <QStringList>
#include <cstring>
#include <memory>
#include <vector>

#include "common/paramimage.h"
#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "production/test0873.h"
#include "production/test0918.h"
#include "simulated_converter.h"
#include "support/core/linkseam.h"
#include "support/core/sim_fixture.h"
#include "support/program_fixture.h"
#include "support/user_input.h"

namespace road {

// A port that opens but where nothing answers.
class SilentPty {
 public:
  SilentPty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0)
      path_ = QString::fromLocal8Bit(ptsname(master_));
  }
  ~SilentPty() {
    if (master_ >= 0) ::close(master_);
  }
  SilentPty(const SilentPty&) = delete;
  SilentPty& operator=(const SilentPty&) = delete;
  const QString& path() const { return path_; }

 private:
  int master_ = -1;
  QString path_;
};

class RoadTest : public ProgramTest {
 protected:
  void TearDown() override {
    ProgramTest::TearDown();
    qunsetenv("KAVEX_PORTS");
  }

  // Starts a simulated converter and returns its port.
  QString StartSim(kavex::sim::SimulatedConverter& s, const kavex::sim::SimOptions& o = {}) {
    return QString::fromStdString(s.start(o));
  }
  // Opens the link's port on `path` at `baud` 8N1, as a probe leaves it.
  static void OpenLinkPort(const QString& path, int baud) { ASSERT_TRUE(::OpenLinkPort(path, baud)); }
  // The ports the program lists, in this order (they must all open).
  void UsePorts(const QStringList& ports) {
    qputenv("KAVEX_PORTS", ports.join(QLatin1Char(':')).toLocal8Bit());
    kavex::Link().EnumerateComPorts();
    ASSERT_EQ(kavex::Link().ComPortCount(), ports.size());
  }
  // "Start" on the start screen: the main window searches and reads.
  void PressStart() { user::Click(Form1->Panel1); }
  // The main window closed: the start screen is on screen again.
  static void BackToStartScreen() {
    Formstart->Hide();
    Form1->Show();
  }

  static bool ReadWriteButtonsEnabled() {
    for (QWidget* b :
         {Formstart->Panel1, Formstart->Panel2, Formstart->Panel9, Formstart->Panel10, Formstart->PassOverBtn001,
          Formstart->PassOverBtn002, Formstart->PassOverBtn09, Formstart->PassoverBtn010})
      if (!b->isEnabled()) return false;
    return true;
  }
  static bool ProgressHidden() {
    for (QWidget* w : {static_cast<QWidget*>(Formstart->ProgressBar1), static_cast<QWidget*>(Formstart->Label7),
                       static_cast<QWidget*>(Formstart->Label1), static_cast<QWidget*>(Testform0873->ProgressBar01),
                       static_cast<QWidget*>(Testform0873->Label07), static_cast<QWidget*>(Testform0873->Label01),
                       static_cast<QWidget*>(Testform0918->ProgressBar01), static_cast<QWidget*>(Testform0918->Label07),
                       static_cast<QWidget*>(Testform0918->Label01)})
      if (!w->isHidden()) return false;
    return true;
  }
  // The curves (record bytes 4..515 behind "SKP5") and the general area of
  // the image equal the converter memory.
  static void ExpectImageEqualsMemory(const kavex::sim::Bytes& memory) {
    ASSERT_EQ(memory.size(), kavex::kTransferBytes);
    for (int slot = 1; slot <= 16; ++slot) {
      SCOPED_TRACE(slot);
      const auto bytes = kavex::CurveBytes(ParamImage.Curve(slot));
      EXPECT_EQ(std::memcmp(bytes.data(), "SKP5", 4), 0);
      EXPECT_EQ(std::memcmp(bytes.data() + 4, memory.data() + 512 * (slot - 1), 512), 0);
    }
    EXPECT_EQ(std::memcmp(&ParamImage.General, memory.data() + 256 * 32, sizeof(TGeneralArea)), 0);
  }
  static bool ImageCurvesEmpty() {
    static const TCurveRecord zero{};
    for (int slot = 1; slot <= 16; ++slot)
      if (std::memcmp(&ParamImage.Curve(slot), &zero, sizeof zero) != 0) return false;
    for (int slot = 1; slot <= 16; ++slot)
      for (char c : ParamImage.CurveFileName(slot))
        if (c != 0) return false;
    return true;
  }
  static std::vector<std::string> Requests(const kavex::sim::SimulatedConverter& s) { return s.requestLogHex(); }
  static int CountStartingWith(const std::vector<std::string>& log, const std::string& head) {
    int n = 0;
    for (const auto& r : log) n += r.rfind(head, 0) == 0 ? 1 : 0;
    return n;
  }
  bool ModalShown(const char* form) const {
    for (const auto& m : modals)
      if (m.form == QLatin1String(form)) return true;
    return false;
  }
};

}  // namespace road
