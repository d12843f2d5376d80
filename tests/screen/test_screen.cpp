// The program's windows on a screen of 1280 x 800 pixels (the tests of this
// folder run on such a screen): none opens above or left of it or reaches
// past it, a window larger than the screen scrolls, and every control of a
// window can be scrolled into view and is then on the screen, not covered.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <functional>

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <tuple>
#include "common/curverecord.h"
#include "common/fixedtext.h"
#include "common/paramimage.h"
#include "curves/howto.h"
#include "curves/sp_1.h"
#include "curves/unit11.h"
#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/language_texts.h"
#include "mainwindow/main.h"
#include "monitor/debug_0875.h"
#include "monitor/debugtool.h"
#include "monitor/unit8.h"
#include "monitor/unit9.h"
#include "platform/form.h"
#include "production/test0873.h"
#include "production/test0918.h"
#include "settings/dig_ausg.h"
#include "settings/statistik1f.h"
#include "support/core/link_fixture.h"
#include "support/program_fixture.h"

namespace {
namespace screen_test {

namespace {

using kavex::KavexForm;

class ScreenTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1280, 800))
        << "these tests run on the screen their folder's ctest entry sets up";
  }
  static QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

  // The window stands within the screen; each named control that shows can
  // be brought into view and is then on the screen and, where `uncovered`,
  // under the pointer at its middle.
  static void ExpectReachable(KavexForm* form, bool uncovered = true) {
    const std::string window = form->objectName().toStdString();
    EXPECT_TRUE(Area().contains(form->frameGeometry()))
        << window << " stands at " << form->frameGeometry().x() << "," << form->frameGeometry().y() << " size "
        << form->frameGeometry().width() << "x" << form->frameGeometry().height();
    int checked = 0;
    for (QWidget* w : form->findChildren<QWidget*>()) {
      const QString name = w->objectName();
      if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || w->isWindow() || !w->isVisible()) continue;
      if (form->ScrollArea() && (w == form->ScrollArea() || !form->ScrollArea()->widget()->isAncestorOf(w))) continue;
      if (form->ScrollArea()) form->ScrollArea()->ensureWidgetVisible(w, 0, 0);
      const QPoint middle = w->mapTo(form, w->rect().center());
      QWidget* under = form->childAt(middle);
      EXPECT_TRUE(form->rect().contains(middle) && (!uncovered || under == w || w->isAncestorOf(under)))
          << window << "." << name.toStdString() << " cannot be reached (its middle is at " << middle.x() << ","
          << middle.y() << (under ? ", under " + under->objectName().toStdString() : std::string()) << ")";
      EXPECT_TRUE(Area().contains(form->mapToGlobal(middle)))
          << window << "." << name.toStdString() << " is off the screen";
      ++checked;
    }
    if (uncovered) {
      EXPECT_GT(checked, 0) << window;
    }
  }
};

// The windows that are larger than this screen, shown as the program shows
// them (their activation lays them out).
TEST_F(ScreenTest, LargeWindowsScrollAndEveryControlCanBeReached) {
  ParamImage.General.Options.CurrentCurveIndex = 0;
  ParamImage.Curve(1).MaxSpeed = 6000;
  struct Case {
    const char* type;
    std::function<KavexForm*()> form;
  };
  const Case cases[] = {
      {"0918", [] { return static_cast<KavexForm*>(Formdebug); }},
      {"0743", [] { return static_cast<KavexForm*>(Formdebug); }},
      {"0875", [] { return static_cast<KavexForm*>(Form7); }},
      {"0875", [] { return static_cast<KavexForm*>(Form8); }},
      {"0875", [] { return static_cast<KavexForm*>(Form9); }},
      {"0875", [] { return static_cast<KavexForm*>(Form10); }},
      {"0875", [] { return static_cast<KavexForm*>(Howto_D); }},
  };
  for (const Case& c : cases) {
    KavexForm* form = c.form();
    SCOPED_TRACE(form->objectName().toStdString() + " for " + c.type);
    kavex::Link().SetConverterType(QString::fromLatin1(c.type));
    form->Show();
    ASSERT_TRUE(form->isVisible());
    // It opened at no more than the screen's size, and scrolls what does not fit.
    ASSERT_NE(form->ScrollArea(), nullptr);
    EXPECT_LE(form->frameGeometry().height(), Area().height());
    EXPECT_LE(form->frameGeometry().width(), Area().width());
    ExpectReachable(form);
    form->Hide();
  }
  // The console's analog section at the end of its window is there to see.
  kavex::Link().SetConverterType(QStringLiteral("0918"));
  Formdebug->Show();
  EXPECT_GT(Formdebug->ScrollArea()->verticalScrollBar()->maximum(), 0);
  EXPECT_TRUE(Formdebug->AnalogOut[2]->isVisible());
  Formdebug->Hide();
}

// The curve editor fits the screen in both languages, also with values too
// wide for its grid (the grid scrolls then): its OK, write and ESC need no
// scrolling.
TEST_F(ScreenTest, CurveEditorFitsWithItsCommandsInView) {
  TCurveRecord wide{};
  kavex::SetCurveMagic(wide);
  kavex::SetFixedText(wide.SpindleName, QString(32, QLatin1Char('W')));
  for (int p = 0; p < 15; ++p) {
    wide.RampUp[p] = 65535;
    wide.SlipNoLoad[p] = 32768;
    wide.VectorNoLoad[p] = 65535;
  }
  kavex::BerechnePrfSum(wide);
  for (const TCurveRecord& curve : {TCurveRecord{}, wide}) {
    for (const char* type : {"0875", "0873"}) {
      for (int language : {0, 1}) {
        SCOPED_TRACE(std::string(type) + (language ? " English" : " German"));
        if (language == 1) Formstart->Setlanguage_Englisch();
        else Formstart->Setlanguage_Deutsch();
        Form1->Language = language;
        kavex::Link().SetConverterType(QString::fromLatin1(type));
        ParamImage.Curve(1) = curve;
        ParamImage.General.Options.CurrentCurveIndex = 0;
        CurrentCurveNo = 1;
        Formkennlinien->Show();
        ASSERT_TRUE(Formkennlinien->isVisible());
        EXPECT_EQ(Formkennlinien->ScrollArea(), nullptr);
        ExpectReachable(Formkennlinien);
        for (QWidget* w :
             {static_cast<QWidget*>(Formkennlinien->Button2), static_cast<QWidget*>(Formkennlinien->Button3),
              static_cast<QWidget*>(Formkennlinien->Passoverbtn2)})
          EXPECT_TRUE(Area().contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()))) << w->objectName().toStdString();
        Formkennlinien->Hide();
      }
    }
  }
  Formstart->Setlanguage_Deutsch();
  Form1->Language = 0;
}

// The texts the user found clipped show whole, in both languages: the relay
// lists and labels, the statistics' row label, the test windows' notice of a
// missing test parameter file and their port line's result; and the main
// window's columns stay where they are when a stopped write is reported.
TEST_F(ScreenTest, TextsShowWholeAndColumnsStay) {
  // A label shows its text when one line of it (or, wrapped, all its lines) fits.
  const auto whole = [](QLabel* l) {
    const QRect room = l->contentsRect();
    if (l->wordWrap()) return l->heightForWidth(room.width()) <= room.height();
    return l->fontMetrics().horizontalAdvance(l->text()) <= room.width();
  };
  // A list shows each of its items whole.
  const auto listWhole = [](QComboBox* list) {
    QStyleOptionComboBox option;
    option.initFrom(list);
    for (int i = 0; i < list->count(); ++i) {
      const QSize needed = list->style()->sizeFromContents(
          QStyle::CT_ComboBox, &option,
          QSize(list->fontMetrics().horizontalAdvance(list->itemText(i)), list->fontMetrics().height()), list);
      if (needed.width() > list->width()) return list->itemText(i);
    }
    return QString();
  };
  QTemporaryDir programDir;
  ASSERT_TRUE(programDir.isValid());
  Form1->ProgramDir = programDir.path();  // no test parameter files there
  const std::uint16_t longest[8] = {5, 12, 15, 2, 16, 17, 9, 10};
  for (int k = 0; k < 8; ++k) ParamImage.General.DigitalOutputs.RelayFunction[k] = longest[k];
  for (int language : {0, 1}) {
    SCOPED_TRACE(language ? "English" : "German");
    if (language == 1) Formstart->Setlanguage_Englisch();
    else Formstart->Setlanguage_Deutsch();
    Form1->Language = language;

    kavex::Link().SetConverterType(QStringLiteral("0875"));
    Dig_aus->Show();
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(listWhole(Dig_aus->Functions[std::size_t(k)]), QString()) << "relay " << k + 1;
      EXPECT_EQ(listWhole(Dig_aus->States[std::size_t(k)]), QString()) << "relay " << k + 1;
      EXPECT_TRUE(whole(Dig_aus->Labels[std::size_t(k)])) << Dig_aus->Labels[std::size_t(k)]->text().toStdString();
    }
    Dig_aus->Hide();

    statistikf->Show();
    EXPECT_TRUE(whole(statistikf->Label20)) << statistikf->Label20->text().toStdString();
    EXPECT_EQ(statistikf->Label20->font().pointSizeF(), statistikf->font().pointSizeF());
    statistikf->Hide();

    // The test windows as the menu opens them, without their test file.
    for (const auto& [type, menu, window] :
         {std::tuple{"0873", Formstart->Test08731, static_cast<kavex::KavexForm*>(Testform0873)},
          std::tuple{"0918", Formstart->Test09181, static_cast<kavex::KavexForm*>(Testform0918)}}) {
      SCOPED_TRACE(type);
      kavex::Link().SetConverterType(QString::fromLatin1(type));
      bool shown = false;
      onModal = [&](kavex::KavexForm* form) {
        ASSERT_EQ(form, window);
        shown = true;
        auto* notice = form->findChild<QLabel*>(QStringLiteral("TestFileNotice"));
        ASSERT_NE(notice, nullptr);
        ASSERT_TRUE(notice->isVisible());
        EXPECT_TRUE(whole(notice)) << notice->text().toStdString();
        if (form == Testform0918) {
          // A port typed in the port line: its result shows within the screen.
          QTest::keyClick(Testform0918->Edit17, Qt::Key_A, Qt::ControlModifier);
          QTest::keyClicks(Testform0918->Edit17, QStringLiteral("/nonexistent/COM3"));
          QTest::keyClick(Testform0918->Edit17, Qt::Key_Return);
          QCoreApplication::processEvents();
          ASSERT_TRUE(Testform0918->Memo1->isVisible());
          EXPECT_EQ(Testform0918->ScrollArea(), nullptr);
        }
        ExpectReachable(form, false);
        form->Close();
      };
      menu->trigger();
      onModal = nullptr;
      EXPECT_TRUE(shown);
    }

    // A write stopped half way: the main window's columns stay.
    kavex::Link().SetConverterType(QStringLiteral("0875"));
    ShowMainWindow();
    QCoreApplication::processEvents();
    std::vector<std::pair<QWidget*, QRect>> before;
    for (QWidget* w : Formstart->findChildren<QWidget*>())
      if (w->isVisible() && !w->objectName().isEmpty()) before.emplace_back(w, w->geometry());
    Formstart->Label7->setText(kavex::lang::WriteStoppedText(66, 307, language));
    Formstart->Label7->show();
    QCoreApplication::processEvents();
    for (const auto& [w, rect] : before) EXPECT_EQ(w->geometry().left(), rect.left()) << w->objectName().toStdString();
    EXPECT_TRUE(whole(Formstart->Label7));
    Formstart->Label7->hide();
    Formstart->Hide();
  }
  Formstart->Setlanguage_Deutsch();
  Form1->Language = 0;
}

// The main window's captions stand on the row of the field they name, left
// of it, in either language (a caption at the end of one row and its field
// at the start of the next reads as the caption of the wrong field).
TEST_F(ScreenTest, MainWindowCaptionsStandBesideTheirFields) {
  kavex::Link().SetConverterType(QStringLiteral("0875"));
  for (int language : {0, 1}) {
    if (language == 1) Formstart->Setlanguage_Englisch();
    else Formstart->Setlanguage_Deutsch();
    ShowMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Formstart, 5000));
    const std::pair<QWidget*, QWidget*> pairs[] = {
        {Formstart->Label4, Formstart->Panel511},  {Formstart->Label2, Formstart->Panel3},
        {Formstart->Label3, Formstart->Panel4},    {Formstart->Label5, Formstart->Panel6},
        {Formstart->Label8, Formstart->SpinEdit1}, {Formstart->Label16, Formstart->Panel71},
        {Formstart->Label9, Formstart->Panel12}};
    for (const auto& [caption, field] : pairs) {
      const QRect c(caption->mapTo(Formstart, QPoint(0, 0)), caption->size());
      const QRect v(field->mapTo(Formstart, QPoint(0, 0)), field->size());
      const std::string name =
          caption->objectName().toStdString() + " (" + static_cast<QLabel*>(caption)->text().toStdString() + ")";
      EXPECT_TRUE(caption->isVisible() && field->isVisible()) << name;
      EXPECT_LE(c.right(), v.left()) << name << " stands right of its field";
      EXPECT_TRUE(v.top() <= c.center().y() && c.center().y() <= v.bottom()) << name << " stands on another row";
    }
    Formstart->Hide();
  }
  Formstart->Setlanguage_Deutsch();
  Form1->Language = 0;
}

// A scrolled window lays its scroll bars out again only when its contents
// change size: a new text of the same size in a label (a percentage while a
// curve goes out) repaints the label, not the scroll bars, and contents that
// grow still scroll to their end.
TEST_F(ScreenTest, AScrolledWindowFollowsItsContentsSizeOnly) {
  // A window larger than the screen, with a label that counts.
  kavex::KavexForm f(QStringLiteral("TallForm"));
  auto* layout = new QVBoxLayout(&f);
  auto* label = new QLabel(QStringLiteral("10%"));
  label->setFixedWidth(80);
  layout->addWidget(label);
  auto* big = new QWidget;
  big->setMinimumSize(Area().width() + 200, Area().height() + 200);
  layout->addWidget(big);
  f.Show();
  ASSERT_NE(f.ScrollArea(), nullptr);
  QScrollBar* bars[] = {f.ScrollArea()->horizontalScrollBar(), f.ScrollArea()->verticalScrollBar()};
  struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      paints += e->type() == QEvent::Paint ? 1 : 0;
      return false;
    }
  } count;
  for (QScrollBar* b : bars) b->installEventFilter(&count);
  // The window has settled once its scroll bars stay as they are.
  for (int i = 0, before = -1; i < 100 && count.paints != before; ++i) {
    before = count.paints;
    Pump(50);
  }
  count.paints = 0;
  for (int percent = 16; percent < 100; percent += 6) {
    label->setText(QString::number(percent) + QLatin1Char('%'));
    Pump(5);
  }
  Pump(50);
  // Fourteen new texts: the scroll bars are repainted for none of them (a
  // repaint or two of the window settling aside; each text repainted them
  // before).
  EXPECT_LE(count.paints, 2);

  const int before = f.ScrollArea()->verticalScrollBar()->maximum();
  auto* tall = new QWidget;
  tall->setMinimumHeight(400);
  f.ScrollArea()->widget()->layout()->addWidget(tall);
  Pump(50);
  EXPECT_EQ(f.ScrollArea()->verticalScrollBar()->maximum(),
            before + 400 + f.ScrollArea()->widget()->layout()->spacing());
  for (QScrollBar* b : bars) b->removeEventFilter(&count);
  f.Hide();
}

// Every window of the program, whatever its size, opens within the screen
// with all its controls within reach (pictures behind controls may cover
// parts of them, as they are meant to).
TEST_F(ScreenTest, EveryWindowOpensWithinTheScreen) {
  kavex::Link().SetConverterType(QStringLiteral("0875"));
  int windows = 0;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* form = qobject_cast<KavexForm*>(top);
    if (!form || form->isVisible()) continue;
    SCOPED_TRACE(form->objectName().toStdString());
    form->show();
    ExpectReachable(form, false);
    form->hide();
    ++windows;
  }
  EXPECT_GE(windows, 30);
}

}  // namespace

}  // namespace screen_test
}  // namespace
