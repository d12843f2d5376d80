// The text entry and the COM port choice.
#include <QTest>

#include "common/linkstate.h"
#include "mainwindow/editbox1.h"
#include "mainwindow/editboxcom.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "simulated_converter.h"
#include "support/program_fixture.h"
#include "support/user_input.h"

namespace {

class EditboxTest : public ProgramTest {
 protected:
  void SetUp() override {
    qputenv("KAVEX_PORTS", "/nonexistent/kavex-port");
    ProgramTest::SetUp();
  }
  void TearDown() override {
    ProgramTest::TearDown();
    qunsetenv("KAVEX_PORTS");
  }
  void SetPorts(const QStringList& names) {
    for (auto& n : ComPortNames) n.clear();
    for (int i = 0; i < names.size(); ++i) ComPortNames[i] = names[i];
    ComPortCount = int(names.size());
  }
  QStringList ListedPorts() const {
    QStringList out;
    for (int i = 0; i < Editboxcomm->ComboBox11->count(); ++i) out << Editboxcomm->ComboBox11->itemText(i);
    return out;
  }
};

TEST_F(EditboxTest, TextEntryTakesTheTextOnlyOnOk) {
  struct Case {
    const char* name;
    std::function<void()> leave;
    bool taken;
  };
  const Case cases[] = {
      {"OK", [] { user::Click(Editbox->Button1); }, true},
      {"ESC button", [] { user::Click(Editbox->Passoverbtn2); }, false},
      {"Esc key on the window", [] { QTest::keyClick(Editbox, Qt::Key_Escape); }, false},
      {"Esc key in the edit", [] { QTest::keyClick(Editbox->Edit1, Qt::Key_Escape); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Formstart->EditText = QStringLiteral("vorher");
    QString shown;
    onModal = [&](kavex::KavexForm*) {
      shown = Editbox->Edit1->text();
      Editbox->Edit1->setText(QStringLiteral("nachher"));
      c.leave();
    };
    Editbox->ShowModal();
    EXPECT_EQ(shown, QStringLiteral("vorher"));
    EXPECT_FALSE(Editbox->isVisible());
    EXPECT_EQ(Formstart->EditText, c.taken ? QStringLiteral("nachher") : QStringLiteral("vorher"));
  }
}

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

TEST_F(EditboxTest, OkWithoutAValidChoiceDoesNothing) {
  struct Case {
    const char* name;
    QStringList ports;
    QString typed;  // empty: leave the list as it is
  };
  const Case cases[] = {
      {"empty list", {}, QString()},
      {"typed name not in the list", {"COM1", "COM2"}, QStringLiteral("COM9")},
      {"typed text blank", {"COM1"}, QStringLiteral(" ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPorts(c.ports);
    TEditboxcomm dialog;  // a fresh list for each case
    const QString device = kavex::Link().ComPort->DeviceName;
    bool stillOpen = false;
    int messagesSeen = -1;
    onModal = [&](kavex::KavexForm*) {
      if (!c.typed.isEmpty()) dialog.ComboBox11->setEditText(c.typed);
      messages.clear();
      user::Click(dialog.ButtonOpen);
      stillOpen = dialog.isVisible();
      messagesSeen = int(messages.size());
    };
    EXPECT_NE(dialog.ShowModal(), kavex::mrOk);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(messagesSeen, 0);
    EXPECT_EQ(kavex::Link().ComPort->DeviceName, device);
    EXPECT_FALSE(kavex::Link().ComPort->Connected());
  }
}

TEST_F(EditboxTest, OkReopensTheLinkOnTheChosenPortAndSetComFixesIt) {
  kavex::sim::SimulatedConverter sim;
  const QString path = QString::fromStdString(sim.start());
  SetPorts({"/nonexistent/first", path});
  for (const char* entry : {"main window", "start screen"}) {
    SCOPED_TRACE(entry);
    FixedComPort = 0;
    messages.clear();
    kavex::Link().ComPort->Close();
    onModal = [&](kavex::KavexForm*) {
      Editboxcomm->ComboBox11->setCurrentIndex(1);
      user::Click(Editboxcomm->ButtonOpen);
    };
    if (QLatin1String(entry) == QLatin1String("main window")) {
      ShowMainWindow();
      user::Choose(Formstart->SetComnrxx1);
    } else {
      Formstart->Hide();
      Form1->Show();
      user::Choose(Form1->SetComport1);
    }
    EXPECT_EQ(kavex::Link().ComPort->DeviceName, path);
    EXPECT_TRUE(kavex::Link().ComPort->Connected());
    EXPECT_EQ(FixedComPort, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("COM Port Nr. has been changed- automatic comport detection disabled !"));
    EXPECT_EQ(messages[0].caption, QStringLiteral("Attention !"));
    EXPECT_EQ(messages[0].flags, kavex::MB_ICONEXCLAMATION);
  }
  kavex::Link().ComPort->Close();
}

TEST_F(EditboxTest, APortThatWillNotOpenKeepsTheDialogOpenAndTheLinkOnItsPort) {
  kavex::sim::SimulatedConverter sim;
  const QString path = QString::fromStdString(sim.start());
  SetPorts({"/nonexistent/kavex-missing", path});
  kavex::Link().ComPort->DeviceName = path;
  ASSERT_TRUE(kavex::Link().ComPort->Open());
  bool stillOpen = false;
  onModal = [&](kavex::KavexForm*) {
    Editboxcomm->ComboBox11->setCurrentIndex(0);
    user::Click(Editboxcomm->ButtonOpen);
    stillOpen = Editboxcomm->isVisible();
    user::Click(Editboxcomm->Passoverbtn2);
  };
  FixedComPort = 0;
  ShowMainWindow();
  user::Choose(Formstart->SetComnrxx1);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(FixedComPort, 0);
  EXPECT_EQ(kavex::Link().ComPort->DeviceName, path);
  EXPECT_TRUE(kavex::Link().ComPort->Connected());
  kavex::Link().ComPort->Close();
}

}  // namespace
