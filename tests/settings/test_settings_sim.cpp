// Operating hours, error history and identification end to end: read from
// the simulated converter, edit in the dialogs, write with F7, and find the
// changes, and only those, in the converter's memory.
#include <QApplication>

#include "common/fixedtext.h"
#include "demo_memory.h"
#include "dialog_fixture.h"
#include "settings/hourstext.h"
#include "settings/ident1.h"
#include "settings/statistik1b.h"
#include "settings/statistik1f.h"
#include "support/core/linkseam.h"
#include "support/road_support.h"

namespace {
namespace settings_sim_test {

namespace {

using kavex::sim::Bytes;

class SettingsRoadTest : public road::RoadTest {
 protected:
  void TearDown() override {
    if (Formstart && kavex::TestSeam(kavex::Link()).ComPort) kavex::TestSeam(kavex::Link()).ComPort->Close();
    sim.stop();
    road::RoadTest::TearDown();
  }

  static void PutWord(Bytes& m, int block, int word, std::uint16_t v) {
    m[std::size_t(block) * 32 + 2 * word] = std::uint8_t(v & 0xFF);
    m[std::size_t(block) * 32 + 2 * word + 1] = std::uint8_t(v >> 8);
  }
  static std::uint16_t Word(const Bytes& m, int block, int word) {
    return std::uint16_t(m[std::size_t(block) * 32 + 2 * word] | (m[std::size_t(block) * 32 + 2 * word + 1] << 8));
  }

  kavex::sim::SimulatedConverter sim;
};

TEST_F(SettingsRoadTest, EditedHoursIdentificationAndNotesReachTheConverterWithF7) {
  const QString port = StartSim(sim);
  // Spindle slot 4 has counted hours although it holds no curve.
  Bytes memory = sim.memory();
  for (int w = 0; w < 8; ++w) PutWord(memory, 63, w, std::uint16_t(0x0101 * (w + 1)));
  sim.setMemory(memory);
  UsePorts({port});
  PressStart();
  ASSERT_TRUE(messages.empty()) << MessageTexts().join('|').toStdString();
  ASSERT_EQ(DataPresent, 1);
  const Bytes before = sim.memory();

  // Operating hours: the converter's 0-40 % band and a reset of spindle 4.
  InWindow(
      statistikb, [] { ui::Click(Formstart->Passoverbtn6); },
      [] {
        ui::Type(statistikb->Umf30, QStringLiteral("5:07"));
        ui::Click(statistikb->ResetS[3]);
        ui::Click(statistikb->Button1);
      });
  // The error history is only looked at.
  InWindow(
      statistikf, [] { ui::Click(Formstart->Passoverbtn7); },
      [] { QTest::keyClick(statistikf->Panel4, Qt::Key_Escape); });
  // Identification: a new serial number and a note.
  InWindow(Identifikation, Formstart->Ident1, [] {
    ui::Type(Identifikation->Edit2, QStringLiteral("4711"));
    ui::Type(Identifikation->Memo1, QStringLiteral("Serviced"));
    QTest::keyClick(Identifikation->Memo1, Qt::Key_Return);
    QTest::keyClicks(Identifikation->Memo1, QStringLiteral("bearings new"));
    ui::Click(Identifikation->Button1);
  });
  EXPECT_FALSE(Formstart->Panel8->isHidden());
  ASSERT_EQ(messages.size(), 1u);  // the safety question of the identification
  messages.clear();

  sim.clearRequestLog();
  QWidget* focus = Formstart->focusWidget() ? Formstart->focusWidget() : static_cast<QWidget*>(Formstart);
  QTest::keyClick(focus, Qt::Key_F7);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.front().text, Formstart->MsgConfirmWrite);
  EXPECT_EQ(messages.back().text, Formstart->MsgWriteOk) << MessageTexts().join('|').toStdString();
  EXPECT_TRUE(Formstart->Panel8->isHidden());

  const Bytes after = sim.memory();
  auto blockHex = [&](int b) { return sim.blockHex(b); };
  EXPECT_EQ(blockHex(302).substr(0, 11), "05 00 07 00");
  EXPECT_EQ(blockHex(63).substr(0, 47), "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
  EXPECT_EQ(Word(after, 259, 0), 4711);
  EXPECT_EQ(Word(after, 259, 15), kavex::sim::sum15(&after[259 * 32]));
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&after[266 * 32]), 1024),
            QByteArray("Serviced\r\nbearings new") + QByteArray(1024 - 22, ' '));

  // Everything else as before, but the spindle totals: the dialog shows
  // each as the sum of its bands and OK stores that (the demonstration
  // slots' stored totals are a minute-carry short of them).
  Bytes expected = before;
  for (int slot = 1; slot <= 16; ++slot) {
    const int b = kavex::CurveBlockNumber(slot, 15);
    TOperatingHours hours{};
    for (int c = 0; c < 3; ++c) hours.Counter[c] = {Word(before, b, 2 * c), Word(before, b, 2 * c + 1)};
    const THoursCounter total = kavex::BandTotal(hours);
    PutWord(expected, b, 6, total.Hours);
    PutWord(expected, b, 7, total.Minutes);
  }
  PutWord(expected, 302, 0, 5);
  PutWord(expected, 302, 1, 7);
  std::fill_n(expected.begin() + 63 * 32, 16, 0);
  PutWord(expected, 259, 0, 4711);
  PutWord(expected, 259, 15, kavex::sim::sum15(&expected[259 * 32]));
  const QByteArray note = QByteArray("Serviced\r\nbearings new") + QByteArray(1024 - 22, ' ');
  std::copy(note.begin(), note.end(), expected.begin() + 266 * 32);
  for (int b = 0; b < kavex::kBlockCount; ++b)
    EXPECT_TRUE(std::equal(after.begin() + b * 32, after.begin() + b * 32 + 32, expected.begin() + b * 32))
        << "block " << b << ": " << sim.blockHex(b);
}

// A spindle's total the dialog shows as the sum of its bands reaches the
// converter as shown, whatever total the converter held; after a band is
// edited the new sum does.
TEST_F(SettingsRoadTest, ASpindleTotalReachesTheConverterAsShown) {
  const QString port = StartSim(sim);
  Bytes memory = sim.memory();
  const int block = kavex::CurveBlockNumber(2, 15);
  const std::uint16_t stored[8] = {1, 50, 2, 30, 0, 47, 99, 99};
  for (int w = 0; w < 8; ++w) PutWord(memory, block, w, stored[w]);
  sim.setMemory(memory);
  UsePorts({port});
  PressStart();
  ASSERT_TRUE(messages.empty()) << MessageTexts().join('|').toStdString();
  ASSERT_EQ(DataPresent, 1);

  struct Step {
    const char* band;  // the band of slot 2 typed into and left with Tab (none: OK at once)
    const char* typed;
    const char* shown;      // the total the dialog shows at OK
    const char* onTheWire;  // slot 2's hours after F7
  };
  const Step steps[] = {
      {nullptr, nullptr, "5:07", "01 00 32 00 02 00 1E 00 00 00 2F 00 05 00 07 00"},
      {"Spin30_2", "2:50", "6:07", "02 00 32 00 02 00 1E 00 00 00 2F 00 06 00 07 00"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.shown);
    QString shown;
    ASSERT_TRUE(InWindow(
        statistikb, [] { ui::Click(Formstart->Passoverbtn6); },
        [&] {
          if (s.band) {
            QLineEdit* band = statistikb->findChild<QLineEdit*>(QLatin1String(s.band));
            ui::Type(band, QLatin1String(s.typed));
            QTest::keyClick(band, Qt::Key_Tab);
          }
          shown = statistikb->Spinges[1]->text();
          ui::Click(statistikb->Button1);
        }));
    EXPECT_EQ(shown, QLatin1String(s.shown));
    messages.clear();
    QWidget* focus = Formstart->focusWidget() ? Formstart->focusWidget() : static_cast<QWidget*>(Formstart);
    QTest::keyClick(focus, Qt::Key_F7);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().text, Formstart->MsgWriteOk) << MessageTexts().join('|').toStdString();
    EXPECT_EQ(sim.blockHex(block).substr(0, 47), s.onTheWire);
  }
}

}  // namespace

}  // namespace settings_sim_test
}  // namespace
