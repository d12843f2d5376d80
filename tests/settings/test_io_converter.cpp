// From the converter through the digital inputs dialog and back: read, edit,
// write only the I/O blocks (F6), against the simulated converter.
#include "settings/dig_ein.h"

#include <QAbstractItemView>
#include <QTest>

#include "demo_memory.h"
#include "support/road_support.h"

namespace {
namespace io_converter_test {

namespace {

using kavex::sim::Bytes;

class IoConverterTest : public road::RoadTest {
 protected:
  static void PutWord(Bytes& m, int block, int word, std::uint16_t v) {
    m[std::size_t(block) * 32 + 2 * word] = std::uint8_t(v & 0xFF);
    m[std::size_t(block) * 32 + 2 * word + 1] = std::uint8_t(v >> 8);
  }
  static std::uint16_t Word(const kavex::sim::Block& b, int word) {
    return static_cast<std::uint16_t>(b[std::size_t(2 * word)] | (b[std::size_t(2 * word + 1)] << 8));
  }
  kavex::sim::SimulatedConverter sim;
};

TEST_F(IoConverterTest, StartStopOnAFreeInputLowActiveReachesTheConverter) {
  kavex::sim::SimOptions o;
  o.typeCode = "0918";
  const QString port = StartSim(sim, o);
  Bytes m = sim.memory();
  const std::uint16_t words[15] = {0x0100, 0x0200, 0x0400, 0x0800, 0x0001, 0x0002, 0x0004, 0x8008, 0x0010,
                                   0x8002, 0x1111, 0x2222, 0x3333, 0x0280, 0x4444};
  for (int w = 0; w < 15; ++w) PutWord(m, 260, w, words[w]);
  PutWord(m, 260, 15, kavex::sim::sum15(&m[260 * 32]));
  sim.setMemory(m);
  UsePorts({port});
  PressStart();
  ASSERT_EQ(DataPresent, 1) << MessageTexts().join(QLatin1Char('|')).toStdString();
  ASSERT_EQ(kavex::Link().TypeCode, QStringLiteral("0918"));
  messages.clear();

  onModal = [](kavex::KavexForm* f) {
    ASSERT_EQ(f, Dig_eing);
    auto* d = Dig_eing;
    ASSERT_EQ(d->ComboBox1->currentIndex(), 0);
    // Digital input 6 is free: pick it for start/stop, low active.
    QTest::mouseClick(d->ComboBox1, Qt::LeftButton);
    for (int i = 0; i < 5; ++i) QTest::keyClick(d->ComboBox1->view(), Qt::Key_Down);
    QTest::keyClick(d->ComboBox1->view(), Qt::Key_Return);
    ASSERT_EQ(d->ComboBox1->currentIndex(), 5);
    QTest::keyClick(d->ComboBox11, Qt::Key_Down);
    ASSERT_EQ(d->ComboBox11->currentIndex(), 1);
    QTest::mouseClick(d->Button1, Qt::LeftButton);
  };
  QTest::mouseClick(Formstart->Passoverbtn1, Qt::LeftButton);
  onModal = nullptr;
  ASSERT_EQ(MessageTexts(), QStringList{Formstart->MsgStartSignalCaution});
  ASSERT_FALSE(Formstart->Panel8->isHidden());

  sim.clearRequestLog();
  messages.clear();
  QTest::keyClick(Formstart, Qt::Key_F6);
  ASSERT_EQ(MessageTexts(), QStringList({Formstart->MsgConfirmWrite, Formstart->MsgWriteOk}));

  std::vector<std::string> heads;
  for (const auto& r : Requests(sim)) heads.push_back(r.substr(0, 8));
  ASSERT_FALSE(heads.empty());
  EXPECT_EQ(heads.front(), "10 4B 58");
  const std::vector<std::string> expected = {"10 4B 58", "22 04 01", "22 05 01", "22 06 01",
                                             "22 07 01", "22 08 01", "22 09 01"};
  EXPECT_EQ(heads, expected);

  const auto b260 = sim.block(260);
  EXPECT_EQ(Word(b260, 4), 0x8020);           // digital input 6, low active
  EXPECT_EQ(Word(b260, 13), 0x0280 | 0x0010);  // bit 4 added, bits 7 and 9 as read
  for (int w : {9, 10, 11, 12, 14}) EXPECT_EQ(Word(b260, w), words[w]) << w;
  for (int w : {0, 1, 2, 3, 5, 6, 7, 8}) EXPECT_EQ(Word(b260, w), words[w]) << w;
  EXPECT_EQ(Word(b260, 15), kavex::sim::sum15(b260.data()));
  for (int b = 260; b <= 265; ++b) {
    const auto img = kavex::ImageBlock(ParamImage, b);
    const auto conv = sim.block(b);
    EXPECT_TRUE(std::equal(img.begin(), img.end(), conv.begin())) << b;
  }
  EXPECT_TRUE(Formstart->Panel8->isHidden());
}

// Every encoding a digital-input word can hold, in every editable row, comes
// back from the converter, through the dialog's OK and F6, byte for byte.
TEST_F(IoConverterTest, UnchangedDigitalInputsSurviveOkAndF6OnTheWire) {
  struct Encoding {
    std::uint16_t word;
    bool low;  // the row's low-active mask bit
  };
  std::vector<Encoding> encodings;
  for (bool low : {false, true})
    for (std::uint16_t code : {0x0001, 0x0002, 0x0004, 0x0008, 0x0010, 0x0020, 0x0100, 0x0200, 0x0400, 0x0800})
      encodings.push_back({static_cast<std::uint16_t>(code | (low ? 0x8000 : 0)), low});
  encodings.push_back({0x0000, false});  // always activated
  encodings.push_back({0x8000, true});   // always deactivated
  encodings.push_back({0x8000, false});  // always deactivated, mask bit clear
  const int n = static_cast<int>(encodings.size());

  kavex::sim::SimOptions o;
  o.typeCode = "0918";  // all nine editable rows shown
  const QString port = StartSim(sim, o);
  UsePorts({port});
  PressStart();
  ASSERT_EQ(DataPresent, 1) << MessageTexts().join(QLatin1Char('|')).toStdString();

  // Case c gives word w (0..8) the encoding c + w: over all cases every row
  // holds every encoding, and no input is used twice in one case.
  for (int c = 0; c < n; ++c) {
    SCOPED_TRACE(c);
    Bytes m = sim.memory();
    std::uint16_t mask = 0xFC00;  // bits 10..15 are carried as they are
    for (int w = 0; w < 9; ++w) {
      const Encoding& e = encodings[static_cast<std::size_t>((c + w) % n)];
      PutWord(m, 260, w, e.word);
      if (e.low) mask = static_cast<std::uint16_t>(mask | (1u << w));
    }
    PutWord(m, 260, 9, 0x8002);
    PutWord(m, 260, 13, mask);
    PutWord(m, 260, 15, kavex::sim::sum15(&m[260 * 32]));
    sim.setMemory(m);
    const kavex::sim::Block put = sim.block(260);

    messages.clear();
    QTest::keyClick(Formstart, Qt::Key_F9);
    ASSERT_EQ(kavex::ImageBlock(ParamImage, 260)[26], put[26]) << MessageTexts().join('|').toStdString();
    onModal = [](kavex::KavexForm* f) {
      ASSERT_EQ(f, Dig_eing);
      QTest::mouseClick(Dig_eing->Button1, Qt::LeftButton);
    };
    QTest::mouseClick(Formstart->Passoverbtn1, Qt::LeftButton);
    onModal = nullptr;
    messages.clear();
    QTest::keyClick(Formstart, Qt::Key_F6);
    ASSERT_EQ(MessageTexts(), QStringList({Formstart->MsgConfirmWrite, Formstart->MsgWriteOk}));

    const auto after = sim.block(260);
    for (int w = 0; w < 16; ++w) EXPECT_EQ(Word(after, w), Word(put, w)) << "word " << w;
  }
}

}  // namespace

}  // namespace io_converter_test
}  // namespace
