// The automatic measurement window over the simulated converter on a
// pseudo-terminal (its spindle clock and the program's 50 times faster): the
// instruction windows, the opening with its backups and template question,
// a whole measurement, keeping its curve and restoring the previous one.
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QtCharts/QLineSeries>

#include <algorithm>
#include <string>
#include <vector>

#include "chart_support.h"
#include "common/configkeys.h"
#include "common/eventpump.h"
#include "common/paramimage.h"
#include "curves/howto.h"
#include "curves/spindleautomatic.h"
#include "curves/spindlecommands.h"
#include "curves/testrunplot.h"
#include "curves/unit11.h"
#include "editor_support.h"
#include "services/services.h"
#include "simulated_converter.h"
#include "spindle_support.h"
#include "support/core/linkseam.h"
#include "support/file_messages.h"

namespace {
namespace automatic_sim_test {

namespace {

using curvetest::SampleCurve;
using kavex::sim::Fault;

// The spindle's time a reading of the clock takes (the measurement's waits
// move the clock by their own time).
constexpr int kStepMs = 100;

QStringList SkpFiles(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("*.skp")}, QDir::Files, QDir::Name);
}

// A click on the box of a check box.
void ClickBox(QCheckBox* box) {
  QStyleOptionButton opt;
  opt.initFrom(box);
  opt.text = box->text();
  const QRect r = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, box);
  QTest::mouseClick(box, Qt::LeftButton, {}, r.center());
}

// Ticks the check box and presses "Continue" as a user does.
void ConfirmInstructions(kavex::KavexForm* form) {
  auto* w = static_cast<TInstructionWindow*>(form);
  if (!w->CheckBox1->isChecked()) ClickBox(w->CheckBox1);
  QTest::mouseClick(w->LMDSpeedButton1, Qt::LeftButton);
}

void TypeInto(QLineEdit* edit, const QString& text) {
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit, text);
}

class AutomaticWindowTest : public SimulatedConverterTest<curvetest::EditorTest> {
 protected:
  // The converter answers every request here (or refuses it).
  LeastWait leastWait_{1000};

  void SetUp() override {
    EditorTest::SetUp();
    Formstart->ActivatedOnce = 1;  // showing the main window again searches no port
    Formstart->Show();             // the window is opened from the main window
    PutSlot(1, SampleCurve());
    CurrentCurveNo = 1;
  }
  void TearDown() override {
    if (FormSpindleAutomatic->isVisible()) FormSpindleAutomatic->Hide();
    kavex::services::AutomaticActive() = 0;
    CloseAndStop();
    kavex::curves::SetSteppedClock(0);
    SimulatedConverterTest::TearDown();
  }

  void StartConverter() { curvetest::StartSteppedSpindleConverter(sim, kStepMs); }

  // Opens the window modally; `user` plays the user in it (the
  // instructions before it are confirmed).
  void Open(const std::function<void(TFormSpindleAutomatic*)>& user) {
    InWindow(
        FormSpindleAutomatic, [] { FormSpindleAutomatic->ShowModal(); }, [&] { user(FormSpindleAutomatic); },
        [](kavex::KavexForm* form) {
          if (form == Form10 || form == Howto_D) ConfirmInstructions(form);
        });
  }

  // The example entries: 30,000 rpm, 230 V, 115 V free wheel, 5 A.
  static void TypeExample(TFormSpindleAutomatic* w) {
    TypeInto(w->Edit8, QStringLiteral("30000"));
    TypeInto(w->Edit2, QStringLiteral("30000"));
    TypeInto(w->Edit6, QStringLiteral("230"));
    TypeInto(w->Edit9, QStringLiteral("115"));
    TypeInto(w->Edit3, QStringLiteral("5"));
  }

  std::vector<std::string> Log() { return sim.requestLogHex(); }
  std::vector<std::string> LogStarting(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& e : Log())
      if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
  }
  std::vector<std::string> Headers() {
    std::vector<std::string> out;
    for (const std::string& e : Log())
      if (e.rfind("22 ", 0) == 0) out.push_back(e.substr(0, 8));
    return out;
  }
  // Slot 1 in the converter's memory as the image holds it.
  void ExpectSlotInConverter() {
    const auto mem = sim.memory();
    for (int b = 0; b < 16; ++b) {
      const auto block = kavex::ImageBlock(ParamImage, b);
      EXPECT_TRUE(std::equal(block.begin(), block.end(), mem.begin() + b * 32)) << "block " << b;
    }
  }
  QString Text(kavex::curves::AutoText t) const { return kavex::curves::AutomaticText(t, 0); }
};

TEST_F(AutomaticWindowTest, InstructionsThenATypeRefusal) {
  Form1->Language = 1;
  kavex::Link().SetConverterType(QStringLiteral("0871"));
  FormSpindleAutomatic->DiagramFinished = 1;  // left over from an earlier opening
  bool checked = false;
  onModal = [&](kavex::KavexForm* form) {
    if (form != Howto_D) return;
    EXPECT_EQ(Howto_D->Caption(), QStringLiteral("Howto"));
    // Its size where the screen has room for it, else within the screen.
    const QRect area = Howto_D->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(Howto_D->frameGeometry()));
    if (area.width() > 1300 && area.height() > 1000) {
      EXPECT_EQ(Howto_D->size(), QSize(1222, 913));
    }
    auto* cont = Howto_D->LMDSpeedButton1;
    EXPECT_FALSE(cont->isEnabled());
    QTest::mouseClick(cont, Qt::LeftButton);
    EXPECT_TRUE(Howto_D->isVisible());  // a disabled "Continue" does nothing
    ClickBox(Howto_D->CheckBox1);
    EXPECT_TRUE(cont->isEnabled());
    ClickBox(Howto_D->CheckBox1);
    EXPECT_FALSE(cont->isEnabled());
    ClickBox(Howto_D->CheckBox1);
    QTest::mouseClick(cont, Qt::LeftButton);
    checked = true;
  };
  FormSpindleAutomatic->ShowModal();
  ASSERT_TRUE(checked);
  // The instructions were shown once: their closing did not start the activation again.
  ASSERT_EQ(modals.size(), 2u);
  EXPECT_EQ(modals[0].form, QStringLiteral("Howto_D"));
  EXPECT_FALSE(Form10->isVisible());
  const QStringList texts = MessageTexts();
  EXPECT_TRUE(texts.contains(QStringLiteral("The automatic only works with Kavex0875 or later types")));
  for (const auto& m : messages)
    if (m.text.startsWith(QStringLiteral("The automatic"))) {
      EXPECT_TRUE(m.caption.isEmpty());
      EXPECT_EQ(m.flags, 0);
    }
  // No backup, nothing kept or restored on leaving.
  EXPECT_TRUE(SkpFiles(folder.path()).isEmpty());
  EXPECT_FALSE(texts.join(QString()).contains(QStringLiteral("Diagram")));
  EXPECT_EQ(FormSpindleAutomatic->DiagramFinished, 0);
  EXPECT_EQ(kavex::services::AutomaticActive(), 0);
  EXPECT_TRUE(Formstart->isVisible());
  // The tick stays for the next showing.
  EXPECT_TRUE(Howto_D->CheckBox1->isChecked());
  EXPECT_TRUE(Howto_D->LMDSpeedButton1->isEnabled());
  EXPECT_EQ(Form10->Caption(), QStringLiteral("HowtoForm"));
  EXPECT_EQ(Form10->size(), QSize(1157, 963));
}

// The window at its smallest: every entry shows its value whole, the name
// without the blanks that pad it, and the chart's legend every title whole.
TEST_F(AutomaticWindowTest, EntriesAndLegendShowWholeAtTheSmallestSize) {
  StartConverter();
  bool seen = false;
  Open([&](TFormSpindleAutomatic* w) {
    w->resize(w->minimumSizeHint());
    QApplication::processEvents();
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("Spindel 60000"));
    for (QLineEdit* e : {w->Edit1, w->Edit7, w->Edit8, w->Edit5, w->Edit3, w->Edit4, w->Edit6, w->Edit2, w->Edit9,
                         w->Edit10, w->Edit11})
      EXPECT_TRUE(curvetest::ShowsWhole(e)) << e->objectName().toStdString() << " " << e->text().toStdString();
    // Values of the widest kind fit too.
    TypeInto(w->Edit8, QStringLiteral("180000"));
    TypeInto(w->Edit4, QStringLiteral("655,35"));
    EXPECT_TRUE(curvetest::ShowsWhole(w->Edit8));
    EXPECT_TRUE(curvetest::ShowsWhole(w->Edit4));
    QStringList names;
    for (QAbstractSeries* s : w->Chart1->chart()->series()) names << s->name();
    EXPECT_EQ(curvetest::LegendTexts(w->Chart1->chart()), names);
    seen = true;
    w->Quit1->trigger();
  });
  EXPECT_TRUE(seen);
}

TEST_F(AutomaticWindowTest, MeasureAndKeep) {
  StartConverter();
  const QString kept = folder.filePath(QStringLiteral("kept.skp"));
  fileAnswers.push_back(kept);
  bool ran = false;
  Open([&](TFormSpindleAutomatic* w) {
    // The opening wrote both backups of the slot's curve and filled the entries.
    const QStringList files = SkpFiles(folder.path());
    ASSERT_EQ(files.size(), 2);
    EXPECT_TRUE(files.contains(QStringLiteral("current.skp")));
    EXPECT_TRUE(files.contains(BackupFileName));
    EXPECT_EQ(curvetest::ReadRaw(folder.filePath(BackupFileName)), curvetest::Bytes(SampleCurve()));
    EXPECT_EQ(w->Edit8->text(), QStringLiteral("60000"));
    EXPECT_EQ(w->Edit5->text(), QStringLiteral("12,30"));
    EXPECT_TRUE(w->Pol_4->isChecked());
    EXPECT_TRUE(w->Panel1->isEnabled());
    EXPECT_FALSE(w->LMDSpeedButton3->isVisible());
    EXPECT_EQ(kavex::services::AutomaticActive(), 1);
    EXPECT_FALSE(Formstart->isVisible());

    TypeExample(w);
    messages.clear();
    sim.clearRequestLog();
    QTest::mouseClick(w->Panel1, Qt::LeftButton);
    ran = true;
    ASSERT_EQ(MessageTexts(), QStringList{Text(kavex::curves::AutoText::Finished)})
        << MessageTexts().join(QStringLiteral("|")).toStdString();
    EXPECT_EQ(messages[0].caption, QStringLiteral("Erfolg!!"));
    EXPECT_EQ(w->DiagramFinished, 1);
    EXPECT_TRUE(w->LMDSpeedButton3->isVisible());
    EXPECT_TRUE(w->Panel1->isEnabled());

    const auto log = Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(std::count(log.begin(), log.end(), "12 4B 58"), 1);
    const auto headers = Headers();
    ASSERT_GE(headers.size(), 8u);
    EXPECT_EQ(headers[0], "22 FF FF");  // the options block
    EXPECT_EQ(
        std::vector<std::string>(headers.begin() + 1, headers.begin() + 8),
        (std::vector<std::string>{"22 20 09", "22 3E 09", "22 5C 09", "22 B6 09", "22 D4 09", "22 F2 09", "22 88 0A"}));
    // Point 1 raised from 3.0 V to 10.0 V: 2.0 A at 0.02 A per 0.1 V.
    EXPECT_EQ(std::count(headers.begin(), headers.end(), "22 00 00"), 14);
    // The five final rows, the last writes of the run.
    EXPECT_EQ(std::vector<std::string>(headers.end() - 5, headers.end()),
              (std::vector<std::string>{"22 D4 09", "22 F2 09", "22 88 0A", "22 3E 09", "22 5C 09"}));
    const TCurveRecord& slot = ParamImage.Curve(1);
    EXPECT_EQ(std::memcmp(&slot, &WorkCurve, sizeof WorkCurve), 0);
    EXPECT_FALSE(kavex::CheckPrfSum(slot));
    EXPECT_EQ(slot.VoltageFullLoad[0], 100);
    EXPECT_EQ(slot.VoltageFullLoad[1], 176);
    EXPECT_EQ(slot.VoltageFullLoad[14], 2300);
    for (const int row : {1, 2, 6, 7, 12}) {
      const auto bytes = sim.withModel([row](auto& m) { return m.automaticRow(row); });
      ASSERT_EQ(bytes.size(), 32u) << row;
      for (int p = 0; p < 15; ++p) EXPECT_EQ(bytes[2 * p] | bytes[2 * p + 1] << 8, slot.Row(row)[p]) << row << "/" << p;
    }
    // Delta phi at speed: 1100 + rpm / 200, less 20 for the no-load row
    // (the stored row is derived from the full-load vectors).
    EXPECT_GT(slot.VectorFull[14], 1100 + 30000 / 200);

    // The instructions on and off from the menu, without blocking.
    w->Howto1->trigger();
    EXPECT_TRUE(Form10->isVisible());
    EXPECT_FALSE(Form10->InModal());
    w->Howto1->trigger();
    EXPECT_FALSE(Form10->isVisible());

    // A test run of the new curve on this window's chart: up to point 15 and
    // down again, the current read at 0xBB6.
    sim.clearRequestLog();
    QTest::mouseClick(w->LMDSpeedButton2, Qt::LeftButton);
    const auto run = Log();
    ASSERT_FALSE(run.empty());
    EXPECT_EQ(run[0], "01 B8 0B");
    EXPECT_NE(std::find(run.begin(), run.end(), "0C B6 0B"), run.end());
    EXPECT_FALSE(w->Plot().Points(kavex::curves::TestRunPlot::RunUp).isEmpty());
    EXPECT_FALSE(w->Plot().Points(kavex::curves::TestRunPlot::RunDown).isEmpty());
    EXPECT_EQ(w->Series1->count(), w->Plot().Points(kavex::curves::TestRunPlot::RunUp).size());

    // Keep: PTC off clears options bit 0 in the kept curve.
    ClickBox(w->CheckBox1p);
    EXPECT_FALSE(w->CheckBox1p->isChecked());
    messages.clear();
    sim.clearRequestLog();
    QTest::mouseClick(w->LMDSpeedButton3, Qt::LeftButton);
  });
  ASSERT_TRUE(ran);
  EXPECT_FALSE(FormSpindleAutomatic->isVisible());
  ASSERT_GE(messages.size(), 1u);
  EXPECT_EQ(messages[0].text,
            QStringLiteral("Soll die ermittelte Kennlinie verwendet werden (wenn nicht wird die vorhergehende "
                           "wiederhergestellt)?"));
  EXPECT_EQ(ParamImage.Curve(1).Options & 1, 0);
  EXPECT_EQ(curvetest::ReadRaw(kept), curvetest::Bytes(ParamImage.Curve(1)));
  EXPECT_EQ(kavex::CurveFileNameSlot(1), kept.left(128));
  ExpectSlotInConverter();
  EXPECT_EQ(ParamImage.Curve(1).VoltageFullLoad[1], 176);
  EXPECT_EQ(kavex::services::AutomaticActive(), 0);
  EXPECT_TRUE(Formstart->isVisible());
}

TEST_F(AutomaticWindowTest, UnfinishedRunRestoresTheBackup) {
  StartConverter();
  // The converter refuses the ramp-down row's data: the write fails before
  // the run (unnoticed, the status is fine) and again among the final rows.
  sim.addFault({.when = Fault::When::Block, .match = 2336 + 60, .onData = true, .what = Fault::What::Refuse});
  QString backup;
  Open([&](TFormSpindleAutomatic* w) {
    backup = folder.filePath(BackupFileName);
    TypeExample(w);
    messages.clear();
    QTest::mouseClick(w->Panel1, Qt::LeftButton);
    const QStringList texts = MessageTexts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.back(), Text(kavex::curves::AutoText::NotFinished));
    EXPECT_EQ(texts.count(Formstart->MsgWriteBlockError), 2);
    EXPECT_EQ(w->DiagramFinished, 0);
    EXPECT_FALSE(w->LMDSpeedButton3->isVisible());
    messages.clear();
    sim.clearRequestLog();
    w->Quit1->trigger();
  });
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages[0].text,
            QStringLiteral("Die Kennlinienist nicht vollständig und kann nicht geschrieben werden, die vorhergehende "
                           "Kennlinie wird wiederhergestellt, dann Automatik erneut starten!"));
  EXPECT_EQ(messages[0].caption, QStringLiteral("Error"));
  EXPECT_EQ(curvetest::Bytes(ParamImage.Curve(1)), curvetest::ReadRaw(backup));
  EXPECT_EQ(curvetest::Bytes(ParamImage.Curve(1)), curvetest::Bytes(SampleCurve()));
  EXPECT_EQ(kavex::CurveFileNameSlot(1), BackupFileName);
  ExpectSlotInConverter();
  EXPECT_EQ(FormSpindleAutomatic->QuitDone, 1);
  EXPECT_FALSE(FormSpindleAutomatic->isVisible());
  // The restore's result and the measurement's write errors waited for the
  // user with the link given back.
  EXPECT_EQ(messages.back().text, Formstart->MsgWriteOk);
  EXPECT_EQ(kavex::BoxesHoldingTheLink(), 0);
}

TEST_F(AutomaticWindowTest, BadSampleClosesWithoutTouchingSlotOrConverter) {
  StartConverter();
  const QString notACurve = folder.filePath(QStringLiteral("other.skp"));
  QByteArray bytes = curvetest::Bytes(SampleCurve());
  bytes[0] = 'X';
  curvetest::WriteRaw(notACurve, bytes);
  messageAnswers = {kavex::IDNO};  // the template question
  fileAnswers.push_back(notACurve);
  // The window closes while it opens: the user never gets it.
  bool windowShown = false;
  onModal = [&](kavex::KavexForm* form) {
    if (form == Form10 || form == Howto_D) ConfirmInstructions(form);
    windowShown = windowShown || form == FormSpindleAutomatic;
  };
  FormSpindleAutomatic->ShowModal();
  EXPECT_FALSE(windowShown);
  // The template question and the refusal; nothing kept or restored.
  ASSERT_EQ(messages.size(), 2u) << MessageTexts().join(QStringLiteral("|")).toStdString();
  EXPECT_EQ(messages[1].text, FileMessageText(Formstart->MsgNotParamFile, notACurve));
  EXPECT_EQ(curvetest::Bytes(ParamImage.Curve(1)), curvetest::Bytes(SampleCurve()));
  EXPECT_TRUE(LogStarting("10 ").empty());  // no configuration mode: nothing written
  EXPECT_TRUE(LogStarting("22 ").empty());
  EXPECT_EQ(kavex::services::AutomaticActive(), 0);
}

TEST_F(AutomaticWindowTest, WrongEntriesSendNothing) {
  StartConverter();
  struct Case {
    QLineEdit* TFormSpindleAutomatic::*edit;
    const char* text;
    QString message;
  } cases[] = {
      {&TFormSpindleAutomatic::Edit3, "five", Formstart->MsgInvalidNumber},
      {&TFormSpindleAutomatic::Edit6, "-230", Formstart->MsgInvalidNumber},
      {&TFormSpindleAutomatic::Edit8, "12000",
       QStringLiteral("Max. Drehzahl zu klein, der letzte Drehzahlpunkt wäre 14000 UPM!")},
  };
  Open([&](TFormSpindleAutomatic* w) {
    for (const Case& c : cases) {
      TypeExample(w);
      TypeInto(w->*c.edit, QString::fromUtf8(c.text));
      messages.clear();
      sim.clearRequestLog();
      QTest::mouseClick(w->Panel1, Qt::LeftButton);
      ASSERT_EQ(messages.size(), 1u) << c.text;
      EXPECT_EQ(messages[0].text, c.message);
      EXPECT_TRUE(Log().empty()) << c.text;
      EXPECT_TRUE(w->Panel1->isEnabled());
    }
    EXPECT_EQ(messages[0].caption, QStringLiteral("Fehler!!"));
  });
}

TEST_F(AutomaticWindowTest, CurveEditorReloadsQuietlyWhileMeasuring) {
  // An empty slot that is not the converter's current one: the editor's own
  // activation would ask to load a curve and to make it current (a write).
  CurrentCurveNo = 2;
  const QString before = QDir::currentPath();
  kavex::services::AutomaticActive() = 1;
  Formkennlinien->FormActivate();
  EXPECT_TRUE(messages.empty()) << MessageTexts().join(QStringLiteral("|")).toStdString();
  EXPECT_TRUE(fileDialogs.empty());
  EXPECT_EQ(QDir::currentPath(), before);
  kavex::services::AutomaticActive() = 0;
  Formkennlinien->FormActivate();
  EXPECT_FALSE(messages.empty());
}

TEST(BackupName, FixedFormInEveryLocale) {
  const QLocale saved;
  for (const char* name : {"de_DE", "en_US", "ar_EG", "fa_IR"}) {
    QLocale::setDefault(QLocale(QLatin1String(name)));
    EXPECT_EQ(MakeBackupFileName(QDateTime(QDate(2026, 11, 14), QTime(9, 17, 48))),
              QStringLiteral("14_11_2026 09_17_48_current.skp"))
        << name;
  }
  QLocale::setDefault(saved);
}

}  // namespace

}  // namespace automatic_sim_test
}  // namespace
