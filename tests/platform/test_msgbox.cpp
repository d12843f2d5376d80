// The real message box with Yes, No and Cancel: each button answers for
// itself, Return takes Yes, and Esc answers Cancel, so that a question
// "do this before that?" can be left without doing either.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

#include "platform/msgbox.h"
#include "support/user_input.h"

namespace {
namespace msgbox_test {

TEST(MessageBox, YesNoCancelAnswersByButtonReturnTakesYesAndEscCancels) {
  kavex::SetMessageBoxHandler({});  // the real box
  struct Case {
    const char* name;
    std::function<void(QMessageBox*)> user;
    int expected;
  };
  const Case cases[] = {
      {"Yes", [](QMessageBox* b) { user::ClickQueued(b->button(QMessageBox::Yes)); }, kavex::IDYES},
      {"No", [](QMessageBox* b) { user::ClickQueued(b->button(QMessageBox::No)); }, kavex::IDNO},
      {"Cancel", [](QMessageBox* b) { user::ClickQueued(b->button(QMessageBox::Cancel)); }, kavex::IDCANCEL},
      {"Esc", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Escape); }, kavex::IDCANCEL},
      {"Return", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Return); }, kavex::IDYES},
      {"close box", [](QMessageBox* b) { b->close(); }, kavex::IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool seen = false;
    bool threeButtons = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      poll.stop();
      seen = true;
      threeButtons = box->buttons().size() == 3 && box->button(QMessageBox::Yes) && box->button(QMessageBox::No) &&
                     box->button(QMessageBox::Cancel);
      c.user(box);
    });
    poll.start(5);
    const int answer =
        kavex::MessageBox(QStringLiteral("Schreiben ?"), QStringLiteral("Achtung !"), kavex::MB_YESNOCANCEL_EXCL);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(threeButtons);
    EXPECT_EQ(answer, c.expected);
  }
}

}  // namespace msgbox_test
}  // namespace
