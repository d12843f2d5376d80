// The input gate's stops on a window that a message box covers: Qt drops a
// click or a close on a window that a modal box blocks; a click on a stop
// control, and the close box of a window whose sequence runs, are delivered
// at once all the same, also when that window is itself shown modally, as
// the program's windows are. The box stays open until the user answers it,
// and the stop is not delivered a second time when it closes.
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

enum class Means { StopButton, CloseBox };

// A window whose sequence runs: closing it is its stop, and it stays open.
class RunningForm : public kavex::KavexForm {
 public:
  RunningForm() : KavexForm(QStringLiteral("GateForm")) {}
  int stops = 0;

 protected:
  bool FormCloseQuery() override {
    ++stops;
    return false;
  }
};

class InputGate : public testing::TestWithParam<Means> {};

TEST_P(InputGate, AStopOnAModalWindowThatABoxCoversActsAtTheClickAndTheBoxStays) {
  RunningForm form;
  auto* layout = new QVBoxLayout(&form);
  auto* stop = new QPushButton(QStringLiteral("Stop"), &form);
  stop->setObjectName(QStringLiteral("Stop"));
  layout->addWidget(stop);
  kavex::MarkStopControl(stop);
  kavex::SetStopWindow(&form, true);
  QObject::connect(stop, &QPushButton::clicked, [&] { ++form.stops; });
  form.setWindowModality(Qt::ApplicationModal);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  kavex::SetMessageBoxHandler({});  // the real box
  const int before = kavex::StopsDelivered().besideBox;
  bool queued = false;
  bool boxOpenAtTheStop = false;
  QPointer<QMessageBox> box;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!box) {
      box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
    }
    if (!queued) {
      // The user stops on the covered window.
      queued = true;
      if (GetParam() == Means::StopButton) user::ClickQueued(stop);
      else user::CloseQueued(&form);
      return;
    }
    if (form.stops == 0) return;
    // The stop has acted; the box is answered only now.
    poll.stop();
    boxOpenAtTheStop = box->isVisible();
    user::ClickQueued(box->button(QMessageBox::Ok));
  });
  poll.start(5);
  // The box would wait for ever for an answer that never comes.
  QTimer::singleShot(10000, [&] {
    if (box) box->close();
  });
  kavex::MessageBox(QStringLiteral("A box"), QStringLiteral("Box"), kavex::MB_OK);
  poll.stop();
  EXPECT_TRUE(queued) << "the box never opened";
  EXPECT_TRUE(boxOpenAtTheStop) << "the stop waited for the box to close, or closed it";
  QCoreApplication::processEvents();
  EXPECT_EQ(form.stops, 1) << "the stop was lost, or came again when the box closed";
  EXPECT_EQ(kavex::StopsDelivered().besideBox, before + 1);
  EXPECT_TRUE(form.isVisible());
  kavex::SetStopWindow(&form, false);
  form.hide();
}

INSTANTIATE_TEST_SUITE_P(Means, InputGate, testing::Values(Means::StopButton, Means::CloseBox),
                         [](const testing::TestParamInfo<Means>& info) {
                           return info.param == Means::StopButton ? std::string("StopButton") : std::string("CloseBox");
                         });

}  // namespace input_gate_test
}  // namespace
