#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "common/registeraddress.h"
#include "common/statuswords.h"
#include "common/typecodes.h"
#include "converter_types.h"

using namespace kavex;

// Each question the program asks of a type, against every type of the record,
// so a code that drops out of a group (or a type, new or old, that slips into
// one) shows here, not on a converter.
TEST(TypeCodes, EveryQuestionHoldsExactlyItsCodes) {
  using types::ConverterType;
  using types::Family;
  struct Question {
    const char* name;
    bool (*member)(const ConverterType&);
    QString members;  // the codes, joined
  };
  const Question questions[] = {
      {"newer register map", [](const ConverterType& t) { return t.NewerMap(); }, "0736 0875"},
      {"five relays", [](const ConverterType& t) { return t.relays == types::RelayBoard::FiveRelays; }, "0714 0743"},
      {"small platform", [](const ConverterType& t) { return t.family == Family::SmallPlatform; }, "0714 0743 0767"},
      {"no curve selection by inputs", [](const ConverterType& t) { return t.hidesCurveSelection; }, "0741 0871"},
      {"own key", [](const ConverterType& t) { return t.family == Family::OwnKey && t.altKey; }, "0741 0745 0871"},
      {"Profibus address", [](const ConverterType& t) { return t.profibusAddress; }, "0873 0884"},
      {"second logic board", [](const ConverterType& t) { return t.family == Family::SecondLogicBoard; },
       "0918 0926 0948 0956"},
      {"DC version", [](const ConverterType& t) { return t.dcVersion; }, "0871 0873 0875 0884"},
  };
  for (const Question& q : questions) {
    QStringList found;
    for (const ConverterType& t : types::AllTypes())
      if (q.member(t)) found << QString::fromLatin1(t.code);
    found.sort();
    EXPECT_EQ(found.join(QLatin1Char(' ')).toStdString(), q.members.toStdString()) << q.name;
    // Only the exact four characters count.
    EXPECT_FALSE(q.member(types::TypeOf(QString()))) << q.name;
    EXPECT_FALSE(q.member(types::TypeOf(q.members.left(4) + QLatin1Char(' ')))) << q.name;
  }
}

// One record per code: a second row of a code would never be asked.
TEST(TypeCodes, EachCodeHasOneRecord) {
  QStringList codes;
  for (const types::ConverterType& t : types::AllTypes()) {
    const QString code = QString::fromLatin1(t.code);
    EXPECT_EQ(code.size(), 4) << t.code;
    EXPECT_FALSE(codes.contains(code)) << t.code;
    codes << code;
    EXPECT_EQ(&types::TypeOf(code), &t) << t.code;
  }
  EXPECT_TRUE(codes.contains(QLatin1String(types::StartType().code)));
}

// The register map decides pages and the word registers alike.
TEST(TypeCodes, RegisterMapDecidesPagesAndWordRegisters) {
  struct Case {
    const char* type;
    std::uint16_t page8Address0x90;
    std::uint16_t statusWord;
    std::uint16_t errorWord;
  };
  const Case cases[] = {
      {"0875", 8 * 256 + 0x90, 0x0860, 0x085C}, {"0736", 8 * 256 + 0x90, 0x0860, 0x085C},
      {"0873", 8 * 128 + 0x90, 0x0208, 0x0206}, {"0743", 8 * 128 + 0x90, 0x0208, 0x0206},
      {"", 8 * 128 + 0x90, 0x0208, 0x0206},
  };
  for (const Case& c : cases) {
    const QString type = QString::fromLatin1(c.type);
    EXPECT_EQ(RegisterAddress(type, 8, 0x90), c.page8Address0x90) << c.type;
    EXPECT_EQ(status::RegistersFor(type).status, c.statusWord) << c.type;
    EXPECT_EQ(status::RegistersFor(type).error, c.errorWord) << c.type;
  }
}

// The simulator keeps a table of its own of the converter types (written from
// the converters, not from this record). The two must agree on every type a
// converter reports, so a test of a type against the simulator checks the
// record, and a type added to one of them alone shows here.
TEST(TypeCodes, TheSimulatorKnowsEveryTypeAlike) {
  const QString testModeCode = QStringLiteral("087t");  // the offline test mode's; no converter reports it
  QStringList recordCodes;
  for (const types::ConverterType& t : types::AllTypes()) {
    const QString code = QString::fromLatin1(t.code);
    if (code == testModeCode) continue;
    recordCodes << code;
    const sim::TypeRow& row = sim::typeRow(t.code);
    ASSERT_STREQ(row.code, t.code) << "the simulator does not know " << t.code;
    EXPECT_EQ(row.newerMap, t.NewerMap()) << t.code;
    EXPECT_EQ(row.ownKey, t.altKey) << t.code;
    EXPECT_EQ(row.powerStage, t.family == types::Family::SmallPlatform) << t.code;
    EXPECT_EQ(row.board == sim::BoardFamily::Second, t.family == types::Family::SecondLogicBoard) << t.code;
    const auto word = [&](types::Register r) { return types::WordAddress(t, r); };
    EXPECT_EQ(word(t.registers.status), row.live.status) << t.code;
    EXPECT_EQ(word(t.registers.error), row.live.error) << t.code;
    EXPECT_EQ(word(t.registers.setSpeed), row.live.setSpeed.value_or(row.live.actualSpeed)) << t.code;
    EXPECT_EQ(word(t.registers.actualSpeed), row.live.actualSpeed) << t.code;
    EXPECT_EQ(word(t.registers.motorCurrent), row.live.motorCurrent) << t.code;
    EXPECT_EQ(word(t.registers.referenceCurrent), row.live.referenceCurrent) << t.code;
    EXPECT_EQ(word(t.registers.voltage), row.live.voltage) << t.code;
    EXPECT_EQ(word(t.registers.slip), row.live.slip) << t.code;
    const types::ConsoleRegisters& console = t.console.registers;
    if (!console.HasIo()) continue;
    EXPECT_EQ(console.digitalIn, row.digitalInputs) << t.code;
    EXPECT_EQ(console.digitalOut, row.digitalOutputs) << t.code;
    const bool speedAnswered = console.actualSpeed == row.live.actualSpeed ||
                               console.actualSpeed == row.actualSpeedAlso[0] ||
                               console.actualSpeed == row.actualSpeedAlso[1];
    EXPECT_TRUE(speedAnswered) << t.code << ": the console's actual speed at " << console.actualSpeed;
  }
  QStringList simCodes;
  for (const sim::TypeRow& row : sim::allTypeRows()) simCodes << QString::fromLatin1(row.code);
  recordCodes.sort();
  simCodes.sort();
  EXPECT_EQ(simCodes.join(QLatin1Char(' ')).toStdString(), recordCodes.join(QLatin1Char(' ')).toStdString());
}
