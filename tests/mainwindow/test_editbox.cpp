// The text entry and the COM port choice.
#include <QTest>

#include <functional>
#include <string>

#include "link/converterlink.h"
#include "mainwindow/editbox1.h"
#include "mainwindow/editboxcom.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "simulated_converter.h"
#include "support/core/linkseam.h"
#include "support/program_fixture.h"
#include "support/user_input.h"

namespace {
namespace editbox_test {

namespace {

class EditboxTest : public ProgramTest {
 protected:
  void SetUp() override {
    // The variable is set before the base fixture's SetUp and removed only after its TearDown, so
    // it is in place for the whole life of what the base fixture builds.
    qputenv("KAVEX_PORTS", "/nonexistent/kavex-port");
    ProgramTest::SetUp();
  }
  void TearDown() override {
    ProgramTest::TearDown();
    qunsetenv("KAVEX_PORTS");
  }
  // Replaces the port names the link's test seam reports; the dialogs list whatever this was last
  // given.
  void SetPorts(const QStringList& names) { kavex::TestSeam(kavex::Link()).SetComPorts(names); }
  // Reads the port dialog's list items in their order; an empty combo gives an empty list.
  QStringList ListedPorts() const {
    QStringList out;
    for (int i = 0; i < Editboxcomm->ComboBox11->count(); ++i) out << Editboxcomm->ComboBox11->itemText(i);
    return out;
  }
};

// Five ways to leave the text entry: only OK and Enter in the edit copy the edited text into
// Formstart->EditText, while the three Esc paths keep the old value.
TEST_F(EditboxTest, TextEntryTakesTheTextOnlyOnOk) {
  struct Case {
    const char* name;
    std::function<void()> leave;
    bool taken;
  };
  const Case cases[] = {
      {"OK", [] { user::Click(Editbox->Button1); }, true},
      {"Enter in the edit", [] { QTest::keyClick(Editbox->Edit1, Qt::Key_Return); }, true},
      {"ESC button", [] { user::Click(Editbox->Passoverbtn2); }, false},
      {"Esc key on the window", [] { QTest::keyClick(Editbox, Qt::Key_Escape); }, false},
      {"Esc key in the edit", [] { QTest::keyClick(Editbox->Edit1, Qt::Key_Escape); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for each case, so "vorher" is both what the dialog must show on opening and what
    // proves a text was not taken.
    Formstart->EditText = QStringLiteral("vorher");
    QString shown;
    // Runs while the dialog is modal: records the prefilled text, types over it, then leaves the
    // case's way.
    onModal = [&](kavex::KavexForm*) {
      shown = Editbox->Edit1->text();
      Editbox->Edit1->setText(QStringLiteral("nachher"));
      c.leave();
    };
    Editbox->ShowModal();
    EXPECT_EQ(shown, QStringLiteral("vorher"));
    EXPECT_FALSE(Editbox->isVisible());
    // For example, "OK" expects "nachher" and "ESC button" expects "vorher", although the edit
    // held "nachher" in both.
    EXPECT_EQ(Formstart->EditText, c.taken ? QStringLiteral("nachher") : QStringLiteral("vorher"));
  }
}

// The list is filled only on the first show. A second show with other ports keeps both the first
// three names and the index 2 chosen between the shows.
TEST_F(EditboxTest, PortListIsFilledOnceWithThePortsFoundInTheirOrder) {
  SetPorts({"COM1", "COM3", "COM7"});
  Editboxcomm->ShowModal();
  EXPECT_EQ(ListedPorts(), (QStringList{"COM1", "COM3", "COM7"}));
  EXPECT_EQ(Editboxcomm->ComboBox11->currentIndex(), 0);
  Editboxcomm->ComboBox11->setCurrentIndex(2);
  SetPorts({"COM2"});
  Editboxcomm->ShowModal();
  EXPECT_EQ(ListedPorts(), (QStringList{"COM1", "COM3", "COM7"}));
  EXPECT_EQ(Editboxcomm->ComboBox11->currentIndex(), 2);
}

// OK without a port chosen says so; a typed port is tried whether listed or
// not, and one that does not open is named by the port's error message.
TEST_F(EditboxTest, OkWithoutAPortThatOpensSaysWhy) {
  kavex::sim::SimulatedConverter sim;
  // start() gives a device path that opens, used for the case where a typed port succeeds.
  const QString path = QString::fromStdString(sim.start());
  struct Case {
    const char* name;
    QStringList ports;
    QString typed;  // empty: leave the list as it is
    QString said;   // the start of what the message says; empty: the port opens
  };
  const QString none = QStringLiteral("Kein Port gew\u00e4hlt");
  const Case cases[] = {
      {"empty list", {}, QString(), none},
      {"typed text blank", {"COM1"}, QStringLiteral(" "), none},
      {"typed name not in the list",
       {"COM1", "COM2"},
       QStringLiteral("/nonexistent/COM9"),
       QStringLiteral("Port /nonexistent/COM9 l\u00e4sst sich nicht")},
      {"typed port not in the list that opens", {"COM1"}, path, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Closing the port and setting a sentinel name lets a failing case prove that the link was
    // left exactly as before.
    kavex::TestSeam(kavex::Link()).ComPort->Close();
    kavex::TestSeam(kavex::Link()).ComPort->DeviceName = QStringLiteral("/nonexistent/before");
    SetPorts(c.ports);
    // A local dialog, not the shared one, so its list is filled from this case's ports.
    TEditboxcomm dialog;  // a fresh list for each case
    bool stillOpen = false;
    QStringList said;
    onModal = [&](kavex::KavexForm*) {
      // The blank case types " ", which is not empty, so it is set and must still count as no
      // port.
      if (!c.typed.isEmpty()) dialog.ComboBox11->setEditText(c.typed);
      // Cleared here so that only messages caused by the click are counted.
      messages.clear();
      user::Click(dialog.ButtonOpen);
      // Read straight after the click: an OK that opens no port must leave the dialog visible.
      stillOpen = dialog.isVisible();
      said = MessageTexts();
    };
    const int result = dialog.ShowModal();
    if (c.said.isEmpty()) {
      EXPECT_EQ(result, kavex::mrOk);
      EXPECT_TRUE(said.isEmpty()) << said.join('|').toStdString();
      // On success, the link has taken over the typed path and is connected.
      EXPECT_EQ(kavex::TestSeam(kavex::Link()).ComPort->DeviceName, path);
      EXPECT_TRUE(kavex::TestSeam(kavex::Link()).ComPort->Connected());
    } else {
      EXPECT_NE(result, kavex::mrOk);
      EXPECT_TRUE(stillOpen);
      ASSERT_EQ(said.size(), 1);
      EXPECT_TRUE(said[0].startsWith(c.said)) << said[0].toStdString();
      EXPECT_EQ(kavex::TestSeam(kavex::Link()).ComPort->DeviceName, QStringLiteral("/nonexistent/before"));
      EXPECT_FALSE(kavex::TestSeam(kavex::Link()).ComPort->Connected());
    }
  }
  // Closes the port the last case opened, so later tests start with it closed.
  kavex::TestSeam(kavex::Link()).ComPort->Close();
}

// A port opened with OK (or Enter), from either window, is fixed: the notice
// comes and the automatic search ends. Left otherwise, nothing changes and
// nothing is said.
TEST_F(EditboxTest, SetComFixesOnlyAPortOpenedWithOk) {
  kavex::sim::SimulatedConverter sim;
  const QString path = QString::fromStdString(sim.start());
  // Index 0 is a port that cannot open and index 1 is the simulator, so choosing 1 gives a port
  // that opens.
  SetPorts({"/nonexistent/first", path});
  struct Leave {
    const char* name;
    std::function<void()> act;
    bool moves;  // the link goes to the chosen port
  };
  const Leave leaves[] = {
      {"OK", [] { user::Click(Editboxcomm->ButtonOpen); }, true},
      {"Enter key", [] { QTest::keyClick(Editboxcomm->ComboBox11, Qt::Key_Return); }, true},
      {"Esc key", [] { QTest::keyClick(Editboxcomm->ComboBox11, Qt::Key_Escape); }, false},
      {"ESC button", [] { user::Click(Editboxcomm->Passoverbtn2); }, false},
      {"close box", [] { Editboxcomm->close(); }, false},
  };
  struct Entry {
    const char* name;
    std::function<void()> open;
  };
  // Both entries lead to the shared Editboxcomm: one from the main window's menu, the other from
  // the start screen's.
  const Entry entries[] = {
      {"Set Com nr xx",
       [] {
         ShowMainWindow();
         user::Choose(Formstart->SetComnrxx1);
       }},
      {"Set Comport",
       [] {
         // The main window is hidden and the start screen shown before its Set Comport item is
         // chosen.
         Formstart->Hide();
         Form1->Show();
         user::Choose(Form1->SetComport1);
       }},
  };
  for (const Entry& entry : entries) {
    for (const Leave& leave : leaves) {
      SCOPED_TRACE(std::string(entry.name) + ", " + leave.name);
      // Each round starts from fixedComPort 0, so a 1 afterwards proves that this round fixed the
      // port.
      kavex::Link().SetSearch(kavex::Link().Search().WithFixedComPort(0));
      messages.clear();
      // Cleared so that a count of one shows that the port dialog was the only modal window of
      // this round.
      modals.clear();
      kavex::TestSeam(kavex::Link()).ComPort->Close();
      kavex::TestSeam(kavex::Link()).ComPort->DeviceName = QStringLiteral("/nonexistent/before");
      bool closed = false;
      onModal = [&](kavex::KavexForm*) {
        Editboxcomm->ComboBox11->setCurrentIndex(1);
        leave.act();
        // Every way of leaving must close the dialog, including those that change nothing.
        closed = !Editboxcomm->isVisible();
      };
      entry.open();
      EXPECT_TRUE(closed);
      ASSERT_EQ(modals.size(), 1u);
      EXPECT_EQ(modals[0].form, Editboxcomm->objectName());
      // The search is fixed to the chosen port only when it was opened with OK or Enter.
      EXPECT_EQ(kavex::Link().Search().fixedComPort, leave.moves ? 1 : 0);
      ASSERT_EQ(messages.size(), leave.moves ? 1u : 0u);
      if (leave.moves) {
        EXPECT_EQ(messages[0].text,
                  QStringLiteral("COM Port Nr. has been changed- automatic comport detection disabled !"));
        EXPECT_EQ(messages[0].caption, QStringLiteral("Attention !"));
        EXPECT_EQ(messages[0].flags, kavex::MB_ICONEXCLAMATION);
      }
      EXPECT_EQ(kavex::TestSeam(kavex::Link()).ComPort->DeviceName,
                leave.moves ? path : QStringLiteral("/nonexistent/before"));
      // The link is connected only in the rounds where it moved to the simulator.
      EXPECT_EQ(kavex::TestSeam(kavex::Link()).ComPort->Connected(), leave.moves);
    }
  }
  kavex::TestSeam(kavex::Link()).ComPort->Close();
}

// A chosen port that fails to open keeps the dialog up and leaves the link on the port it already
// had open.
TEST_F(EditboxTest, APortThatWillNotOpenKeepsTheDialogOpenAndTheLinkOnItsPort) {
  kavex::sim::SimulatedConverter sim;
  const QString path = QString::fromStdString(sim.start());
  SetPorts({"/nonexistent/kavex-missing", path});
  kavex::TestSeam(kavex::Link()).ComPort->DeviceName = path;
  // The link is already connected to the simulator before the dialog opens, so any change to it
  // would show.
  ASSERT_TRUE(kavex::TestSeam(kavex::Link()).ComPort->Open());
  bool stillOpen = false;
  onModal = [&](kavex::KavexForm*) {
    // Index 0 is the missing port; after the failed OK the dialog is closed with the ESC button.
    Editboxcomm->ComboBox11->setCurrentIndex(0);
    user::Click(Editboxcomm->ButtonOpen);
    stillOpen = Editboxcomm->isVisible();
    user::Click(Editboxcomm->Passoverbtn2);
  };
  // Starts with the automatic search not fixed, so an unchanged 0 shows that the failed choice
  // fixed nothing.
  kavex::Link().SetSearch(kavex::Link().Search().WithFixedComPort(0));
  ShowMainWindow();
  user::Choose(Formstart->SetComnrxx1);
  EXPECT_TRUE(stillOpen);
  // Left with ESC: the link stays on its port, and the search is not ended.
  EXPECT_EQ(kavex::Link().Search().fixedComPort, 0);
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ComPort->DeviceName, path);
  EXPECT_TRUE(kavex::TestSeam(kavex::Link()).ComPort->Connected());
  // Closes the link's port so the next test does not inherit an open connection.
  kavex::TestSeam(kavex::Link()).ComPort->Close();
}

}  // namespace

}  // namespace editbox_test
}  // namespace
