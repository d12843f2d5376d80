#pragma once
// A fixture for the link alone: no window exists. It owns the one
// ConverterLink (kavex::Link()), records the port errors it reports, and
// resets the program-wide state before and after each test.
#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <vector>

#include "common/linkstate.h"
#include "link/converterlink.h"

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<kavex::ConverterLink> owned;
  kavex::ConverterLink* link = nullptr;
  // The texts of the link's portError signal, in order.
  std::vector<QString> portErrors;
};

// TxBuffer := [a, b, c], the request the next primitive sends.
inline void SetTx(std::uint8_t a, std::uint8_t b = 0, std::uint8_t c = 0) {
  TxBuffer[0] = a;
  TxBuffer[1] = b;
  TxBuffer[2] = c;
}

// Resets the program-wide state (image, flags, link state) to its start values.
void ResetProgramState();

// Runs the event loop for the given time (lets timers and port events run).
void Pump(int ms);
