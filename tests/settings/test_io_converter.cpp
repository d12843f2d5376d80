// From the converter through the digital inputs dialog and back: read, edit,
// write only the I/O blocks (F6), against the simulated converter.
#include "mainwindow/select.h"
#include "settings/an_aus.h"
#include "settings/an_eing_0743.h"
#include "settings/an_eing_0873.h"
#include "settings/an_eing_0918.h"
#include "settings/dig_ausg.h"
#include "settings/dig_ein.h"
#include "settings/hourstext.h"
#include "settings/ident1.h"
#include "settings/statistik1b.h"
#include "settings/verzoeg1.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

#include <functional>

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
  // Starts a simulated converter of `type` (of the older generation at
  // 9,600 baud when `older`) whose memory `edit` changes (the block sums of
  // the general blocks made after), and reads it with the program's start,
  // choosing Kavex0743 where the model is asked for.
  void StartAndRead(const char* type, bool older, const std::function<void(Bytes&)>& edit) {
    kavex::sim::SimOptions o;
    o.typeCode = type;
    if (older) {
      o.generation = kavex::sim::Generation::Older;
      o.baud = 9600;
    }
    const QString port = StartSim(sim, o);
    Bytes m = sim.memory();
    edit(m);
    for (int b = 259; b <= 265; ++b) PutWord(m, b, 15, kavex::sim::sum15(&m[std::size_t(b) * 32]));
    sim.setMemory(m);
    UsePorts({port});
    onModal = [](kavex::KavexForm* form) {
      if (form != Formselect) return;
      Formselect->RadioButton1->setChecked(true);  // Kavex0743
      QTest::mouseClick(Formselect->Button1, Qt::LeftButton);
    };
    PressStart();
    onModal = nullptr;
    ASSERT_EQ(DataPresent, 1) << MessageTexts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(kavex::Link().TypeCode(), QLatin1String(type));
  }
  kavex::sim::SimulatedConverter sim;
};

TEST_F(IoConverterTest, StartStopOnAFreeInputLowActiveReachesTheConverter) {
  kavex::sim::SimOptions o;
  o.typeCode = "0918";
  const QString port = StartSim(sim, o);
  Bytes m = sim.memory();
  const std::uint16_t words[15] = {0x0100, 0x0200, 0x0400, 0x0800, 0x0001, 0x0002, 0x0004, 0x8008,
                                   0x0010, 0x8002, 0x1111, 0x2222, 0x3333, 0x0280, 0x4444};
  for (int w = 0; w < 15; ++w) PutWord(m, 260, w, words[w]);
  PutWord(m, 260, 15, kavex::sim::sum15(&m[260 * 32]));
  sim.setMemory(m);
  UsePorts({port});
  PressStart();
  ASSERT_EQ(DataPresent, 1) << MessageTexts().join(QLatin1Char('|')).toStdString();
  ASSERT_EQ(kavex::Link().TypeCode(), QStringLiteral("0918"));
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
  EXPECT_EQ(Word(b260, 4), 0x8020);            // digital input 6, low active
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
    bool shown = false;
    onModal = [&](kavex::KavexForm* f) {
      ASSERT_EQ(f, Dig_eing);
      shown = true;
      QTest::mouseClick(Dig_eing->Button1, Qt::LeftButton);
    };
    QTest::mouseClick(Formstart->Passoverbtn1, Qt::LeftButton);
    onModal = nullptr;
    ASSERT_TRUE(shown) << "the dialog never opened: its OK took nothing";
    messages.clear();
    QTest::keyClick(Formstart, Qt::Key_F6);
    ASSERT_EQ(MessageTexts(), QStringList({Formstart->MsgConfirmWrite, Formstart->MsgWriteOk}));

    const auto after = sim.block(260);
    for (int w = 0; w < 16; ++w) EXPECT_EQ(Word(after, w), Word(put, w)) << "word " << w;
  }
}

// Every settings dialog left with OK and nothing changed, on a converter
// whose memory holds codes the dialog has no item for: what the write sends
// back is what was read, block for block. (What a dialog derives from what
// it shows, a spindle's total and the analog source's option bit, agrees
// here with what is stored; where it does not, the tests below.)
struct UnchangedCase {
  const char* name;
  const char* type;
  bool older;             // older generation (the model is chosen by hand)
  void (*put)(Bytes& m);  // the codes outside the dialog's lists
  QAbstractButton* (*opener)();
  QAction* (*menu)();
  kavex::KavexForm* (*dialog)();
  QAbstractButton* (*ok)();
  bool everything;  // F7; else F6 (the I/O blocks)
};

void Put(Bytes& m, int block, int word, std::uint16_t v) {
  m[std::size_t(block) * 32 + 2 * word] = std::uint8_t(v & 0xFF);
  m[std::size_t(block) * 32 + 2 * word + 1] = std::uint8_t(v >> 8);
}
void PutWords(Bytes& m, int block, std::initializer_list<std::uint16_t> words) {
  int w = 0;
  for (std::uint16_t v : words) Put(m, block, w++, v);
}
// Every spindle's total the sum of its bands, as the hours dialog stores it.
void PutBandSums(Bytes& m) {
  for (int slot = 1; slot <= 16; ++slot) {
    const std::size_t at = std::size_t(kavex::CurveBlockNumber(slot, 15)) * 32;
    TOperatingHours hours{};
    std::memcpy(&hours, &m[at], sizeof hours);
    hours.Counter[3] = kavex::BandTotal(hours);
    std::memcpy(&m[at], &hours, sizeof hours);
  }
}
// The option word of block 265 with bit 2 ("set speed from an analog source") as given.
void PutOptionBit(Bytes& m, bool set) { Put(m, 265, 0, set ? 0x5A0C : 0x5A08); }

const UnchangedCase kUnchangedCases[] = {
    {"DigitalInputs", "0875", false,
     [](Bytes& m) {
       PutWords(m, 260,
                {0x0040, 0x1000, 0x0003, 0x8000, 0x0001, 0x7FFF, 0x0002, 0x8004, 0x0100, 0x1234, 0x1111, 0x2222, 0x3333,
                 0xFC10, 0x4444});
     },
     []() -> QAbstractButton* { return Formstart->Passoverbtn1; }, nullptr,
     []() -> kavex::KavexForm* { return Dig_eing; }, []() -> QAbstractButton* { return Dig_eing->Button1; }, false},
    {"RelayOutputs", "0875", false,
     [](Bytes& m) {
       PutWords(m, 261, {21, 5, 0xFFFF, 5, 20, 19, 40, 3, 0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x1020, 0x8206});
     },
     []() -> QAbstractButton* { return Formstart->Passoverbtn2; }, nullptr,
     []() -> kavex::KavexForm* { return Dig_aus; }, []() -> QAbstractButton* { return Dig_aus->Button1; }, false},
    {"AnalogInputs0873", "0875", false,
     [](Bytes& m) {
       PutWords(m, 262, {4, 7, 0xFFFF, 3, 0x1111, 0x2222, 0x3333, 3, 2, 0x4444, 0x5555, 0x6666, 0x7777, 0x8888, 1234});
       PutOptionBit(m, true);
     },
     []() -> QAbstractButton* { return Formstart->Passoverbtn3; }, nullptr,
     []() -> kavex::KavexForm* { return An_eing_0873; }, []() -> QAbstractButton* { return An_eing_0873->Button1; },
     false},
    {"AnalogInputs0918", "0918", false,
     [](Bytes& m) {
       PutWords(m, 262, {4, 0, 9, 2, 0x1111, 0x2222, 0x3333, 7, 3, 0x4444, 0x5555, 0x6666, 0x7777, 0x8888, 1005});
       PutOptionBit(m, true);
     },
     []() -> QAbstractButton* { return Formstart->Passoverbtn3; }, nullptr,
     []() -> kavex::KavexForm* { return An_eing_0918; }, []() -> QAbstractButton* { return An_eing_0918->Button1; },
     false},
    {"AnalogInputs0743", "0743", true,
     [](Bytes& m) {
       PutWords(m, 262, {4, 3, 0, 1, 0x1111, 0x2222, 0x3333, 5, 2, 0x4444, 0x5555, 0x6666, 0x7777, 0x8888, 1005});
       PutOptionBit(m, false);
     },
     []() -> QAbstractButton* { return Formstart->Passoverbtn3; }, nullptr,
     []() -> kavex::KavexForm* { return An_eing_0743; }, []() -> QAbstractButton* { return An_eing_0743->Button1; },
     false},
    {"AnalogOutputs", "0875", false,
     [](Bytes& m) {
       PutWords(m, 263, {9, 12, 0xFFFF, 8, 0x1111, 0x2222, 0x3333, 3, 0, 7, 1, 2, 9, 2, 0xFFFF});
     },
     []() -> QAbstractButton* { return Formstart->Passoverbtn4; }, nullptr,
     []() -> kavex::KavexForm* { return An_ausg; }, []() -> QAbstractButton* { return An_ausg->Button1; }, false},
    {"Delays", "0875", false,
     [](Bytes& m) {
       PutWords(m, 264,
                {0, 800, 6000, 65535, 1200, 2400, 3600, 4800, 0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666, 0x7777});
     },
     []() -> QAbstractButton* { return Formstart->Passoverbtn5; }, nullptr,
     []() -> kavex::KavexForm* { return Verzoeg; }, []() -> QAbstractButton* { return Verzoeg->Button1; }, false},
    {"Identification", "0875", false,
     [](Bytes& m) {
       for (int i = 0; i < 32; ++i) m[257 * 32 + std::size_t(i)] = std::uint8_t('A' + i % 26);
       PutWords(m, 259,
                {65535, 0x0D28, 65535, 0xA5A5, 0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666, 0x7777, 0x8888, 0x9999,
                 0xAAAA, 0xBBBB});
       const char notes[] = "first line\r\nsecond\rthird\0after the end";
       for (std::size_t i = 0; i < 1024; ++i) m[266 * 32 + i] = i < sizeof notes ? std::uint8_t(notes[i]) : 'x';
     },
     nullptr, [] { return Formstart->Ident1; }, []() -> kavex::KavexForm* { return Identifikation; },
     []() -> QAbstractButton* { return Identifikation->Button1; }, true},
    {"OperatingHours", "0875", false,
     [](Bytes& m) {
       PutWords(m, 302, {3, 75, 10, 0, 65535, 65535, 1, 1, 0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666, 0x7777});
       // Slot 2's bands hold 75 minutes in one of them.
       PutWords(m, kavex::CurveBlockNumber(2, 15), {3, 75, 2, 30, 0, 47});
       PutBandSums(m);
     },
     []() -> QAbstractButton* { return Formstart->Passoverbtn6; }, nullptr,
     []() -> kavex::KavexForm* { return statistikb; }, []() -> QAbstractButton* { return statistikb->Button1; }, true},
};

void PrintTo(const UnchangedCase& c, std::ostream* os) { *os << c.name; }

class UnchangedOk : public IoConverterTest, public ::testing::WithParamInterface<UnchangedCase> {};

TEST_P(UnchangedOk, WritesBackTheBlocksRead) {
  const UnchangedCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartAndRead(c.type, c.older, c.put));
  const Bytes read = sim.memory();

  bool shown = false;
  onModal = [&](kavex::KavexForm* form) {
    ASSERT_EQ(form, c.dialog());
    shown = true;
    QTest::mouseClick(c.ok(), Qt::LeftButton);
  };
  if (c.opener) QTest::mouseClick(c.opener(), Qt::LeftButton);
  else c.menu()->trigger();
  onModal = nullptr;
  ASSERT_TRUE(shown);
  EXPECT_FALSE(c.dialog()->isVisible());
  ASSERT_FALSE(Formstart->Panel8->isHidden()) << "OK took nothing";

  sim.clearRequestLog();
  messages.clear();
  QTest::keyClick(Formstart, c.everything ? Qt::Key_F7 : Qt::Key_F6);
  ASSERT_EQ(MessageTexts(), QStringList({Formstart->MsgConfirmWrite, Formstart->MsgWriteOk}));
  const std::vector<std::string> requests = Requests(sim);
  const auto writes =
      std::count_if(requests.begin(), requests.end(), [](const std::string& r) { return r.rfind("22 ", 0) == 0; });
  EXPECT_GE(writes, c.everything ? 307 : 6);
  const Bytes after = sim.memory();
  for (int b = 0; b < 307; ++b)
    EXPECT_TRUE(std::equal(after.begin() + b * 32, after.begin() + b * 32 + 32, read.begin() + b * 32))
        << "block " << b;
}

INSTANTIATE_TEST_SUITE_P(Dialogs, UnchangedOk, ::testing::ValuesIn(kUnchangedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The option bit "set speed from an analog source" (bit 2 of the options
// block's word 0) follows the set-speed source that an analog inputs dialog
// shows, at its OK with nothing changed, whatever the bit was; every other
// bit and word goes back as read. A source word the dialog cannot name
// stays as read, and so does the bit.
struct SourceBitCase {
  const char* name;
  const char* type;
  bool older;          // older generation (the model is chosen by hand)
  const char* dialog;  // the dialog the type opens
  std::uint16_t source;
  std::uint16_t flags;    // the option word as read
  std::uint16_t written;  // ... as F6 writes it back
};

const SourceBitCase kSourceBitCases[] = {
    {"Dialog0743InputBitClear", "0743", true, "An_eing_0743", 1, 0x5A08, 0x5A0C},
    {"Dialog0743PotentiometerBitClear", "0745", false, "An_eing_0743", 2, 0xFFFB, 0xFFFF},
    {"Dialog0743NoneBitSet", "0743", true, "An_eing_0743", 0, 0x5A0C, 0x5A08},
    {"Dialog0743UnnamedSourceBitClear", "0743", true, "An_eing_0743", 7, 0x5A08, 0x5A08},
    {"Dialog0873NoneBitSet", "0873", false, "An_eing_0873", 0, 0x5A0C, 0x5A08},
    {"Dialog0873Input2BitClear", "0875", false, "An_eing_0873", 2, 0x0000, 0x0004},
    {"Dialog0873UnnamedSourceBitClear", "0873", false, "An_eing_0873", 4, 0x5A08, 0x5A08},
    {"Dialog0918NoneBitSet", "0918", false, "An_eing_0918", 0, 0xFFFF, 0xFFFB},
    {"Dialog0918Input3BitClear", "0948", false, "An_eing_0918", 3, 0x5A08, 0x5A0C},
    {"Dialog0918UnnamedSourceBitSet", "0918", false, "An_eing_0918", 9, 0x5A0C, 0x5A0C},
};

void PrintTo(const SourceBitCase& c, std::ostream* os) { *os << c.name; }

class SourceBit : public IoConverterTest, public ::testing::WithParamInterface<SourceBitCase> {};

TEST_P(SourceBit, OkStoresTheBitTheSourceShownRequires) {
  const SourceBitCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartAndRead(c.type, c.older, [&c](Bytes& m) {
    PutWords(m, 262, {c.source, 2, 0, 1, 0x1111, 0x2222, 0x3333, 1, 0, 0x4444, 0x5555, 0x6666, 0x7777, 0x8888, 500});
    Put(m, 265, 0, c.flags);
  }));
  const Bytes read = sim.memory();

  QString dialog;
  onModal = [&](kavex::KavexForm* form) {
    dialog = form->objectName();
    QTest::mouseClick(form->findChild<QAbstractButton*>(QStringLiteral("Button1")), Qt::LeftButton);
  };
  QTest::mouseClick(Formstart->Passoverbtn3, Qt::LeftButton);
  onModal = nullptr;
  ASSERT_EQ(dialog, QLatin1String(c.dialog)) << "the dialog never opened: its OK took nothing";
  ASSERT_FALSE(Formstart->Panel8->isHidden()) << "OK took nothing";

  messages.clear();
  QTest::keyClick(Formstart, Qt::Key_F6);
  ASSERT_EQ(MessageTexts(), QStringList({Formstart->MsgConfirmWrite, Formstart->MsgWriteOk}));
  const Bytes after = sim.memory();
  EXPECT_EQ(Word(sim.block(265), 0), c.written);
  Bytes expected = read;
  Put(expected, 265, 0, c.written);
  Put(expected, 265, 15, kavex::sim::sum15(&expected[265 * 32]));
  for (int b = 0; b < 307; ++b)
    EXPECT_TRUE(std::equal(after.begin() + b * 32, after.begin() + b * 32 + 32, expected.begin() + b * 32))
        << "block " << b << ": " << sim.blockHex(b);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, SourceBit, ::testing::ValuesIn(kSourceBitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A stored word the field cannot show (beyond its range) marks the field;
// typing the value the field shows is an entry all the same: OK stores it,
// and F6 carries the bound to the converter in place of the word read.
struct TypedBoundCase {
  const char* name;
  const char* type;
  bool older;  // older generation (the model is chosen by hand)
  int block;
  int word;
  std::uint16_t stored;  // the word in the converter, beyond what the field takes
  QAbstractButton* (*opener)();
  kavex::KavexForm* (*dialog)();
  kavex::NumberSpinBox* (*field)();
  QAbstractButton* (*ok)();
  const char* shown;  // the bound the field shows, typed as it is
  const char* held;   // what the field's mark says the word holds
  std::uint16_t bound;
};

const TypedBoundCase kTypedBoundCases[] = {
    {"Delay", "0875", false, 264, 0, 6000, [] { return static_cast<QAbstractButton*>(Formstart->Passoverbtn5); },
     []() -> kavex::KavexForm* { return Verzoeg; }, []() -> kavex::NumberSpinBox* { return Verzoeg->SpinEdit1; },
     []() -> QAbstractButton* { return Verzoeg->Button1; }, "20", "23,4375 s", 20 * 256},
    {"Variolast", "0743", true, 262, 14, 1234, [] { return static_cast<QAbstractButton*>(Formstart->Passoverbtn3); },
     []() -> kavex::KavexForm* { return An_eing_0743; },
     []() -> kavex::NumberSpinBox* { return An_eing_0743->SpinEdit1; },
     []() -> QAbstractButton* { return An_eing_0743->Button1; }, "100", "123,4 %", 1000},
};

void PrintTo(const TypedBoundCase& c, std::ostream* os) { *os << c.name; }

class TypedBound : public IoConverterTest, public ::testing::WithParamInterface<TypedBoundCase> {};

TEST_P(TypedBound, TheValueShownTypedAgainStoresTheBound) {
  const TypedBoundCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartAndRead(c.type, c.older, [&c](Bytes& m) { PutWord(m, c.block, c.word, c.stored); }));
  const kavex::sim::Block read = sim.block(c.block);

  QString shown;
  QString markAtOpen;
  QString markAfterTyping;
  ASSERT_TRUE(InWindow(
      c.dialog(), [&] { QTest::mouseClick(c.opener(), Qt::LeftButton); },
      [&] {
        kavex::NumberSpinBox* field = c.field();
        shown = field->text();
        markAtOpen = field->Mark();
        QApplication::setActiveWindow(c.dialog());
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 5000));
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QLatin1String(c.shown));
        markAfterTyping = field->Mark();
        QTest::mouseClick(c.ok(), Qt::LeftButton);
      }));
  EXPECT_EQ(shown, QLatin1String(c.shown));
  EXPECT_TRUE(markAtOpen.contains(QString::fromUtf8(c.held))) << markAtOpen.toStdString();
  EXPECT_TRUE(markAfterTyping.isEmpty()) << markAfterTyping.toStdString();
  EXPECT_FALSE(c.dialog()->isVisible());

  messages.clear();
  QTest::keyClick(Formstart, Qt::Key_F6);
  ASSERT_EQ(MessageTexts(), QStringList({Formstart->MsgConfirmWrite, Formstart->MsgWriteOk}));
  const kavex::sim::Block after = sim.block(c.block);
  EXPECT_EQ(Word(after, c.word), c.bound);
  for (int w = 0; w < 15; ++w) {
    if (w == c.word) continue;
    EXPECT_EQ(Word(after, w), Word(read, w)) << "word " << w;
  }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, TypedBound, ::testing::ValuesIn(kTypedBoundCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A memory whose every settings field holds a word its dialog cannot show
// as it is (out of its range, between its steps, a code without an item),
// and whose options block holds such words too (a Profibus address of 200,
// a current curve beyond 16): every dialog of the type opened and left as
// it came (OK where it has one), then F7 writes back each block as read.
void PutOddWords(Bytes& m) {
  for (const UnchangedCase& c : kUnchangedCases)
    if (std::string(c.name) != "AnalogInputs0918" && std::string(c.name) != "AnalogInputs0743") c.put(m);
  PutWords(m, 262, {4, 7, 0xFFFF, 3, 0x1111, 0x2222, 0x3333, 3, 2, 0x4444, 0x5555, 0x6666, 0x7777, 0x8888, 1005});
  PutWords(m, 265, {0x5A0C, 7, 2, 20, 3, 9, 0x1234, 5, 200, 0x00FF, 0xABCD, 0x1111, 0x2222, 0x3333, 0x4444});
}

class OddMemoryRoundTrip : public IoConverterTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OddMemoryRoundTrip, EveryDialogLeftAsItCameWritesBackEveryBlockAsRead) {
  const char* type = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartAndRead(type, false, PutOddWords));
  const Bytes read = sim.memory();
  ASSERT_EQ(read[265 * 32 + 16], 200);  // the Profibus address word as the converter holds it

  // The dialogs behind the main window's buttons and the identification
  // menu, each left with its OK (or closed where it has none).
  QStringList opened;
  onModal = [&](kavex::KavexForm* form) {
    opened << form->objectName();
    if (auto* ok = form->findChild<QAbstractButton*>(QStringLiteral("Button1"))) QTest::mouseClick(ok, Qt::LeftButton);
    else form->Close();
    EXPECT_FALSE(form->isVisible()) << form->objectName().toStdString();
  };
  for (QAbstractButton* b :
       {static_cast<QAbstractButton*>(Formstart->Passoverbtn1), static_cast<QAbstractButton*>(Formstart->Passoverbtn2),
        static_cast<QAbstractButton*>(Formstart->Passoverbtn3), static_cast<QAbstractButton*>(Formstart->Passoverbtn4),
        static_cast<QAbstractButton*>(Formstart->Passoverbtn5), static_cast<QAbstractButton*>(Formstart->Passoverbtn6),
        static_cast<QAbstractButton*>(Formstart->Passoverbtn7)})
    if (b->isVisible() && b->isEnabled()) QTest::mouseClick(b, Qt::LeftButton);
  Formstart->Ident1->trigger();
  onModal = nullptr;
  for (const char* dialog : {"Dig_eing", "Dig_aus", "Verzoeg", "statistikb", "Identifikation"})
    EXPECT_TRUE(opened.contains(QLatin1String(dialog)))
        << dialog << " never opened: " << opened.join(' ').toStdString();

  sim.clearRequestLog();
  messages.clear();
  QTest::keyClick(Formstart, Qt::Key_F7);
  ASSERT_EQ(MessageTexts(), QStringList({Formstart->MsgConfirmWrite, Formstart->MsgWriteOk}));
  EXPECT_GE(CountStartingWith(Requests(sim), "22 "), 307);
  const Bytes after = sim.memory();
  const auto hex = [](const Bytes& m, int b) {
    return QByteArray(reinterpret_cast<const char*>(m.data()) + b * 32, 32).toHex(' ').toStdString();
  };
  for (int b = 0; b < 307; ++b)
    EXPECT_TRUE(std::equal(after.begin() + b * 32, after.begin() + b * 32 + 32, read.begin() + b * 32))
        << "block " << b << " after " << opened.join(' ').toStdString() << "\n read    " << hex(read, b)
        << "\n written " << hex(after, b);
}

INSTANTIATE_TEST_SUITE_P(Types, OddMemoryRoundTrip,
                         ::testing::Values("0714", "0736", "0741", "0743", "0745", "0767", "0871", "0873", "0875",
                                           "0884", "0918", "0926", "0948", "0956"),
                         [](const auto& info) { return std::string("Type") + info.param; });

// A Profibus address word the field cannot show (126, a usual factory
// address, or 200): the field shows its bound and says what is stored, F6
// writes the word back as read; an address the user enters goes out.
class ProfibusWord : public IoConverterTest, public ::testing::WithParamInterface<std::uint16_t> {};

TEST_P(ProfibusWord, NobodyEnteredGoesBackAsRead) {
  const std::uint16_t stored = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartAndRead("0873", false, [&](Bytes& m) { PutWord(m, 265, 8, stored); }));
  kavex::NumberSpinBox* field = Formstart->SpinEdit2;
  ASSERT_TRUE(field->isVisible());
  EXPECT_EQ(field->value(), 125);
  EXPECT_TRUE(field->Mark().contains(QString::number(stored))) << field->Mark().toStdString();
  EXPECT_EQ(field->palette().color(QPalette::Base), kavex::NumberSpinBox::NoteColor());

  messages.clear();
  QTest::keyClick(Formstart, Qt::Key_F6);
  ASSERT_EQ(MessageTexts(), QStringList({Formstart->MsgConfirmWrite, Formstart->MsgWriteOk}));
  EXPECT_EQ(Word(sim.block(265), 8), stored);

  // The user enters an address: that one goes out.
  QApplication::setActiveWindow(Formstart);
  QTest::mouseClick(field, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 5000));
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(field, QStringLiteral("17"));
  QTest::keyClick(field, Qt::Key_Tab);
  EXPECT_TRUE(field->Mark().isEmpty()) << field->Mark().toStdString();
  messages.clear();
  QTest::keyClick(Formstart, Qt::Key_F6);
  ASSERT_EQ(MessageTexts(), QStringList({Formstart->MsgConfirmWrite, Formstart->MsgWriteOk}));
  EXPECT_EQ(Word(sim.block(265), 8), 17);
}

INSTANTIATE_TEST_SUITE_P(Words, ProfibusWord, ::testing::Values(std::uint16_t{126}, std::uint16_t{200}));

}  // namespace

}  // namespace io_converter_test
}  // namespace
