// The input gate's stops that a message box blocked: Qt drops a click on a
// window that a modal box covers; a click on a stop control (and the close
// box of a window whose sequence runs) is kept and delivered when the box
// has closed, also when that window is itself shown modally, as the
// program's windows are.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include "platform/form.h"
#include "platform/inputgate.h"
#include "platform/msgbox.h"
#include "support/user_input.h"

namespace {
namespace input_gate_test {

TEST(InputGate, AStopOnAModalWindowThatABoxCoveredComesWhenTheBoxCloses) {
  kavex::KavexForm form(QStringLiteral("GateForm"));
  auto* layout = new QVBoxLayout(&form);
  auto* stop = new QPushButton(QStringLiteral("Stop"), &form);
  stop->setObjectName(QStringLiteral("Stop"));
  layout->addWidget(stop);
  kavex::MarkStopControl(stop);
  int clicks = 0;
  QObject::connect(stop, &QPushButton::clicked, [&] { ++clicks; });
  form.setWindowModality(Qt::ApplicationModal);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  kavex::SetMessageBoxHandler({});  // the real box
  const int before = kavex::StopsDelivered().afterBox;
  int clicksWhileOpen = -1;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    poll.stop();
    // The click on the covered window, then the box's OK.
    user::ClickQueued(stop);
    user::ClickQueued(box->button(QMessageBox::Ok));
    clicksWhileOpen = clicks;
  });
  poll.start(5);
  kavex::MessageBox(QStringLiteral("A box"), QStringLiteral("Box"), kavex::MB_OK);
  EXPECT_EQ(clicksWhileOpen, 0);
  EXPECT_EQ(clicks, 1) << "the stop made while the box was open was lost";
  EXPECT_EQ(kavex::StopsDelivered().afterBox, before + 1);
  form.hide();
}

}  // namespace input_gate_test
}  // namespace
