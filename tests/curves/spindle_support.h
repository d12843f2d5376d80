#pragma once
// The simulated converter for the spindle windows' tests: a 0875 with zeroed
// memory on a pseudo-terminal, the program's port open on it, the default
// key, and the spindle's clock and the program's both `scale` times faster;
// or both on one clock that moves in steps of the program's readings, so a
// sequence takes the same course however loaded the machine is.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <string>

#include "common/configkeys.h"
#include "curves/instructionwindow.h"
#include "curves/spindleautomatic.h"
#include "curves/spindlecommands.h"
#include "link/configkeysettings.h"
#include "link/converterlink.h"
#include "simulated_converter.h"
#include "support/core/linkseam.h"
#include "support/core/sim_fixture.h"
#include "support/user_input.h"

namespace curvetest {

inline void StartSpindleConverter(kavex::sim::SimulatedConverter& sim, kavex::sim::SimOptions options) {
  options.demoMemory = false;
  ASSERT_FALSE(StartAndOpenLink(sim, options).isEmpty());
  kavex::TestSeam(kavex::Link()).Connected = 1;
  kavex::SetActiveConfigKey({kavex::kConfigKeyDefault[0], kavex::kConfigKeyDefault[1]});
}

inline void StartSpindleConverter(kavex::sim::SimulatedConverter& sim, double scale) {
  kavex::sim::SimOptions options;
  options.timeScale = scale;
  StartSpindleConverter(sim, options);
  kavex::curves::SetTimeScale(scale);
}

// Each reading of the spindle windows' clock moves it on by stepMs (their
// sleeps by their time, at once); the simulated spindle ramps by that clock.
inline void StartSteppedSpindleConverter(kavex::sim::SimulatedConverter& sim, int stepMs) {
  kavex::curves::SetSteppedClock(stepMs);
  kavex::sim::SimOptions options;
  options.spindleClock = [] { return kavex::curves::SteppedClockMs(); };
  StartSpindleConverter(sim, options);
}

// The automatic window's instruction windows, confirmed as they come (a
// test's onModal).
inline void ConfirmInstructions(kavex::KavexForm* form) {
  auto* w = static_cast<TInstructionWindow*>(form);
  if (!w->CheckBox1->isChecked()) user::Click(w->CheckBox1);
  user::Click(w->LMDSpeedButton1);
}

// The automatic window shown (its instructions confirmed by the test's
// onModal), with the slot's curve as template and the example entries typed:
// 30,000 rpm, 230 V, 115 V free wheel, 5 A.
inline void OpenAutomaticWithExampleEntries() {
  auto* w = FormSpindleAutomatic;
  w->Show();
  ASSERT_TRUE(w->Panel1->isEnabled()) << "the opening prepared no measurement";
  const auto type = [](QLineEdit* e, const char* text) {
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(e, QString::fromLatin1(text));
  };
  type(w->Edit8, "30000");
  type(w->Edit2, "30000");
  type(w->Edit6, "230");
  type(w->Edit9, "115");
  type(w->Edit3, "5");
}

}  // namespace curvetest
