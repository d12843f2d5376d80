#pragma once
// A fixture for the link alone: no window exists. It owns the one
// ConverterLink (kavex::Link()), records the port errors it reports, and
// resets the program-wide state before and after each test.
#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <vector>

#include "link/converterlink.h"
#include "support/core/linkseam.h"

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<kavex::ConverterLink> owned;
  kavex::ConverterLink* link = nullptr;
  // The texts of the link's portError signal, in order.
  std::vector<QString> portErrors;
};

// The request the next primitive sends := [a, b, c].
inline void SetTx(std::uint8_t a, std::uint8_t b = 0, std::uint8_t c = 0) {
  kavex::TestSeam(kavex::Link()).SetRequest(a, b, c);
}

// Resets the program-wide state (the image and the curve) to its start
// values; the link's state starts afresh with each link.
void ResetProgramState();

// Runs the event loop for the given time (lets timers and port events run).
void Pump(int ms);
