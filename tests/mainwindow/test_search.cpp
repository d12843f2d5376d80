// Finding the converter after "Start": ports, line settings, generations, the
// configuration key, captions, menus, and the not-found path.
#include <QApplication>
#include <QTest>
#include <algorithm>
#include <string>

#include "common/fixedtext.h"

#include "link/activekey.h"
#include "link/configkeysettings.h"
#include "mainwindow/select.h"
#include "support/core/linkseam.h"
#include "support/road_support.h"

namespace {
namespace search_test {

namespace {

using kavex::sim::Fault;
using kavex::sim::Generation;
using kavex::sim::SimOptions;
using kavex::sim::SimulatedConverter;

kavex::ConfigKey ActiveKey() { return {kavex::ActiveConfigKey()[0], kavex::ActiveConfigKey()[1]}; }

class SearchTest : public road::RoadTest {};

struct FoundCase {
  const char* name;
  const char* type;
  int baud;
  Generation generation;
  const char* chosenModel;  // older generation: the radio button the user picks
  const char* shownType;    // type code afterwards
  kavex::KeyRole key;
  const char* menu;  // the test menu item shown for the type
};
void PrintTo(const FoundCase& c, std::ostream* os) { *os << c.name; }

class SearchFinds : public road::RoadTest, public ::testing::WithParamInterface<FoundCase> {};

// Three ports: nothing answers on the first, the converter is on the second,
// another converter on the third must not be asked.
TEST_P(SearchFinds, ConverterOnTheSecondOfThreePortsAndReadsIt) {
  const FoundCase& c = GetParam();
  road::SilentPty silent;
  SimulatedConverter sim;
  SimulatedConverter other;
  SimOptions o;
  o.typeCode = c.type;
  o.baud = c.baud;
  o.generation = c.generation;
  const QString port = StartSim(sim, o);
  const QString otherPort = StartSim(other, {});
  UsePorts({silent.path(), port, otherPort});
  onModal = [&](kavex::KavexForm* form) {
    if (form == Formselect && c.chosenModel) {
      Formselect->findChild<QRadioButton*>(QString::fromLatin1(c.chosenModel))->setChecked(true);
      user::Click(Formselect->Button1);
    }
  };

  PressStart();

  EXPECT_TRUE(messages.empty()) << MessageTexts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(kavex::Link().TypeCode(), c.shownType);
  EXPECT_EQ(kavex::Link().Connected(), 1);
  EXPECT_EQ(Form1->Offline, 0);
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ComPort->DeviceName, port);
  EXPECT_TRUE(kavex::TestSeam(kavex::Link()).ComPort->Connected());
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ComPort->BaudRate, c.baud);
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ComPort->Parity, kavex::TParity::None);
  EXPECT_EQ(ActiveKey(), kavex::KeyOfRole(c.key));
  // The model is asked once, for the older generation only.
  EXPECT_EQ(std::count_if(modals.begin(), modals.end(), [](const ModalCall& m) { return m.form == "Formselect"; }),
            c.generation == Generation::Older ? 1 : 0);
  EXPECT_EQ(kavex::Link().Search().olderGeneration, c.generation == Generation::Older ? 1 : 0);
  const QString converter = c.generation == Generation::Older
                                ? QString::fromLatin1(c.shownType)
                                : QString::fromStdString(sim.withModel([](auto& m) { return m.identText(); }));
  EXPECT_EQ(Formstart->Caption(), ProgramTitle + "     verbunden mit:" + port + "    Umformer Typ: " + converter);
  EXPECT_EQ(Formstart->CaptionCopy, Formstart->Caption());
  EXPECT_TRUE(Formstart->findChild<QAction*>(QString::fromLatin1(c.menu))->isVisible());
  EXPECT_TRUE(Formstart->KeyPreview);

  // The read followed the search.
  EXPECT_EQ(DataPresent, 1);
  ExpectImageEqualsMemory(sim.memory());
  const auto log = Requests(sim);
  // The older generation answers its probe with the set-speed request; every
  // found converter then gets the speed set-point 0 once.
  EXPECT_EQ(CountStartingWith(log, "01 00 00"), c.generation == Generation::Older ? 2 : 1);
  EXPECT_EQ(CountStartingWith(log, "23 "), 307);
  EXPECT_TRUE(Requests(other).empty());
}

INSTANTIATE_TEST_SUITE_P(Settings, SearchFinds,
                         ::testing::Values(FoundCase{"At9600", "0875", 9600, Generation::Newer, nullptr, "0875",
                                                     kavex::KeyRole::Default, "Test08731"},
                                           FoundCase{"At115200", "0918", 115200, Generation::Newer, nullptr, "0918",
                                                     kavex::KeyRole::Default, "Test09181"},
                                           FoundCase{"At115200OwnKey", "0741", 115200, Generation::Newer, nullptr,
                                                     "0741", kavex::KeyRole::Alt, "Test07411"},
                                           FoundCase{"OlderGeneration", "0743", 9600, Generation::Older, "RadioButton1",
                                                     "0743", kavex::KeyRole::Gen2004, "Umformertest_0743"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchTest, IdentificationRequestsComeFirst) {
  SimulatedConverter sim;
  SimOptions o;
  o.baud = 9600;
  UsePorts({StartSim(sim, o)});
  PressStart();
  const auto log = Requests(sim);
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[0], "06 00 00");
  EXPECT_EQ(log[1], "01 00 00");
  EXPECT_EQ(log[2].substr(0, 2), "10");
  EXPECT_EQ(log[3], "23 00 00");
  EXPECT_EQ(log.back(), "23 32 01");
}

// The activation tries 9600 baud first, the search of the read and the
// writes 115,200 baud: the converter ignores the five requests sent at the
// other speed first.
TEST_F(SearchTest, ProbeOrderOfActivationAndOfTheReadsSearch) {
  struct Case {
    int baud;
    std::uint64_t ignoredOnActivation;
    std::uint64_t ignoredOnConnect;
  };
  for (const Case c : {Case{115200, 15, 0}, Case{9600, 0, 15}}) {
    SCOPED_TRACE(c.baud);
    SimulatedConverter sim;
    SimOptions o;
    o.baud = c.baud;
    UsePorts({StartSim(sim, o)});
    auto ignored = [&] { return sim.withModel([](auto& m) { return m.ignoredBytes(); }); };
    PressStart();
    ASSERT_EQ(DataPresent, 1);
    EXPECT_EQ(ignored(), c.ignoredOnActivation);
    const auto before = ignored();
    Form1->Offline = 1;
    Formstart->ConnectConverter();
    EXPECT_EQ(Form1->Offline, 0);
    EXPECT_EQ(kavex::TestSeam(kavex::Link()).ComPort->BaudRate, c.baud);
    EXPECT_EQ(ignored() - before, c.ignoredOnConnect);
    kavex::TestSeam(kavex::Link()).ComPort->Close();
    BackToStartScreen();
    DataPresent = 0;
  }
}

// On a pseudo-terminal the parity bit does not exist, so the converter "at
// even parity" is made to ignore the five requests of the 8N1 probe.
TEST_F(SearchTest, ConverterAtEvenParityIsFoundByTheLastProbe) {
  SimulatedConverter sim;
  SimOptions o;
  o.parity = true;
  const QString port = StartSim(sim, o);
  UsePorts({port});
  sim.addFault({.when = Fault::When::Command, .match = 0x06, .what = Fault::What::NoReply, .times = 5});
  PressStart();
  EXPECT_EQ(kavex::Link().Connected(), 1);
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ComPort->BaudRate, 115200);
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ComPort->Parity, kavex::TParity::Even);
  EXPECT_EQ(DataPresent, 1);
  // The activation leaves the Profibus controls to the refresh: hidden on 0875.
  EXPECT_TRUE(Formstart->SpinEdit2->isHidden());

  // The search of the read and the writes shows them for this type at even parity.
  Form1->Offline = 1;
  sim.addFault({.when = Fault::When::Command, .match = 0x06, .what = Fault::What::NoReply, .times = 5});
  Formstart->ConnectConverter();
  EXPECT_EQ(Form1->Offline, 0);
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ComPort->Parity, kavex::TParity::Even);
  EXPECT_FALSE(Formstart->SpinEdit2->isHidden());
  EXPECT_FALSE(Formstart->Label10->isHidden());
}

// Offline, F9 and F7 search first; when nothing answers (the last probe tried
// even parity at 115,200 baud), there is no converter whose Profibus address
// could be shown.
TEST_F(SearchTest, NoProfibusAddressWithoutAConverter) {
  road::SilentPty silent;
  UsePorts({silent.path()});
  ShowMainWindow();
  struct Case {
    const char* type;
    Qt::Key key;
  };
  for (const Case& c :
       {Case{"0873", Qt::Key_F9}, Case{"0875", Qt::Key_F9}, Case{"0873", Qt::Key_F7}, Case{"0875", Qt::Key_F7}}) {
    SCOPED_TRACE(std::string(c.type) + (c.key == Qt::Key_F9 ? " F9" : " F7"));
    kavex::Link().SetConverterType(QString::fromLatin1(c.type));
    kavex::SetFixedText(ParamImage.Curve(1).SpindleName, QStringLiteral("Spindel"));
    Form1->Offline = 1;
    kavex::Link().SetSearch(kavex::Link().Search().WithDataReadOnce(0));
    messages.clear();
    QApplication::setActiveWindow(Formstart);
    Formstart->SpinEdit1->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() == Formstart->SpinEdit1; }, 5000));
    QTest::keyClick(Formstart->SpinEdit1, c.key);
    ASSERT_TRUE(MessageTexts().contains(Formstart->MsgNoConverterFound)) << MessageTexts().join('|').toStdString();
    EXPECT_EQ(Form1->Offline, 1);
    EXPECT_EQ(kavex::TestSeam(kavex::Link()).ComPort->Parity, kavex::TParity::Even);
    EXPECT_TRUE(Formstart->SpinEdit2->isHidden());
    EXPECT_TRUE(Formstart->Label10->isHidden());
  }
}

// A generation chosen by hand keeps its key, except for the types with their own.
TEST_F(SearchTest, ChosenGenerationKeepsItsKeyButNotForTheOwnKeyTypes) {
  struct Case {
    const char* type;
    kavex::KeyRole key;
  };
  for (const Case c : {Case{"0875", kavex::KeyRole::Gen2003}, Case{"0741", kavex::KeyRole::Alt}}) {
    SCOPED_TRACE(c.type);
    SimulatedConverter sim;
    SimOptions o;
    o.typeCode = c.type;
    o.configKey = kavex::KeyOfRole(c.key);
    UsePorts({StartSim(sim, o)});
    Formstart->KeepConfigKey = 1;
    kavex::SetActiveConfigKey(kavex::KeyRole::Gen2003);
    PressStart();
    EXPECT_EQ(ActiveKey(), kavex::KeyOfRole(c.key));
    EXPECT_EQ(DataPresent, 1);
    kavex::TestSeam(kavex::Link()).ComPort->Close();
    BackToStartScreen();
    DataPresent = 0;
  }
}

TEST_F(SearchTest, NoConverterGivesTheMessagesAndWorksOffline) {
  struct Case {
    int language;
    const char* caption;
  };
  for (const Case c : {Case{0, "    nicht verbunden !"}, Case{1, "     not connected !"}}) {
    SCOPED_TRACE(c.language);
    messages.clear();
    modals.clear();
    road::SilentPty silent;
    UsePorts({silent.path()});
    if (c.language == 1) {
      Formstart->Setlanguage_Englisch();
      Formstart->ActivatedOnce = 1;  // as the language dialog leaves it
    }
    PressStart();
    EXPECT_EQ(Formstart->Caption(), ProgramTitle + c.caption);
    EXPECT_EQ(Formstart->CaptionCopy, Formstart->Caption());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, Formstart->MsgNoConverterFound);
    EXPECT_EQ(messages[0].caption, Formstart->MsgCaptionError);
    EXPECT_EQ(messages[0].flags, kavex::MB_ICONEXCLAMATION);
    EXPECT_TRUE(ModalShown("Formselect"));
    EXPECT_EQ(Form1->Offline, 1);
    EXPECT_EQ(kavex::Link().Connected(), 0);
    EXPECT_EQ(DataPresent, 0);
    EXPECT_TRUE(Formstart->Test08731->isVisible());  // the default model 0875
    EXPECT_FALSE(Formstart->Panel1->isHidden());
    EXPECT_TRUE(ReadWriteButtonsEnabled());
    kavex::TestSeam(kavex::Link()).ComPort->Close();
    BackToStartScreen();
  }
}

// A reply whose type code is not four letters or digits is not a converter.
TEST_F(SearchTest, UnprintableIdentificationIsNotAConverter) {
  SimulatedConverter sim;
  UsePorts({StartSim(sim, {})});
  sim.withModel([](auto& m) { m.setIdentText(std::string("0\x1b[2JABCDEFGHIJK", 16)); });
  PressStart();
  EXPECT_EQ(Form1->Offline, 1);
  EXPECT_EQ(kavex::Link().TypeCode(), "0875");
  EXPECT_FALSE(Formstart->Caption().contains(QChar(0x1b)));
  EXPECT_EQ(DataPresent, 0);
}

TEST_F(SearchTest, UnprintableCharactersOfTheIdentificationTextAreMasked) {
  SimulatedConverter sim;
  UsePorts({StartSim(sim, {})});
  sim.withModel([](auto& m) { m.setIdentText(std::string("0875 V2\x07\x0d\x0a\x00 abcd", 16)); });
  PressStart();
  EXPECT_EQ(kavex::Link().TypeCode(), "0875");
  EXPECT_EQ(kavex::Link().IdentText(), "0875 V2???? abcd");
  EXPECT_TRUE(Formstart->Caption().endsWith(QLatin1String("0875 V2???? abcd")));
  EXPECT_EQ(DataPresent, 1);
}

// A port fixed by hand: no search, but the port is open for the read.
TEST_F(SearchTest, FixedPortIsNotSearchedButOpenedForTheRead) {
  SimulatedConverter sim;
  SimOptions o;
  o.baud = 9600;
  const QString port = StartSim(sim, o);
  UsePorts({port});
  kavex::TestSeam(kavex::Link()).ComPort->DeviceName = port;  // as the port entry dialog leaves it
  kavex::Link().SetSearch(kavex::Link().Search().WithFixedComPort(1));
  PressStart();
  EXPECT_TRUE(Requests(sim).empty());
  EXPECT_EQ(Formstart->Caption(), ProgramTitle + "    nicht verbunden !");
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_TRUE(ModalShown("Formselect"));
  EXPECT_EQ(Form1->Offline, 1);
  EXPECT_TRUE(kavex::TestSeam(kavex::Link()).ComPort->Connected());

  messages.clear();
  user::Click(Formstart->Panel1);
  EXPECT_TRUE(messages.empty()) << MessageTexts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(DataPresent, 1);
  EXPECT_EQ(Form1->Offline, 0);
  EXPECT_EQ(CountStartingWith(Requests(sim), "06"), 0);
  ExpectImageEqualsMemory(sim.memory());
}

}  // namespace

}  // namespace search_test
}  // namespace
