#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "common/registeraddress.h"
#include "common/statuswords.h"
#include "common/typecodes.h"

using namespace kavex;

// Each family against every code the program knows, so a code that drops
// out of a family (or slips into one) shows here, not on a converter.
TEST(TypeCodes, EveryFamilyHoldsExactlyItsCodes) {
  const char* const known[] = {"0714", "0736", "0741", "0743", "0745", "0767", "0871", "0873",
                               "087t", "0875", "0884", "0918", "0926", "0948", "0956"};
  struct Family {
    const char* name;
    bool (*member)(const QString&);
    QString members;  // the codes, joined
  };
  const Family families[] = {
      {"NewerRegisterMap", types::NewerRegisterMap, "0736 0875"},
      {"Family0743", types::Family0743, "0714 0743"},
      {"Windows0743", types::Windows0743, "0714 0743 0767"},
      {"Family0741", types::Family0741, "0741 0871"},
      {"Windows0741", types::Windows0741, "0741 0745 0871"},
      {"Family0873", types::Family0873, "0873 0884"},
      {"Family0918", types::Family0918, "0918 0926 0948 0956"},
      {"DcMotorTypes", types::DcMotorTypes, "0871 0873 0875 0884"},
  };
  for (const Family& f : families) {
    QStringList found;
    for (const char* code : known)
      if (f.member(QString::fromLatin1(code))) found << QString::fromLatin1(code);
    EXPECT_EQ(found.join(QLatin1Char(' ')), f.members) << f.name;
    // Only the exact four characters count.
    EXPECT_FALSE(f.member(QString())) << f.name;
    EXPECT_FALSE(f.member(f.members.left(4) + QLatin1Char(' '))) << f.name;
  }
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
