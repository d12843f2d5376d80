// The windows that turn the spindle on a screen of 1280 x 800 pixels, in
// German and in English: the automatic measurement window and the test run
// open without scrolling, and every control that starts, stops or leaves is
// on the screen, whole and not covered.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QMenuBar>
#include <QScreen>
#include <vector>

#include "curves/spindleautomatic.h"
#include "curves/testrun1.h"
#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "platform/form.h"
#include "support/program_fixture.h"

namespace {
namespace spindle_windows_screen_test {

namespace {

using kavex::KavexForm;

class SpindleWindowsOnScreen : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1280, 800))
        << "these tests run on the screen their folder's ctest entry sets up";
    saved_ = QLocale();
  }
  void TearDown() override {
    QLocale::setDefault(saved_);
    ProgramTest::TearDown();
  }

  // The control shows whole within its window on the screen, and a click at
  // its middle lands on it.
  static void ExpectWhole(KavexForm* form, QWidget* control) {
    const std::string name = form->objectName().toStdString() + "." + control->objectName().toStdString();
    ASSERT_TRUE(control->isVisible()) << name;
    const QRect inWindow(control->mapTo(form, QPoint(0, 0)), control->size());
    EXPECT_TRUE(form->rect().contains(inWindow)) << name << " reaches past its window";
    EXPECT_EQ(control->visibleRegion(), QRegion(control->rect())) << name << " is partly hidden";
    QWidget* under = form->childAt(inWindow.center());
    EXPECT_TRUE(under == control || control->isAncestorOf(under)) << name << " is covered at its middle";
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(QRect(form->mapToGlobal(inWindow.topLeft()), inWindow.size())))
        << name << " is off the screen";
  }

 private:
  QLocale saved_;
};

TEST_F(SpindleWindowsOnScreen, StartStopAndLeaveShowWholeWithoutScrolling) {
  kavex::Link().SetConverterType(QStringLiteral("0875"));
  for (int language : {0, 1}) {
    SCOPED_TRACE(language == 1 ? "English" : "German");
    QLocale::setDefault(QLocale(language == 1 ? QStringLiteral("en_US") : QStringLiteral("de_DE")));
    Form1->Language = language;
    Formstart->LoadMessages(language);
    auto* a = FormSpindleAutomatic;
    auto* t = Testrun;
    struct Case {
      KavexForm* form;
      std::vector<QWidget*> controls;
    };
    const Case cases[] = {
        // "Quit and Save Diagram" shows once a measurement has finished.
        {a,
         {a->Panel1, a->LMDSpeedButton1, a->LMDSpeedButton2, a->LMDSpeedButton3, a->Panel2,
          a->findChild<QMenuBar*>(QStringLiteral("MainMenu1"))}},
        {t, {t->LMDSpeedButton1, t->LMDSpeedButton3, t->LMDSpeedButton2, t->LMDSpeedButton4, t->Panel2}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.form->objectName().toStdString());
      c.form->Show();
      ASSERT_TRUE(c.form->isVisible());
      if (c.form == a) a->LMDSpeedButton3->show();
      QApplication::processEvents();
      EXPECT_EQ(c.form->ScrollArea(), nullptr) << "the window scrolls";
      EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(c.form->frameGeometry()));
      for (QWidget* w : c.controls) {
        ASSERT_NE(w, nullptr);
        ExpectWhole(c.form, w);
      }
      c.form->Hide();
    }
  }
}

}  // namespace

}  // namespace spindle_windows_screen_test
}  // namespace
