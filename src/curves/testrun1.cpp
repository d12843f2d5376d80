/*
 * Builds the test-run window and drives a run from it. The constructor lays out the chart, the
 * buttons and the status panel, and routes the spindle's status and error words to the panel.
 * FormActivate reports whether the converter is ready. The start button hands RunTestRun to a user
 * command. The stop button or a close during a run calls the spindle's StopButton, and the run
 * ends at its next check of AbortFlag. running_ and closeWanted_ tie the close query to the end of
 * the run, which then closes the window.
 */
#include "curves/testrun1.h"

#include <algorithm>

#include <QGridLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>

#include "common/curverecord.h"
#include "curves/sp_1.h"
#include "curves/testrunplot.h"
#include "link/converterlink.h"
#include "platform/inputgate.h"
#include "platform/msgbox.h"
#include "services/services.h"

TTestrun* Testrun = nullptr;

TTestrun::TTestrun() : KavexForm(QStringLiteral("Testrun")) {
  SetCaption(QStringLiteral("Testrun"));
  // Index 1 holds the English text and is used when the language service returns 1; any other
  // value picks index 0.
  NotReadyText[0] = QStringLiteral("Umformer nicht bereit, check Status und Fehlerwort!!");
  NotReadyCaption[0] = QStringLiteral("Fehler!!");
  NotReadyText[1] = QStringLiteral("Converter not ready..check status and error word! ");
  NotReadyCaption[1] = QStringLiteral("Error!!");

  auto* grid = new QGridLayout(this);
  auto* chart = new QChart();
  plot_ = std::make_unique<kavex::curves::TestRunPlot>(chart);
  Chart1 = new QChartView(chart, this);
  Chart1->setObjectName(QStringLiteral("Chart1"));
  // The chart is at least 700 px wide, or wider when the legend needs more room to show every
  // title whole.
  Chart1->setMinimumSize(std::max(700, plot_->MinimumChartWidth()), 400);
  auto button = [this](const char* name, const QString& text) {
    auto* b = new kavex::TPanel(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    return b;
  };
  LMDSpeedButton1 = button("LMDSpeedButton1", QStringLiteral("Start Test Run"));
  LMDSpeedButton3 = button("LMDSpeedButton3", QStringLiteral("Stop !!"));
  LMDSpeedButton3->SetFontColor(Qt::red);
  KeyPreview = true;
  LMDSpeedButton4 = button("LMDSpeedButton4", QStringLiteral("Ready !"));
  LMDSpeedButton2 = button("LMDSpeedButton2", QStringLiteral("Test Run"));
  Panel2 = button("Panel2", QStringLiteral("Ready"));
  // true: this window shows status bits 7 and 8 with each other's captions.
  Status = kavex::curves::BuildStatusPanel(this, true);
  follower_ = new kavex::curves::StatusFollower(Spindle, this);

  grid->addWidget(LMDSpeedButton2, 0, 3);
  grid->addWidget(Chart1, 1, 0, 4, 3);
  grid->addWidget(LMDSpeedButton1, 1, 3);
  grid->addWidget(LMDSpeedButton3, 2, 3);
  grid->addWidget(LMDSpeedButton4, 3, 3);
  grid->addWidget(Status.Panel3, 4, 3);
  grid->addWidget(Panel2, 5, 0, 1, 4);

  Spindle.OnStatus = [this](std::uint16_t w) { Status.Fillstatus(w); };
  // An error word also recolours the summary button before its boxes are set.
  Spindle.OnError = [this](std::uint16_t w) {
    ShowErrorSummary(w);
    Status.Fillfehler(w);
  };
  // The "Start Test Run" button (LMDSpeedButton1) runs LMDSpeedButton2Click.
  connect(LMDSpeedButton1, &QPushButton::clicked, this, &TTestrun::LMDSpeedButton2Click);
  kavex::DeclareStopControl(LMDSpeedButton3, this, [this] { LMDSpeedButton3Click(); }, {LMDSpeedButton1});
}

TTestrun::~TTestrun() = default;

void TTestrun::ShowErrorSummary(std::uint16_t errorWord) {
  // Zero means no error bit is set, shown as green "Ready"; any set bit shows a red "Error".
  if (errorWord == 0) {
    LMDSpeedButton4->setText(QStringLiteral("Ready"));
    LMDSpeedButton4->SetFontColor(QColor(0, 255, 0));
  } else {
    LMDSpeedButton4->setText(QStringLiteral("Error"));
    LMDSpeedButton4->SetFontColor(QColor(255, 0, 0));
  }
}

void TTestrun::FormActivate() {
  // 1. The status query; a link held by another operation counts as no answer.
  Spindle.ReplyOk = 0;
  kavex::Link().StartCommand([this] { Spindle.fragestatus(); });
  // 2., 3.
  const bool ready = Spindle.ReplyOk == 1 && (Spindle.StatusWord & kavex::curves::kBitNotReady) == 0;
  if (ready) {
    Panel2->SetColor(QColor(0, 255, 0));
    Panel2->setText(QStringLiteral("Ready!"));
  } else {
    Panel2->SetColor(QColor(255, 0, 0));
    Panel2->setText(QStringLiteral("Not Ready!"));
    const int lang = kavex::services::Language() == 1 ? 1 : 0;
    kavex::MessageBox(NotReadyText[lang], NotReadyCaption[lang], 0x30);
  }
  // 4., 5.
  CurrentCurveNo = kavex::services::CurrentCurve();
  // The curve window is re-activated only outside automatic mode, and only if it exists.
  if (kavex::services::AutomaticActive() == 0 && Formkennlinien) Formkennlinien->FormActivate();
}

void TTestrun::LMDSpeedButton2Click() {
  // A press during a run is ignored.
  if (running_) return;
  // The user starts again.
  kavex::Link().ClearStopLatch();
  kavex::services::StartUserCommand([this] {
    // A run that waited for the link does not start behind a closed window,
    // nor after a stop pressed meanwhile.
    if (!isVisible() || kavex::Link().StopLatched()) return;
    // running_ brackets the whole run, so a close query in the meantime is deferred instead of
    // granted.
    running_ = true;
    kavex::SetStopWindow(this, true);
    kavex::curves::RunTestRun(Spindle, *plot_, WorkCurve);
    kavex::SetStopWindow(this, false);
    running_ = false;
    // A close refused during the run is carried out now that the run has returned.
    if (closeWanted_) {
      closeWanted_ = false;
      Close();
    }
  });
}

void TTestrun::LMDSpeedButton3Click() {
  Spindle.StopButton();
  // After the stop, the status display keeps updating until the spindle stands.
  follower_->Start();
}

bool TTestrun::FormCloseQuery() {
  if (!running_) return true;
  // The close is refused for now and the spindle is stopped; the end of the run performs the
  // close.
  closeWanted_ = true;
  Spindle.StopButton();
  return false;
}

void TTestrun::FormKeyDown(int& key, Qt::KeyboardModifiers) {
  if (key != kavex::VK_ESCAPE) return;
  // Setting key to 0 marks Esc as handled.
  key = 0;
  Close();
}
