/*
 * Helpers that put windows into a known state and inject user input for benchmarks. ClickOn works
 * out a control's centre in window and screen coordinates up front and returns a closure that
 * queues a press and a release through Qt's window-system interface, so the click goes through the
 * event queue like a real one; QueueClick fires such a closure at once. PrepareMeasurement and
 * EndMeasurement bracket a measurement: the first starts the paced converter and sets the time
 * scale, configuration key, converter type, automatic flag and form entries, and the second hides
 * the form and resets the flag and the scale. StartRecording drives the data logger with its file
 * dialog answered by a fixed name.
 */
#include "bench_windows.h"

#include <qpa/qwindowsysteminterface.h>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <optional>

#include "bench.h"
#include "common/configkeys.h"
#include "common/curverecord.h"
#include "curves/spindleautomatic.h"
#include "curves/spindlecommands.h"
#include "link/configkeysettings.h"
#include "link/converterlink.h"
#include "monitor/unit8.h"
#include "platform/filedialog.h"
#include "services/services.h"

namespace kavex::bench {

void QueueClick(QWidget* control) { ClickOn(control)(); }

std::function<void()> ClickOn(QWidget* control) {
  // A QPointer, so the closure can tell if the window was destroyed before it ran; a control
  // without a native window gets a closure that does nothing.
  QPointer<QWindow> window = control->window()->windowHandle();
  if (!window) return [] {};
  const QPoint pos = control->rect().center();
  // Both positions are derived once, here, so the closure touches no widget when it runs.
  const QPointF local = window->mapFromGlobal(control->mapToGlobal(pos));
  const QPointF global = control->mapToGlobal(QPointF(pos));
  return [window, local, global] {
    if (!window) return;
    using Q = QWindowSystemInterface;
    // AsynchronousDelivery only queues the events; they reach the widget when the GUI thread's
    // event loop next processes them. The release reports no buttons held while naming the left
    // one as released.
    Q::handleMouseEvent<Q::AsynchronousDelivery>(window, local, global, Qt::LeftButton, Qt::LeftButton,
                                                 QEvent::MouseButtonPress);
    Q::handleMouseEvent<Q::AsynchronousDelivery>(window, local, global, Qt::NoButton, Qt::LeftButton,
                                                 QEvent::MouseButtonRelease);
  };
}

void PrepareTestRunCurve() {
  kavex::SetActiveConfigKey({kavex::kConfigKeyDefault[0], kavex::kConfigKeyDefault[1]});
  kavex::services::AutomaticActive() = 1;  // the run keeps the curve set here
  WorkCurve = TCurveRecord{};
  // Point p (0-based) gets 200·(p+1) rpm, 100·(p+1) no-load and 120·(p+1) full-load, so point 0 is
  // 200/100/120 and point 14 is 3,000/1,500/1,800.
  for (int p = 0; p < 15; ++p) {
    WorkCurve.Speed[p] = static_cast<std::uint16_t>(200 * (p + 1));
    WorkCurve.VoltageNoLoad[p] = static_cast<std::uint16_t>(100 * (p + 1));
    WorkCurve.VoltageFullLoad[p] = static_cast<std::uint16_t>(120 * (p + 1));
  }
}

TFormSpindleAutomatic* PrepareMeasurement(Bench& bench, double scale) {
  kavex::sim::SimOptions options = Bench::PacedOptions();
  options.timeScale = scale;
  bench.StartConverter(options);
  kavex::curves::SetTimeScale(scale);
  kavex::SetActiveConfigKey({kavex::kConfigKeyDefault[0], kavex::kConfigKeyDefault[1]});
  kavex::Link().SetConverterType(QStringLiteral("0875"));
  kavex::services::AutomaticActive() = 1;
  CurrentCurveNo = 1;
  WorkCurve = TCurveRecord{};
  TFormSpindleAutomatic* w = FormSpindleAutomatic;
  w->Edit1->setText(QStringLiteral("Bench"));
  w->Edit7->setText(QStringLiteral("3000"));
  w->Edit8->setText(QStringLiteral("30000"));
  w->Edit2->setText(QStringLiteral("30000"));
  w->Edit5->setText(QStringLiteral("7"));
  w->Edit3->setText(QStringLiteral("5"));
  w->Edit4->setText(QStringLiteral("6"));
  w->Edit6->setText(QStringLiteral("230"));
  w->Edit9->setText(QStringLiteral("115"));
  w->Pol_2->setChecked(true);
  // On screen, as the user has it: a measurement does not start behind a
  // closed window.
  w->show();
  return w;
}

void EndMeasurement() {
  FormSpindleAutomatic->hide();
  kavex::services::AutomaticActive() = 0;
  // Scale back to 1 so the program's clock runs at normal speed afterwards.
  kavex::curves::SetTimeScale(1);
}

void StartRecording(const kavex::varset::SetTexts& texts, const QString& base) {
  kavex::varset::StoreTexts(Form8->VariableSet, texts);
  Form8->Fillvariablen();
  Form8->Getvariablen();
  Form8->VariablesLoaded = true;
  // The click below opens a file dialog that this handler answers with `base`; the handler
  // installed afterwards returns no name for any later dialog.
  kavex::SetFileDialogHandler([base](const kavex::FileDialogRequest&) { return std::optional<QString>(base); });
  Form8->SpeedButton1->click();
  kavex::SetFileDialogHandler([](const kavex::FileDialogRequest&) { return std::optional<QString>(); });
}

}  // namespace kavex::bench
