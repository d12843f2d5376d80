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
#include <string>
#include <tuple>
#include <vector>

#include "common/eventpump.h"
#include "platform/form.h"
#include "platform/inputgate.h"
#include "platform/msgbox.h"
#include "support/stop_moments.h"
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
  kavex::DeclareStopControl(stop, &form, [&] { ++form.stops; });
  kavex::SetStopWindow(&form, true);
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

// ---- a start about to go out takes in the user's stops first ----------------------

// What the user did, in its order, before the program takes in its input.
enum class Did { ClickOther, Stop };

struct TakeInCase {
  const char* name;
  std::vector<Did> did;
  // The stop's handler and the other button's, run by the take-in alone, and
  // the other button's after the program has run the rest of its input.
  int stopsAtTakeIn;
  int othersAtTakeIn;
  int othersAfter;
};

void PrintTo(const TakeInCase& c, std::ostream* os) { *os << c.name; }

using Delivery = stopmoment::Gesture::Delivery;

class TakeIn : public testing::TestWithParam<std::tuple<TakeInCase, Delivery>> {};

// The user's input may still wait in the platform's queue (the program has
// not taken it from the display yet) or wait in Qt's queue: either way a
// stop among it is delivered at once, what the user clicked before it dies
// with it, and the rest runs later in its order, not at the take-in.
TEST_P(TakeIn, AStopComesFirstAndTheRestKeepsItsOrder) {
  const auto& [c, delivery] = GetParam();
  RunningForm form;
  auto* layout = new QVBoxLayout(&form);
  auto* stop = new QPushButton(QStringLiteral("Stop"), &form);
  auto* other = new QPushButton(QStringLiteral("Other"), &form);
  layout->addWidget(stop);
  layout->addWidget(other);
  int stops = 0, others = 0;
  kavex::DeclareStopControl(stop, &form, [&] { ++stops; }, {other});
  QObject::connect(other, &QPushButton::clicked, [&] { ++others; });
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const stopmoment::Gesture onStop = stopmoment::ClickOn(stop);
  const stopmoment::Gesture onOther = stopmoment::ClickOn(other);
  ASSERT_TRUE(onStop.Valid() && onOther.Valid());
  const int takenBefore = kavex::StopsDelivered().takenIn;
  for (const Did d : c.did) (d == Did::Stop ? onStop : onOther).Queue(delivery);
  kavex::TakeInUserStops();
  EXPECT_EQ(stops, c.stopsAtTakeIn);
  EXPECT_EQ(others, c.othersAtTakeIn);
  EXPECT_EQ(kavex::StopsDelivered().takenIn - takenBefore, c.stopsAtTakeIn);
  QTest::qWait(50);
  EXPECT_EQ(stops, c.stopsAtTakeIn) << "the stop came again";
  EXPECT_EQ(others, c.othersAfter);
  form.hide();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TakeIn,
    testing::Combine(testing::Values(TakeInCase{"ClickThenStop", {Did::ClickOther, Did::Stop}, 1, 0, 0},
                                     TakeInCase{"ClickAlone", {Did::ClickOther}, 0, 0, 1},
                                     TakeInCase{"StopThenClick", {Did::Stop, Did::ClickOther}, 1, 0, 1}),
                     testing::Values(Delivery::WindowSystem, Delivery::Platform)),
    [](const testing::TestParamInfo<std::tuple<TakeInCase, Delivery>>& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) == Delivery::Platform ? "_FromThePlatform" : "_FromQtsQueue");
    });

}  // namespace input_gate_test
}  // namespace
