// The encodings of the I/O blocks, without windows.
#include <gtest/gtest.h>

#include "settings/io_fields.h"
#include "settings/io_texts.h"

namespace io = kavex::io;

// Each case reads a stored input word with its level flag into a list position, then writes that
// position back; a word naming no single usable input bit, or more than one, falls to the
// always-inactive position.
TEST(IoFields, DigitalInputWordsShowAndStoreBack) {
  struct Case {
    std::uint16_t word;
    bool low;
    int index;
    std::uint16_t stored;  // the word OK writes for that position of the list
  } cases[] = {
      {0x0010, false, 4, 0x0010},                         // digital input 5, high
      {0x8002, true, 1, 0x8002},                          // digital input 2, low
      {0x0000, false, io::kInputAlwaysActive, 0},         // always active
      {0x8000, true, io::kInputAlwaysInactive, 0x8000},   // always inactive
      {0x8000, false, io::kInputAlwaysInactive, 0x8000},  // bit 15 without the mask bit
      {0x0800, false, 9, 0x0800},                         // spindle input 4
      {0x0003, false, io::kInputAlwaysInactive, 0x8000},  // two inputs: always inactive
      {0x0040, true, io::kInputAlwaysInactive, 0x8000},   // bit 6 is no input
  };
  // SCOPED_TRACE prints the word of a failing case, since one loop runs all eight cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    const int index = io::DigInputIndex(c.word, c.low);
    EXPECT_EQ(index, c.index);
    // The level list shows the mask bit; a picked position stores its code
    // with it, "always inactive" 0x8000 whatever the level.
    EXPECT_EQ(io::DigInputWord(index, c.low), c.stored);
  }
  // Positions 0 to 9 survive a round trip through their code at the high level, e.g. position 9
  // gives 0x0800, which reads back as 9.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(io::DigInputIndex(io::DigInputCode(i), false), i);
  // Positions 10 and 11, the two extra entries of the 12-item list, and an index below zero all
  // give code 0.
  EXPECT_EQ(io::DigInputCode(10), 0);
  EXPECT_EQ(io::DigInputCode(11), 0);
  EXPECT_EQ(io::DigInputCode(-1), 0);
}

// The nine rows set bits 0 to 8; the upper bits come from the word read, e.g. 0xFFFF with rows 0,
// 4 and 8 low keeps 0xFE00, adds bit 8 and 0x11 and clears the other low rows, giving 0xFF11.
TEST(IoFields, LowActiveMaskKeepsTheBitsOfTheRowsNotEdited) {
  std::array<bool, 9> low{};
  low[0] = low[4] = low[8] = true;
  EXPECT_EQ(io::DigInLowActiveMask(0x0000, low), 0x0111);
  EXPECT_EQ(io::DigInLowActiveMask(0xFFFF, low), 0xFF11);  // bits 9..15 as read
  EXPECT_EQ(io::DigInLowActiveMask(0x0200, {}), 0x0200);   // pulse inhibit stays low active
  // DigInLowActiveBit tests one bit by its number, so bit 9 of 0x0200 is set and bit 8 is not.
  EXPECT_TRUE(io::DigInLowActiveBit(0x0200, 9));
  EXPECT_FALSE(io::DigInLowActiveBit(0x0200, 8));
}

// DigInWord exposes the block's words by number: 0 to 3 are the curve addresses, 4 start/stop, 8
// error reset and 9 pulse inhibit.
TEST(IoFields, DigitalInputWordsByNumber) {
  TDigitalInputsBlock b{};
  for (int w = 0; w < io::kDigInWords; ++w) io::DigInWord(b, w) = static_cast<std::uint16_t>(100 + w);
  EXPECT_EQ(b.DigInCurveAddr[0], 100);
  EXPECT_EQ(b.DigInCurveAddr[3], 103);
  EXPECT_EQ(b.DigInStartStop, 104);
  EXPECT_EQ(b.DigInErrorReset, 108);
  EXPECT_EQ(b.DigInPulseInhibit, 109);
  // These stay zero, so no word number below kDigInWords refers to them.
  EXPECT_EQ(b.Reserved1[0], 0);
  EXPECT_EQ(b.DigInLowActive, 0);
}

TEST(IoFields, RelayCodesAndReleaseMask) {
  // Codes 0 to 20 map to the same position, and 0xFFFF lands on 20, the last of the 21 list
  // entries.
  EXPECT_EQ(io::RelayFunctionIndex(0), 0);
  EXPECT_EQ(io::RelayFunctionIndex(19), 19);
  EXPECT_EQ(io::RelayFunctionIndex(20), 20);
  EXPECT_EQ(io::RelayFunctionIndex(0xFFFF), 20);
  // The mask spans two words: function n sets bit n % 16 of word n / 16, so 17 gives bit 1 of word
  // 1, 0x0002.
  std::uint16_t mask[2] = {0, 0};
  io::SetRelayReleased(mask, 17);  // "Quittung Endstufe aus" released
  EXPECT_EQ(mask[0], 0);
  EXPECT_EQ(mask[1], 0x0002);
  io::SetRelayReleased(mask, 15);
  EXPECT_EQ(mask[0], 0x8000);
  EXPECT_TRUE(io::RelayReleased(mask, 17));
  EXPECT_FALSE(io::RelayReleased(mask, 16));
  // Function 40 lies beyond the two words and reads as not released.
  EXPECT_FALSE(io::RelayReleased(mask, 40));
}

TEST(IoFields, DelaysAndAnalogCodes) {
  // A delay word holds 256 per second; the quotient drops the remainder, so 800 reads as 3, and 20
  // s stores 5120.
  EXPECT_EQ(io::DelaySeconds(768), 3);
  EXPECT_EQ(io::DelaySeconds(800), 3);
  EXPECT_EQ(io::DelayWord(3), 768);
  EXPECT_EQ(io::DelayWord(20), 5120);
  EXPECT_EQ(io::AnOutSignalRow(7), 7);
  EXPECT_EQ(io::AnOutSignalRow(12), 8);
  // Speed source 0 clears bit 2 of the option flags and source 2 sets it.
  EXPECT_EQ(io::OptionFlagsForSpeedSource(0xFFFF, 0), 0xFFFB);
  EXPECT_EQ(io::OptionFlagsForSpeedSource(0x0000, 2), 0x0004);
  // The length of each analog-output scale list depends only on the signal, never on the language.
  const int sizes[8] = {3, 3, 3, 1, 3, 3, 2, 2};
  for (int lang : {0, 1})
    for (int s = 0; s < 8; ++s) EXPECT_EQ(io::AnOutScaleItems(s, lang).size(), sizes[s]) << s;
}

TEST(IoTexts, ItemListsKeepTheirLengthInBothLanguages) {
  for (int lang : {0, 1}) {
    EXPECT_EQ(io::DigInputItems(lang).size(), 12);
    EXPECT_EQ(io::RelayFunctionItems(lang).size(), 21);
    EXPECT_EQ(io::RelayStateItems(lang).size(), 2);
    EXPECT_EQ(io::DigLevelItems(lang).size(), 2);
    EXPECT_EQ(io::AnInSourceItems(lang).size(), 4);
    EXPECT_EQ(io::AnInSpeedScaleItems(lang).size(), 3);
  }
  // Language 1 is English, with a comma grouping thousands in the scale texts.
  EXPECT_EQ(io::AnInSourceItems(1)[1], QStringLiteral("Analog input 2"));
  EXPECT_EQ(io::AnInSpeedScaleItems(1)[0], QStringLiteral("1V/10,000 RPM"));
  EXPECT_EQ(io::AnOutScaleItems(2, 1)[1], QStringLiteral("1V =   1,000 RPM"));
  EXPECT_EQ(io::DigInputItems(0)[9], QStringLiteral("Spindeleingang 4"));
  EXPECT_EQ(io::DigInputItems(1)[11], QStringLiteral("de-activated"));
  EXPECT_EQ(io::RelayFunctionItems(0)[3], QStringLiteral("Übertemp. Umformer"));
  EXPECT_EQ(io::RelayFunctionItems(1)[12], QStringLiteral("speed conv. and spindle reached"));
}

TEST(IoTexts, RelayLabelsByType) {
  // Type 0743 gets five labels alternating between normally open and normally closed contacts.
  EXPECT_EQ(io::RelayLabels("0743", 0),
            QStringList({"Relais 1:Schliesser", QString::fromUtf8("Relais 2:Öffner"), "Relais 3:Schliesser",
                         QString::fromUtf8("Relais 4:Öffner"), "Relais 5:Schliesser"}));
  EXPECT_EQ(io::RelayLabels("0875", 1).front(), QStringLiteral("relays 1:nc contact/no contact"));
  EXPECT_EQ(io::RelayLabels("0918", 1).size(), 8);
  EXPECT_EQ(io::RelayLabels("0918", 1)[7], QStringLiteral("relays 8:no contact"));
  EXPECT_EQ(io::RelayLabels("0871", 0).size(), 2);
  // These types get eight labels that carry only the relay number.
  for (const char* t : {"0745", "0767", "087t"}) {
    EXPECT_EQ(io::RelayLabels(t, 0).size(), 8) << t;
    EXPECT_EQ(io::RelayLabels(t, 0)[2], QStringLiteral("Relais 3"));
    EXPECT_EQ(io::RelayLabels(t, 1)[2], QStringLiteral("relays 3"));
  }
}
