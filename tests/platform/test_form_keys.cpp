// The key preview of the program's windows, through Qt's own key delivery:
// FormKeyDown sees every key first and once, also when it runs a nested wait
// in which the key's release (or another key) arrives; the control still gets
// the key once unless FormKeyDown consumed it; held function keys repeat
// nothing.
#include <gtest/gtest.h>

#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <functional>
#include <vector>

#include "platform/form.h"

namespace {
namespace form_keys_test {

namespace {

using kavex::KavexForm;

class KeyForm : public KavexForm {
 public:
  explicit KeyForm(const QString& name = QStringLiteral("KeyForm")) : KavexForm(name) {
    KeyPreview = true;
    auto* layout = new QVBoxLayout(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    layout->addWidget(Edit1);
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { ++returnsAtEdit; });
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    layout->addWidget(SpinEdit1);
  }

  void FormKeyDown(int& key, Qt::KeyboardModifiers) override {
    seen.push_back(key);
    if (during) during(key);
    if (key == consume) key = 0;
  }

  QLineEdit* Edit1 = nullptr;
  QSpinBox* SpinEdit1 = nullptr;
  std::vector<int> seen;            // keys FormKeyDown got, in order
  std::function<void(int)> during;  // runs inside FormKeyDown
  int consume = -1;                 // the key FormKeyDown sets to 0
  int returnsAtEdit = 0;
};

// A nested event loop (as a read's wait or a message box runs) in which
// `inside` happens before the loop ends.
void NestedWait(const std::function<void()>& inside) {
  QEventLoop loop;
  QTimer::singleShot(0, &loop, [&] {
    inside();
    loop.quit();
  });
  loop.exec();
}

class FormKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.Show();
    QApplication::setActiveWindow(&form);
    form.Edit1->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == form.Edit1; }, 5000));
  }
  KeyForm form;
};

// The user lets go of the key while its command still waits.
TEST_F(FormKeysTest, AKeyWhoseHandlerWaitsAndSeesTheReleaseIsHandledOnce) {
  struct Case {
    const char* name;
    Qt::Key key;
    int virtualKey;
    const char* at;  // the control that has the focus; null: the window itself
  };
  const Case cases[] = {
      {"F9 in the edit", Qt::Key_F9, kavex::VK_F9, "Edit1"},
      {"Esc in the edit", Qt::Key_Escape, kavex::VK_ESCAPE, "Edit1"},
      {"Enter in the edit", Qt::Key_Return, kavex::VK_RETURN, "Edit1"},
      {"F9 in the spin edit", Qt::Key_F9, kavex::VK_F9, "SpinEdit1"},
      {"F7 at the window", Qt::Key_F7, kavex::VK_F7, nullptr},
      {"Esc at the window", Qt::Key_Escape, kavex::VK_ESCAPE, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* target = c.at ? form.findChild<QWidget*>(QLatin1String(c.at)) : &form;
    ASSERT_NE(target, nullptr);
    if (c.at) {
      target->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == target; }, 5000));
    }
    form.seen.clear();
    form.returnsAtEdit = 0;
    int releasesInside = 0;
    form.during = [&](int) {
      NestedWait([&] {
        QTest::keyRelease(target, c.key);
        ++releasesInside;
      });
    };
    QTest::keyPress(target, c.key);
    EXPECT_EQ(releasesInside, 1);
    EXPECT_EQ(form.seen, std::vector<int>{c.virtualKey});
    // Enter still reaches the edit, once.
    EXPECT_EQ(form.returnsAtEdit, target == form.Edit1 && c.key == Qt::Key_Return ? 1 : 0);
  }
}

TEST_F(FormKeysTest, AKeyPressedDuringTheWaitIsHandledOnceToo) {
  form.during = [&](int key) {
    if (key == kavex::VK_F9) NestedWait([&] { QTest::keyClick(form.Edit1, Qt::Key_F5); });
  };
  QTest::keyClick(form.Edit1, Qt::Key_F9);
  EXPECT_EQ(form.seen, (std::vector<int>{kavex::VK_F9, kavex::VK_F5}));
}

// Another window's keys, while this window's handler waits, go to that
// window's preview.
TEST_F(FormKeysTest, KeysOfAnotherWindowDuringTheWaitGoToThatWindow) {
  KeyForm other(QStringLiteral("OtherForm"));
  other.Show();
  form.during = [&](int) { NestedWait([&] { QTest::keyClick(other.Edit1, Qt::Key_Escape); }); };
  QTest::keyClick(form.Edit1, Qt::Key_F9);
  EXPECT_EQ(form.seen, std::vector<int>{kavex::VK_F9});
  EXPECT_EQ(other.seen, std::vector<int>{kavex::VK_ESCAPE});
}

TEST_F(FormKeysTest, TheControlGetsTheKeyUnlessTheHandlerConsumesIt) {
  QTest::keyClicks(form.Edit1, QStringLiteral("12"));
  EXPECT_EQ(form.Edit1->text(), QStringLiteral("12"));
  EXPECT_EQ(form.seen, (std::vector<int>{'1', '2'}));

  form.consume = '3';
  QTest::keyClicks(form.Edit1, QStringLiteral("34"));
  EXPECT_EQ(form.Edit1->text(), QStringLiteral("124"));
  EXPECT_EQ(form.seen, (std::vector<int>{'1', '2', '3', '4'}));

  // Without the preview the handler sees nothing and the edit everything.
  form.KeyPreview = false;
  form.seen.clear();
  QTest::keyClicks(form.Edit1, QStringLiteral("3"));
  EXPECT_EQ(form.Edit1->text(), QStringLiteral("1243"));
  EXPECT_TRUE(form.seen.empty());
}

// An open menu or drop-down list of the window takes its keys itself.
TEST_F(FormKeysTest, KeysInAPopupOfTheWindowAreNotPreviewed) {
  auto* popup = new QLineEdit(&form);
  popup->setWindowFlags(Qt::Popup);
  QTest::keyClick(popup, Qt::Key_Escape);
  QTest::keyClick(popup, Qt::Key_1);
  EXPECT_TRUE(form.seen.empty());
  EXPECT_EQ(popup->text(), QStringLiteral("1"));
}

// A key held down: the window system repeats its press. A held Esc must not
// close the window, then the one beneath it, then end the program.
TEST_F(FormKeysTest, HeldFunctionKeysAndEscRepeatNothingOtherKeysRepeat) {
  struct Case {
    Qt::Key key;
    bool reachesHandler;
  };
  const Case cases[] = {{Qt::Key_F5, false},     {Qt::Key_F6, false},  {Qt::Key_F7, false},
                        {Qt::Key_F9, false},     {Qt::Key_F1, false},  {Qt::Key_F12, false},
                        {Qt::Key_Escape, false}, {Qt::Key_Down, true}, {Qt::Key_A, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    form.seen.clear();
    QKeyEvent repeat(QEvent::KeyPress, c.key, Qt::NoModifier, QString(), /*autorep=*/true);
    QApplication::sendEvent(form.Edit1, &repeat);
    EXPECT_EQ(form.seen.size(), c.reachesHandler ? 1u : 0u);
    // The first press of the same key does reach it.
    form.seen.clear();
    QTest::keyClick(form.Edit1, c.key);
    EXPECT_EQ(form.seen.size(), 1u);
  }
}

// Not every repeat of a held key comes flagged: one whose release the window
// system did not pair with it arrives as a plain press, hard on the last one.
TEST_F(FormKeysTest, UnflaggedRepeatsOfAHeldEscOrFunctionKeyDoNothing) {
  struct Press {
    Qt::Key key;
    quint64 timestamp;
    bool flagged;
    bool reachesHandler;
    bool release = false;  // the key let go (a release reaches no handler)
  };
  const Press presses[] = {
      {Qt::Key_Escape, 1000, false, true},   // pressed
      {Qt::Key_Escape, 1665, true, false},   // held: the first flagged repeat
      {Qt::Key_Escape, 1705, false, false},  // an unflagged one among the repeats
      {Qt::Key_Escape, 1745, true, false},
      {Qt::Key_Escape, 1785, false, false},
      {Qt::Key_Escape, 1900, false, false, true},  // released
      {Qt::Key_Escape, 2400, false, true},         // pressed again
      {Qt::Key_F5, 2440, false, true},             // another key at once
      {Qt::Key_F5, 2480, false, false},
      {Qt::Key_Down, 2500, false, true},  // arrows repeat as they always did
      {Qt::Key_Down, 2510, false, true},
  };
  for (const Press& p : presses) {
    SCOPED_TRACE(p.timestamp);
    form.seen.clear();
    QKeyEvent press(p.release ? QEvent::KeyRelease : QEvent::KeyPress, p.key, Qt::NoModifier, QString(), p.flagged);
    press.setTimestamp(p.timestamp);
    QSpontaneKeyEvent::setSpontaneous(&press);  // as from the window system (sendEvent would clear it)
    QApplication::instance()->notify(form.Edit1, &press);
    EXPECT_EQ(form.seen.size(), p.reachesHandler ? 1u : 0u);
  }
  // Presses without a time (as the program's own tests send them) are never repeats.
  form.seen.clear();
  QTest::keyClick(form.Edit1, Qt::Key_Escape);
  QTest::keyClick(form.Edit1, Qt::Key_Escape);
  EXPECT_EQ(form.seen.size(), 2u);
}

// A key held down repeats first after the window system's repeat delay,
// long after its press, and unflagged repeats come as presses with no
// release between them or each behind a release of the same moment. Held
// back behind a wait, they may reach the window after the command the
// first press started has ended: each is still a repeat. A key that was let
// go and pressed again is pressed again, and a release that went to another
// program leaves the key down only for a while.
TEST_F(FormKeysTest, AKeyHeldDownRepeatsUntilItIsLetGo) {
  struct Event {
    quint64 timestamp;
    bool press;
    bool reachesHandler;
  };
  struct Case {
    const char* name;
    std::vector<Event> events;
  };
  const Case cases[] = {
      {"presses alone after the repeat delay",
       {{10000, true, true}, {10500, true, false}, {10533, true, false}, {10566, true, false}, {10600, false, false}}},
      {"each behind a release of the same moment",
       {{20000, true, true},
        {20660, false, false},
        {20660, true, false},
        {20700, false, false},
        {20700, true, false},
        {20740, false, false}}},
      {"let go and pressed again",
       {{30000, true, true}, {30200, false, false}, {30400, true, true}, {30500, false, false}}},
      {"its release went elsewhere", {{40000, true, true}, {41600, true, true}, {41700, false, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Event& e : c.events) {
      SCOPED_TRACE(e.timestamp);
      form.seen.clear();
      QKeyEvent key(e.press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_F9, Qt::NoModifier);
      key.setTimestamp(e.timestamp);
      QSpontaneKeyEvent::setSpontaneous(&key);
      QApplication::instance()->notify(form.Edit1, &key);
      EXPECT_EQ(form.seen.size(), e.reachesHandler ? 1u : 0u);
    }
  }
}

}  // namespace

}  // namespace form_keys_test
}  // namespace
