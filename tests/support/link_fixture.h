#pragma once
// A fixture for the link alone: no window exists. It owns the one
// ConverterLink (kavex::Link()), a message-box double that records, and the
// program-wide link state reset before and after each test.
#include <gtest/gtest.h>

#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

#include "common/linkstate.h"
#include "link/converterlink.h"
#include "platform/msgbox.h"

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<kavex::ConverterLink> owned;
  kavex::ConverterLink* link = nullptr;
  std::vector<kavex::MessageBoxCall> messages;
  std::deque<int> messageAnswers;
};

// TxBuffer := [a, b, c], the request the next primitive sends.
inline void SetTx(std::uint8_t a, std::uint8_t b = 0, std::uint8_t c = 0) {
  TxBuffer[0] = a;
  TxBuffer[1] = b;
  TxBuffer[2] = c;
}
