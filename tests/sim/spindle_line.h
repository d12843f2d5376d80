#pragma once
// A 0875 model on a line for the spindle tests of the simulator: requests go
// in at a clock the test moves on, and the answers due come back as hex.
#include <string>

#include "converter_model.h"

namespace simtest {

struct Line {
  kavex::sim::ConverterModel model{"0875"};
  double now = 1000;
  std::string ask(const kavex::sim::Bytes& b, double ms = 5) {
    model.receive(b, now);
    now += ms;
    return kavex::sim::toHex(model.takeDue(now).bytes);
  }
  std::uint16_t read(std::uint16_t address) {
    ask(kavex::sim::Bytes{0x0C, static_cast<std::uint8_t>(address & 0xFF), static_cast<std::uint8_t>(address >> 8)}, 0);
    return model.readRegister(address);
  }
};

}  // namespace simtest
