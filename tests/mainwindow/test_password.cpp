// The converter password dialog, offscreen and against the simulated converter.
#include <QTest>

#include <chrono>
#include <thread>

#include "common/paramimage.h"
#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "mainwindow/passwordform1.h"
#include "simulated_converter.h"
#include "support/core/linkseam.h"
#include "support/core/sim_fixture.h"
#include "support/program_fixture.h"

namespace {
namespace password_test {

namespace {

// The expected outcome texts are German because SetUp switches the program to German.
const QString kOkText = QStringLiteral("Setzen des Passwortes OK !!");
const QString kFailText = QStringLiteral("Setzen des Passwortes fehlgeschlagen evtl. nochmal probieren!!");

class PasswordTest : public SimulatedConverterTest<ProgramTest> {
 protected:
  void SetUp() override {
    // The port list names a path that does not exist; it is set before ProgramTest::SetUp so that
    // the program's start already sees it.
    qputenv("KAVEX_PORTS", "/nonexistent/kavex-port");
    ProgramTest::SetUp();
    // The image is reset both here and in TearDown, so a password stored by one test never reaches
    // the next.
    ParamImage = TParameterImage{};
    Formstart->Setlanguage_Deutsch();
  }
  void TearDown() override {
    SimulatedConverterTest::TearDown();
    ParamImage = TParameterImage{};
    qunsetenv("KAVEX_PORTS");
  }

  // A converter on the link at 115,200 baud.
  void Connect(const kavex::sim::SimOptions& options = {}) {
    ASSERT_NO_FATAL_FAILURE(StartAndOpen(options));
    // The log is cleared after the link opens, so later checks see only the requests that the
    // password dialog sends.
    sim.clearRequestLog();
  }

  // Opens the dialog from the main window's menu; the user types the new
  // password and presses "Set (F5)". Returns whether the dialog was still
  // open afterwards.
  bool SetPassword(const QString& newPassword) {
    bool stillOpen = false;
    // onModal runs while the dialog is shown modally; it types the password, presses Set and
    // records whether the dialog stayed open, which is how a refused entry is told apart from an
    // accepted one.
    onModal = [&](kavex::KavexForm*) {
      Passwordform->Edit2->setText(newPassword);
      Passwordform->Button1->click();
      stillOpen = Passwordform->isVisible();
    };
    Formstart->SetPasswort1->trigger();
    // The lambda captures newPassword and stillOpen by reference; it is cleared so that a later
    // modal dialog does not run it after those locals are gone.
    onModal = nullptr;
    return stillOpen;
  }

  // Used to check that no text shown to the user contains the password's digits.
  static bool ShowsDigits(const QString& text) {
    for (QChar c : text)
      if (c.isDigit()) return true;
    return false;
  }
};

TEST(PasswordParse, DecimalNumbersFrom0To65535Only) {
  struct Case {
    const char* text;
    int value;  // -1: refused
  };
  // Surrounding spaces are accepted (" 42 " gives 42), but a sign, a hex prefix, a decimal point
  // or anything above 65535 is refused, and a 20-digit number is refused instead of wrapping
  // around.
  const Case cases[] = {{"0", 0},     {"65535", 65535}, {"65536", -1}, {"-1", -1},
                        {"300", 300}, {" 42 ", 42},     {"", -1},      {"abc", -1},
                        {"1.5", -1},  {"0x10", -1},     {"+5", -1},    {"99999999999999999999", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto v = TPasswordform::ParsePassword(QString::fromLatin1(c.text));
    // A refused entry (no value) is mapped to -1 so that it can be compared with the table.
    EXPECT_EQ(v ? int(*v) : -1, c.value);
  }
}

// The old-password field takes no input, whatever the image holds: its copy
// of the password may be older than the converter's.
TEST_F(PasswordTest, OldPasswordIsNeverAskedFor) {
  // A zero and a nonzero image password both hide the field, so the image's value does not decide
  // it.
  for (std::uint16_t password : {std::uint16_t(0), std::uint16_t(4711)}) {
    SCOPED_TRACE(password);
    ParamImage.General.Options.Password = password;
    // Text left in Edit1 beforehand must be cleared when the dialog opens.
    Passwordform->Edit1->setText(QStringLiteral("123"));
    bool edit1Shown = true;
    bool label1Shown = true;
    QString edit1Text;
    onModal = [&](kavex::KavexForm*) {
      edit1Shown = !Passwordform->Edit1->isHidden();
      label1Shown = !Passwordform->Label1->isHidden();
      edit1Text = Passwordform->Edit1->text();
    };
    Passwordform->ShowModal();
    EXPECT_FALSE(edit1Shown);
    EXPECT_FALSE(label1Shown);
    EXPECT_TRUE(edit1Text.isEmpty());
    EXPECT_EQ(Passwordform->Edit2->echoMode(), QLineEdit::Password);
  }
}

TEST_F(PasswordTest, TwoIdenticalRequestsLowByteFirstAtLeast100MsApartThenImageAndButton) {
  Connect();
  struct Case {
    int password;
    const char* frame;
  };
  // Each frame is command byte 08 followed by the password, low byte first: 300 is 0x012C, giving
  // "08 2C 01", and 0x1234 gives "08 34 12".
  const Case cases[] = {{300, "08 2C 01"}, {0x1234, "08 34 12"}, {65535, "08 FF FF"}, {0, "08 00 00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    sim.clearRequestLog();
    messages.clear();
    ParamImage.General.Options.Password = 0;

    // Watches the converter's request log: the last moment it saw no request
    // and the first moment it saw two bound the gap between them from above.
    std::chrono::steady_clock::time_point lastEmpty{}, firstSecond{};
    // The watcher polls about every 200 µs and gives up after ten seconds, so join returns even if
    // the second request never arrives.
    std::thread watcher([&] {
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      bool seenSecond = false;
      while (!seenSecond && std::chrono::steady_clock::now() < giveUp) {
        const auto now = std::chrono::steady_clock::now();
        const std::size_t n = sim.requestLog().size();
        if (n == 0) lastEmpty = now;
        if (n >= 2) {
          firstSecond = now;
          seenSecond = true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
    const bool stillOpen = SetPassword(QString::number(c.password));
    watcher.join();
    ASSERT_TRUE(sim.waitForRequests(2, 0));

    EXPECT_EQ(sim.requestLogHex(), (std::vector<std::string>{c.frame, c.frame}));
    // No timing assertion that a slow machine could break: the bound only
    // grows when the machine is slow.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(firstSecond - lastEmpty).count(), 100);

    // The converter model, the image and the single OK message must all agree on the new password.
    EXPECT_EQ(sim.withModel([](kavex::sim::ConverterModel& m) { return m.password(); }), c.password);
    EXPECT_EQ(ParamImage.General.Options.Password, c.password);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, kOkText);
    EXPECT_EQ(messages[0].caption, QStringLiteral("OK"));
    EXPECT_EQ(messages[0].flags, kavex::MB_OK);
    EXPECT_FALSE(stillOpen);
    // A zero password is shown as a green "0"; any other is shown in red without digits.
    if (c.password == 0) {
      EXPECT_EQ(Formstart->Panel12->text(), QStringLiteral("0"));
      EXPECT_EQ(Formstart->Panel12->FontColor(), QColor(0, 255, 0));
    } else {
      EXPECT_FALSE(ShowsDigits(Formstart->Panel12->text()));
      EXPECT_EQ(Formstart->Panel12->FontColor(), QColor(255, 0, 0));
    }
    // The password does not stay behind in the link's buffers and trace.
    EXPECT_TRUE(kavex::TestSeam(kavex::Link()).HexTrace().isEmpty());
    // Bytes 1 and 2 of the send buffer held the password; an OR of zero means both have been
    // cleared.
    EXPECT_EQ(kavex::TestSeam(kavex::Link()).TxBuffer()[1] | kavex::TestSeam(kavex::Link()).TxBuffer()[2], 0);
    for (std::uint8_t b : kavex::Link().LastReply().bytes) EXPECT_EQ(b, 0);
  }
}

// A password in the image (perhaps not the converter's any more) does not
// stand in the way of a new one.
TEST_F(PasswordTest, APasswordInTheImageDoesNotStopANewOne) {
  Connect();
  ParamImage.General.Options.Password = 4711;
  // False here means the dialog closed after the password was set.
  EXPECT_FALSE(SetPassword(QStringLiteral("0")));
  EXPECT_EQ(sim.requestLogHex(), (std::vector<std::string>{"08 00 00", "08 00 00"}));
  EXPECT_EQ(ParamImage.General.Options.Password, 0);
}

TEST_F(PasswordTest, RefusedEntriesSendNothingAndKeepTheDialogOpen) {
  Connect();
  struct Case {
    const char* name;
    std::uint16_t inImage;
    QString newTyped;
    QString message;
  };
  // Every refused entry gets the same message; the "above 65535" case has 4711 in the image to
  // show that the image's value is kept.
  const Case cases[] = {
      {"not a number", 0, QStringLiteral("abc"), Formstart->MsgInvalidNumber},
      {"negative", 0, QStringLiteral("-1"), Formstart->MsgInvalidNumber},
      {"above 65535", 4711, QStringLiteral("65536"), Formstart->MsgInvalidNumber},
      {"empty", 0, QString(""), Formstart->MsgInvalidNumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParamImage.General.Options.Password = c.inImage;
    sim.clearRequestLog();
    messages.clear();
    EXPECT_TRUE(SetPassword(c.newTyped));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, c.message);
    // The message must not repeat what the user typed.
    EXPECT_FALSE(ShowsDigits(messages[0].text));
    EXPECT_EQ(ParamImage.General.Options.Password, c.inImage);
    // Give a stray request the time to arrive before looking.
    Pump(150);
    EXPECT_TRUE(sim.requestLog().empty());
  }
}

TEST_F(PasswordTest, NoAnswerToTheSecondRequestIsAFailureAndTheImageKeepsItsPassword) {
  Connect();
  struct Case {
    const char* name;
    bool connected;
  };
  for (const Case& c : {Case{"second answer lost", true}, Case{"no converter", false}}) {
    SCOPED_TRACE(c.name);
    if (c.connected) {
      sim.clearFaults();
      // The first request is answered and the second is not; the converter still logs both
      // requests, which is checked further down.
      sim.addFault({.when = kavex::sim::Fault::When::NthRequest, .match = 2, .what = kavex::sim::Fault::What::NoReply});
    } else {
      // With the port closed nothing reaches the simulator, so only the message, the image and the
      // panel are checked.
      kavex::TestSeam(kavex::Link()).ComPort->Close();
    }
    ParamImage.General.Options.Password = 0;
    // The panel is first set to show "0", so the later check shows that the failure did not change
    // it.
    Formstart->ShowPasswordState();
    messages.clear();
    sim.clearRequestLog();
    EXPECT_FALSE(SetPassword(QStringLiteral("4711")));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().text, kFailText);
    EXPECT_EQ(messages.back().caption, QStringLiteral("Fehler"));
    EXPECT_EQ(messages.back().flags, kavex::MB_OK);
    EXPECT_EQ(ParamImage.General.Options.Password, 0);
    EXPECT_EQ(Formstart->Panel12->text(), QStringLiteral("0"));
    if (c.connected) {
      EXPECT_EQ(sim.requestLog().size(), 2u);
    }
  }
}

TEST_F(PasswordTest, EscClosesAtOnceTheEscButtonOnlyAfterOk) {
  struct Case {
    const char* name;
    std::function<void()> leave;
    std::deque<int> answers;
    bool closed;
    int questions;
  };
  // The Esc key closes the dialog without asking; the ESC button asks once with MB_OKCANCEL_EXCL
  // and closes only when the answer is IDOK.
  const Case cases[] = {
      {"Esc key", [] { QTest::keyClick(Passwordform->Edit2, Qt::Key_Escape); }, {}, true, 0},
      {"ESC button, Cancel", [] { Passwordform->Passoverbtn2->click(); }, {kavex::IDCANCEL}, false, 1},
      {"ESC button, OK", [] { Passwordform->Passoverbtn2->click(); }, {kavex::IDOK}, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    // messageAnswers supplies the answers to the question boxes, in order.
    messageAnswers = c.answers;
    bool closed = false;
    onModal = [&](kavex::KavexForm*) {
      c.leave();
      closed = !Passwordform->isVisible();
    };
    Passwordform->ShowModal();
    EXPECT_EQ(closed, c.closed);
    ASSERT_EQ(int(messages.size()), c.questions);
    if (c.questions == 1) {
      EXPECT_EQ(messages[0].text, QStringLiteral("Wirklich abbrechen (neues Password wird nicht gesetzt) ?"));
      EXPECT_EQ(messages[0].caption, QString());
      EXPECT_EQ(messages[0].flags, kavex::MB_OKCANCEL_EXCL);
    }
  }
}

}  // namespace

}  // namespace password_test
}  // namespace
