// The serial terminal: hex and ASCII text on the wire, the receive trace in
// its memos, line settings, bulk mode and the boot-loader search, against
// the simulated converter.
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "common/eventpump.h"
#include "monitor/comm_control.h"
#include "monitor/terminaltext.h"
#include "monitor_sim_fixture.h"
#include "support/core/linkseam.h"

namespace {
namespace terminal_test {

namespace {

using Hex = std::vector<std::string>;

TEST(HexText, PairsOfDigitsWithinTheBuffer) {
  using kavex::terminal::HexTextToBytes;
  // Digits are taken in pairs, either case, each pair one byte; a 00 pair stays a zero byte.
  EXPECT_EQ(HexTextToBytes(QStringLiteral("0a0B")), QByteArray("\x0A\x0B", 2));
  EXPECT_EQ(HexTextToBytes(QStringLiteral("01000A")), QByteArray("\x01\x00\x0A", 3));
  // Empty text is accepted and gives no bytes, unlike the failures below, which return no value at
  // all.
  EXPECT_EQ(HexTextToBytes(QString()), QByteArray());
  // An odd digit count, a non-hex character or a blank each reject the whole text.
  EXPECT_FALSE(HexTextToBytes(QStringLiteral("0A0")));
  EXPECT_FALSE(HexTextToBytes(QStringLiteral("0G")));
  EXPECT_FALSE(HexTextToBytes(QStringLiteral(" 1")));
  // 202 digits give 101 bytes and pass; 203 digits are odd and 204 would give 102 bytes, past the
  // limit, so both are refused.
  EXPECT_EQ(HexTextToBytes(QString(202, QLatin1Char('f')))->size(), 101);
  EXPECT_FALSE(HexTextToBytes(QString(204, QLatin1Char('f'))));
  EXPECT_FALSE(HexTextToBytes(QString(203, QLatin1Char('f'))));
}

TEST(LineLists, ItemsStandForTheirSettings) {
  // Fifteen baud items; item 14, the last, stands for 256000, and an item's text such as br57600
  // finds its index.
  EXPECT_EQ(kavex::terminal::BaudItems().size(), 15);
  EXPECT_EQ(kavex::terminal::BaudOfItem(kavex::terminal::BaudItems().indexOf("br57600")), 57600);
  EXPECT_EQ(kavex::terminal::BaudOfItem(14), 256000);
  // Data-bit item 3 is 7 bits, and stop-bit item 1 is the value 15 that the panel later shows as
  // sb15.
  EXPECT_EQ(kavex::terminal::DataBitsOfItem(3), 7);
  EXPECT_EQ(kavex::terminal::StopBitsOfItem(1), 15);
}

class TerminalTest : public MonitorSimTest {
 protected:
  // Every test starts connected to the simulated converter as type 0875 with the terminal shown
  // and active, so key clicks reach its edits.
  void SetUp() override {
    MonitorSimTest::SetUp();
    Connect("0875");
    Formcontrol->Show();
    QApplication::setActiveWindow(Formcontrol);
  }
  void TearDown() override {
    if (Formcontrol && Formcontrol->Visible()) Formcontrol->Close();
    // The boot timing fields are static and one test shortens them, so they are put back before
    // the next test.
    TFormcontrol::BootPhase1Ms = 200;
    TFormcontrol::BootPhase2Ms = 5000;
    MonitorSimTest::TearDown();
  }
  void Type(const QString& text) {
    Formcontrol->EditTransmit->setFocus();
    // Selecting all first makes the typed text replace whatever the edit held.
    Formcontrol->EditTransmit->selectAll();
    QTest::keyClicks(Formcontrol->EditTransmit, text);
  }
  QStringList Lines(QPlainTextEdit* memo) const {
    // Empty lines are dropped, so a trailing newline adds no entry.
    return memo->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  // Waits until the memo holds `text` joined from its lines (bytes may come
  // in more than one receive event).
  bool WaitForTrace(const QString& text) {
    // 200 rounds of 5 ms pumping give the reply about a second to arrive.
    for (int i = 0; i < 200; ++i) {
      if (Lines(Formcontrol->Memo2).join(QString()) == text) return true;
      Pump(5);
    }
    return false;
  }
};

TEST_F(TerminalTest, HexTextGoesOutAndTheReplyShowsInTheMemos) {
  // While the terminal is shown the link traces in mode 1; the bulk test checks that it falls back
  // to 0 on close.
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).TraceMode, 1);
  EXPECT_EQ(Formcontrol->EditDevName->text(), path);
  // Lower-case hex goes out as the same bytes, logged by the simulator as 0C 60 08.
  Type(QStringLiteral("0c6008"));
  QTest::mouseClick(Formcontrol->ButtonTransmit, Qt::LeftButton);
  ASSERT_TRUE(sim.waitForRequests(1, 2000));
  EXPECT_EQ(Log(), (Hex{"0C 60 08"}));
  // Memo2 holds the reply as hex digits without blanks, joined across receive events.
  ASSERT_TRUE(WaitForTrace(QStringLiteral("0C4000")));
  const QStringList log = Lines(Formcontrol->Memo1);
  // Memo1 logs the send first, then the receive notices; how many read lines appear depends on how
  // the reply arrived, hence at least one.
  EXPECT_EQ(log.first(), QStringLiteral("Transmitting 3 characters"));
  EXPECT_TRUE(log.contains(QStringLiteral("RxChar signal detected...")));
  EXPECT_TRUE(log.filter(QStringLiteral(" characters read")).size() >= 1);
  // The reply frame starts with the same first byte as the request.
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ReplyFrame[0], 0x0C);

  // Reset clears both memos.
  QTest::mouseClick(Formcontrol->ButtonReset, Qt::LeftButton);
  EXPECT_TRUE(Formcontrol->Memo1->toPlainText().isEmpty());
  EXPECT_TRUE(Formcontrol->Memo2->toPlainText().isEmpty());
}

TEST_F(TerminalTest, BadHexTextIsRefusedAndNothingSent) {
  // Each text is refused on its own: Memo1 is cleared first, so only that attempt's single error
  // line is seen.
  for (const QString& text :
       {QStringLiteral("0A0"), QStringLiteral("0G"), QString(203, QLatin1Char('1')), QString(204, QLatin1Char('1'))}) {
    Formcontrol->Memo1->clear();
    Type(text);
    QTest::mouseClick(Formcontrol->ButtonTransmit, Qt::LeftButton);
    // The 203- and 204-digit texts fail on length, as in HexText.
    EXPECT_EQ(Lines(Formcontrol->Memo1), QStringList{QStringLiteral("Ungültige Hex Zeichen- bitte neu eingeben !")})
        << text.toStdString();
  }
  // Pumping afterwards shows that nothing was queued and sent late.
  Pump(60);
  EXPECT_TRUE(Log().empty());
}

TEST_F(TerminalTest, AsciiWithLinefeed) {
  QTest::mouseClick(Formcontrol->CheckBox1, Qt::LeftButton);  // ASCII
  // The linefeed box appends 0D 0A to the ASCII bytes, so '$' (0x24) goes out as three bytes.
  QTest::mouseClick(Formcontrol->CheckBoxAddLinefeed, Qt::LeftButton);
  Type(QStringLiteral("$"));
  QTest::mouseClick(Formcontrol->ButtonTransmit, Qt::LeftButton);
  // '$' followed at once by CR LF: one start request to the converter.
  ASSERT_TRUE(sim.waitForRequests(1, 2000));
  EXPECT_EQ(Log(), (Hex{"24 0D 0A"}));
  EXPECT_EQ(Lines(Formcontrol->Memo1).first(), QStringLiteral("Transmitting 3 characters"));
  ASSERT_TRUE(WaitForTrace(QStringLiteral("247200")));
}

TEST_F(TerminalTest, TraceShowsEveryByteOfAReply) {
  // The simulator appends 0x0D to its reply to command 0x11.
  kavex::sim::Fault f;
  f.when = kavex::sim::Fault::When::Command;
  f.match = 0x11;
  f.what = kavex::sim::Fault::What::Append;
  f.bytes = {0x0D};
  sim.addFault(f);
  const kavex::ConfigKey key = sim.withModel([](kavex::sim::ConverterModel& m) { return m.configKey(); });
  // The request is 11 followed by the first two bytes of the model's configuration key in hex.
  Type(QStringLiteral("11") + QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(key.data()), 2).toHex()));
  QTest::mouseClick(Formcontrol->ButtonTransmit, Qt::LeftButton);
  // The whole trace must be the reply byte followed by the appended 0D.
  ASSERT_TRUE(WaitForTrace(QStringLiteral("3C0D")));
}

TEST_F(TerminalTest, RepeatedTransmission) {
  Type(QStringLiteral("0C5C08"));
  Formcontrol->Edit1->setFocus();
  Formcontrol->Edit1->selectAll();
  QTest::keyClicks(Formcontrol->Edit1, QStringLiteral("3"));
  // Button1 shows the count typed into Edit1.
  EXPECT_EQ(Formcontrol->Button1->text(), QStringLiteral("3"));
  QTest::mouseClick(Formcontrol->Button1, Qt::LeftButton);
  // Button1 asks first; with no answer queued the run goes ahead after exactly one box.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, QStringLiteral("This will sent the input3times, continue?"));
  ASSERT_TRUE(sim.waitForRequests(1, 2000));
  Pump(50);
  // Three requests written back to back: the converter takes each of them.
  EXPECT_EQ(Log(), (Hex{"0C 5C 08", "0C 5C 08", "0C 5C 08"}));
  // Each of the three sends logs its own Transmitting line.
  EXPECT_EQ(Lines(Formcontrol->Memo1).filter(QStringLiteral("Transmitting 3 characters")).size(), 3);
  // After the run the count falls back to 1 and the stop button is hidden again.
  EXPECT_EQ(Formcontrol->Button1->text(), QStringLiteral("1"));
  EXPECT_FALSE(Formcontrol->Button2->isVisible());

  // Cancelled: nothing goes out.
  messageAnswers.push_back(kavex::IDCANCEL);
  // IDCANCEL answers the confirmation, so the log stays at the three earlier requests.
  QTest::mouseClick(Formcontrol->Button1, Qt::LeftButton);
  Pump(30);
  EXPECT_EQ(Log().size(), 3u);
  // A count that is not a number: the error box, nothing sent.
  Formcontrol->Edit1->setFocus();
  Formcontrol->Edit1->selectAll();
  QTest::keyClicks(Formcontrol->Edit1, QStringLiteral("x"));
  QTest::mouseClick(Formcontrol->Button1, Qt::LeftButton);
  EXPECT_EQ(messages.back().text, QStringLiteral("'x' is not a valid integer value"));
}

TEST_F(TerminalTest, StopEndsARunAlsoOfBadHexText) {
  Type(QStringLiteral("0G"));
  Formcontrol->Edit1->setFocus();
  Formcontrol->Edit1->selectAll();
  // A million repeats keep the run going until the stop click arrives.
  QTest::keyClicks(Formcontrol->Edit1, QStringLiteral("1000000"));
  // "Stop" is clicked when the run has logged three errors.
  auto stopAtThree = QObject::connect(Formcontrol->Memo1, &QPlainTextEdit::textChanged, [this] {
    // Button2 is visible only while a run is going; clicking it on the third error line ends the
    // run from within the memo's signal.
    if (Lines(Formcontrol->Memo1).size() == 3 && Formcontrol->Button2->isVisible())
      QTest::mouseClick(Formcontrol->Button2, Qt::LeftButton);
  });
  // The click returns once the run has ended, so the connection is removed afterwards and the
  // lines counted are final.
  QTest::mouseClick(Formcontrol->Button1, Qt::LeftButton);
  QObject::disconnect(stopAtThree);
  // Exactly three lines show the stop took effect before a fourth attempt, and bad text sent
  // nothing.
  EXPECT_EQ(Lines(Formcontrol->Memo1).size(), 3);
  EXPECT_FALSE(Formcontrol->Button2->isVisible());
  EXPECT_TRUE(Log().empty());

  // Closing the window ends a run of good text too.
  Type(QStringLiteral("0C5C08"));
  Formcontrol->Memo1->clear();
  // The window is closed at the first text change in Memo1, while the run is going.
  auto closeAtFirst = QObject::connect(Formcontrol->Memo1, &QPlainTextEdit::textChanged, [] {
    if (Formcontrol->Visible()) Formcontrol->Close();
  });
  QTest::mouseClick(Formcontrol->Button1, Qt::LeftButton);
  QObject::disconnect(closeAtFirst);
  EXPECT_FALSE(Formcontrol->Visible());
  // At most the first send was logged before the close ended the run.
  EXPECT_LE(Lines(Formcontrol->Memo1).filter(QStringLiteral("Transmitting")).size(), 1);
}

TEST_F(TerminalTest, LineSettingsAtOnceAndOnOpen) {
  // The link's port object is checked directly to see each setting take effect.
  kavex::TComPort* port = kavex::TestSeam(kavex::Link()).ComPort;
  EXPECT_EQ(Formcontrol->ComboBaudrate->currentText(), QStringLiteral("br115200"));
  EXPECT_EQ(Formcontrol->ComboDatabits->currentText(), QStringLiteral("da8"));
  Formcontrol->ComboDatabits->setFocus();
  // One step up from da8 selects da7, applied to the open port at once and logged.
  QTest::keyClick(Formcontrol->ComboDatabits, Qt::Key_Up);
  EXPECT_EQ(port->DataBits, 7);
  EXPECT_EQ(Lines(Formcontrol->Memo1).last(), QStringLiteral("Databits: da7"));
  // Three more steps pass da6 and da5 to reach da4.
  for (int i = 0; i < 3; ++i) QTest::keyClick(Formcontrol->ComboDatabits, Qt::Key_Up);
  // "da4": the port cannot do it, nothing changes.
  EXPECT_EQ(Lines(Formcontrol->Memo1).last(), QStringLiteral("Databits: da4 not supported"));
  // The refused item leaves the port at 5 bits and the combo back on da5.
  EXPECT_EQ(port->DataBits, 5);
  EXPECT_EQ(Formcontrol->ComboDatabits->currentText(), QStringLiteral("da5"));

  Formcontrol->ComboStopbits->setFocus();
  // One step down from sb10 reaches sb15, which is refused and undone.
  QTest::keyClick(Formcontrol->ComboStopbits, Qt::Key_Down);
  EXPECT_EQ(Lines(Formcontrol->Memo1).last(), QStringLiteral("StopBits: sb15 not supported"));
  EXPECT_EQ(Formcontrol->ComboStopbits->currentText(), QStringLiteral("sb10"));

  Formcontrol->ComboBaudrate->setFocus();
  QTest::keyClick(Formcontrol->ComboBaudrate, Qt::Key_Up);  // br57600
  // The baud rate applies at once too.
  EXPECT_EQ(port->BaudRate, 57600);
  // ButtonClose closes the port and logs the device path.
  QTest::mouseClick(Formcontrol->ButtonClose, Qt::LeftButton);
  EXPECT_FALSE(port->Connected());
  EXPECT_EQ(Lines(Formcontrol->Memo1).last(), QStringLiteral("Device closed: ") + path);
  // Sending on the closed port says so.
  QTest::mouseClick(Formcontrol->ButtonTransmit, Qt::LeftButton);
  EXPECT_EQ(Lines(Formcontrol->Memo1).last(), QStringLiteral("Device not open: ") + path);
  // Reopening keeps the settings chosen before the close, 57600 baud and 5 data bits.
  QTest::mouseClick(Formcontrol->ButtonOpen, Qt::LeftButton);
  EXPECT_TRUE(port->Connected());
  EXPECT_EQ(port->BaudRate, 57600);
  EXPECT_EQ(port->DataBits, 5);
  EXPECT_EQ(Lines(Formcontrol->Memo1).last(), QStringLiteral("Device ready: ") + path);
  // A port that does not exist: the error box, no line.
  Formcontrol->EditDevName->setText(QStringLiteral("/nonexistent/terminal-port"));
  QTest::mouseClick(Formcontrol->ButtonOpen, Qt::LeftButton);
  // The port stays closed and no ready line names the missing path.
  EXPECT_FALSE(port->Connected());
  EXPECT_FALSE(messages.empty());
  EXPECT_NE(Lines(Formcontrol->Memo1).last(), QStringLiteral("Device ready: /nonexistent/terminal-port"));
}

TEST_F(TerminalTest, BulkModeFollowsTheBoxAndEndsWithTheWindow) {
  // CheckBox3 turns bulk receive on in the link.
  QTest::mouseClick(Formcontrol->CheckBox3, Qt::LeftButton);
  EXPECT_TRUE(kavex::Link().BulkReceiveMode());
  // The receive count is zeroed so the wait below counts only this reply.
  kavex::TestSeam(kavex::Link()).SetRxCount(0);
  Type(QStringLiteral("0C6008"));
  QTest::mouseClick(Formcontrol->ButtonTransmit, Qt::LeftButton);
  // Waits up to about a second for the three reply bytes.
  for (int i = 0; i < 200 && kavex::Link().RxCount() < 3; ++i) Pump(5);
  // The reply went into the block buffer, not into the trace.
  EXPECT_EQ(kavex::Link().RxCount(), 3);
  EXPECT_EQ(kavex::Link().BulkDump()[0], 0x0C);
  EXPECT_TRUE(Formcontrol->Memo2->toPlainText().isEmpty());
  // Closing the terminal turns bulk receive and tracing off in the link.
  Formcontrol->Close();
  EXPECT_FALSE(kavex::Link().BulkReceiveMode());
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).TraceMode, 0);
  // Shown again, the box shows the mode as it really is.
  Formcontrol->Show();
  // The box is set from the link's mode when shown, not kept from before.
  EXPECT_FALSE(Formcontrol->CheckBox3->isChecked());
}

TEST_F(TerminalTest, HiddenTerminalShowsNoBytes) {
  Formcontrol->Close();
  kavex::Link().SetTerminalTrace(true);  // as while the terminal is open, but it is hidden
  Formcontrol->Memo1->clear();
  // SetRequest loads 0C 60 08, and SendWait3 sends it inside Link().InTurn.
  kavex::TestSeam(kavex::Link()).SetRequest(0x0C, 0x60, 0x08);
  kavex::Link().InTurn([] { EXPECT_TRUE(kavex::TestSeam(kavex::Link()).SendWait3()); });
  // With the window hidden no bytes reach either memo, even though tracing is on.
  EXPECT_TRUE(Formcontrol->Memo2->toPlainText().isEmpty());
  EXPECT_FALSE(Formcontrol->Memo1->toPlainText().contains(QStringLiteral("characters read")));
  // Tracing is switched back off so later tests start without it.
  kavex::Link().SetTerminalTrace(false);
}

TEST_F(TerminalTest, BootLoaderFoundAtTheHighSpeed) {
  const kavex::ConfigKey key = sim.withModel([](kavex::sim::ConverterModel& m) { return m.configKey(); });
  // The active key is set from the simulator's key, so the last request logged is 11 followed by
  // that key.
  kavex::SetActiveConfigKey({key[0], key[1]});
  // Button3 starts the boot-loader search; the click returns once the result box has been shown.
  QTest::mouseClick(Formcontrol->Button3, Qt::LeftButton);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, QStringLiteral("Bootloader found!! "));
  EXPECT_EQ(messages[0].caption, QStringLiteral("Success !"));
  EXPECT_EQ(messages[0].flags, 0x30);
  // The search leaves the port at 115200 baud.
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ComPort->BaudRate, 115200);
  // The converter understood only the requests sent at its own speed.
  ASSERT_FALSE(Log().empty());
  EXPECT_EQ(Log().back(), "11 " + kavex::sim::toHex(key));
  // The box came once the search had given the link back.
  EXPECT_EQ(kavex::BoxesHoldingTheLink(), 0);
}

TEST_F(TerminalTest, BootLoaderNotFoundAgainstSilence) {
  // Shortened phases keep the search against silence brief; TearDown restores them.
  TFormcontrol::BootPhase1Ms = 50;
  TFormcontrol::BootPhase2Ms = 300;
  // Command 0x11 gets no reply, so the search finds no boot loader at any speed.
  sim.addFault({.when = kavex::sim::Fault::When::Command, .match = 0x11, .what = kavex::sim::Fault::What::NoReply});
  QTest::mouseClick(Formcontrol->Button3, Qt::LeftButton);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, QStringLiteral("Error-Bootloader not found!! "));
  EXPECT_EQ(messages[0].caption, QStringLiteral("Error !"));
  // At least one request still reached the simulator's log.
  EXPECT_GE(Log().size(), 1u);
  // The link is given back after a failed search too.
  EXPECT_EQ(kavex::BoxesHoldingTheLink(), 0);
}

}  // namespace

}  // namespace terminal_test
}  // namespace
