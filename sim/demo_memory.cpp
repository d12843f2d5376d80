#include "demo_memory.h"

#include <algorithm>
#include <cstring>

#include "converter_types.h"

namespace kavex::sim {

namespace {

struct DemoSpindle {
  const char* name;
  int maxRpm;
  int ratedCurrent;  // 0.01 A
  int poles;
};

constexpr DemoSpindle kSpindles[] = {
    {"HSK-E25 60000", 60000, 850, 2}, {"SK 40000 FP", 40000, 1200, 2}, {"Engraver 24000", 24000, 450, 4},
    {"Grinder 80000", 80000, 600, 2}, {"Drill 18000", 18000, 1500, 4},
};

void putWord(Bytes& m, std::size_t at, std::uint16_t v) {
  m[at] = static_cast<std::uint8_t>(v & 0xFF);
  m[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void putText(Bytes& m, std::size_t at, std::size_t width, const std::string& text) {
  std::fill_n(m.begin() + static_cast<std::ptrdiff_t>(at), width, ' ');
  std::copy_n(text.begin(), std::min(width, text.size()), m.begin() + static_cast<std::ptrdiff_t>(at));
}

// The group or block whose 16 words start at `at` gets its sum in word 15.
void closeGroup(Bytes& m, std::size_t at) { putWord(m, at + 30, sum15(&m[at])); }

// Curve record word i of slot s lies at converter byte (s-1)*512 + 2i - 4:
// the converter keeps record bytes 4..515, without the "SKP5" head.
void putCurve(Bytes& m, int slot, const DemoSpindle& sp, const std::string& typeCode) {
  const std::size_t base = static_cast<std::size_t>(slot - 1) * 512;
  auto at = [&](int word) { return base + static_cast<std::size_t>(2 * word - 4); };
  putText(m, at(2), 32, sp.name);

  const int maxRaw = sp.maxRpm / 10;
  const int minRaw = maxRaw / 10;
  const std::uint16_t basic[15] = {
      3,                                            // 18 power class
      static_cast<std::uint16_t>(minRaw),           // 19 min speed
      static_cast<std::uint16_t>(maxRaw),           // 20 max speed
      static_cast<std::uint16_t>(minRaw),           // 21 spindle min speed
      static_cast<std::uint16_t>(maxRaw),           // 22 spindle max speed
      static_cast<std::uint16_t>(sp.ratedCurrent),  // 23 rated current
      100,
      20,
      20,
      1,                                     // 24..27 slip constant, control factors, overload
      50,                                    // 28 speed window
      0,                                     // 29 run-up
      static_cast<std::uint16_t>(sp.poles),  // 30 poles
      6,                                     // 31 field-plate pulses
      1,                                     // 32 options: temperature sensor
  };
  for (int i = 0; i < 15; ++i) putWord(m, at(18 + i), basic[i]);
  closeGroup(m, at(18));

  for (int r = 0; r < 13; ++r) {
    for (int p = 1; p <= 15; ++p) {
      int v = 0;
      switch (r) {
        case 0: v = maxRaw * p / 15; break;                            // speed, rpm/10
        case 1: v = 150; break;                                        // ramp up
        case 2: v = 120; break;                                        // ramp down
        case 3: v = 5; break;                                          // slip at no load
        case 4: v = 20 + p; break;                                     // slip at full load
        case 5: v = 40 + 3000 * p / 15; break;                         // voltage at no load, 0.1 V
        case 6: v = 60 + 3200 * p / 15; break;                         // voltage at full load, 0.1 V
        case 7: v = 600; break;                                        // vector / current regulator
        case 8: v = 0; break;                                          // current display 0 %
        case 9: v = sp.ratedCurrent; break;                            // current display 100 %
        case 10: v = sp.ratedCurrent * 3 / 2; break;                   // overload current
        case 11: v = 200; break;                                       // no-load current regulator
        case 12: v = typeRow(typeCode).vectorCurves ? 300 : 1; break;  // vector 0 % / characteristic mode
      }
      if (r == 11 && p == 14 && typeRow(typeCode).vectorCurves) v = 125;  // PWM period, µs
      putWord(m, at(33 + 16 * r + p), static_cast<std::uint16_t>(v));
    }
    closeGroup(m, at(34 + 16 * r));
  }
  // Operating hours of the spindle: four (hours, minutes) pairs.
  const std::uint16_t hours[8] = {
      static_cast<std::uint16_t>(100 * slot), 12, static_cast<std::uint16_t>(40 * slot),  30,
      static_cast<std::uint16_t>(5 * slot),   45, static_cast<std::uint16_t>(145 * slot), 27};
  for (int i = 0; i < 8; ++i) putWord(m, at(242 + i), hours[i]);
}

// A bench set-up of the I/O (blocks 260..263): the spindle's curve-address
// lines on the spindle inputs, start/stop and the other functions on digital
// inputs 1..5 with the interlock low active; six relays with functions, two
// disabled; set speed from analog input 1, Variolast reference on input 2;
// outputs with converter speed, active current and DC-link voltage.
void putIoConfiguration(Bytes& m) {
  auto blk = [](int b) { return static_cast<std::size_t>(b) * kBlockSize; };
  const std::uint16_t inputs[10] = {256, 512, 1024, 2048, 1, 0x8002, 4, 8, 16, 0x8000};
  for (int w = 0; w < 10; ++w) putWord(m, blk(260) + 2 * w, inputs[w]);
  putWord(m, blk(260) + 2 * 13, 0x0020);  // low active: interlock
  const std::uint16_t relays[8] = {0, 1, 11, 6, 19, 14, 20, 20};
  for (int w = 0; w < 8; ++w) putWord(m, blk(261) + 2 * w, relays[w]);
  // Released: spindle overload (code 6) and the interface error (code 19).
  putWord(m, blk(261) + 2 * 13, 1u << 6);
  putWord(m, blk(261) + 2 * 14, 1u << (19 - 16));
  putWord(m, blk(262) + 0, 1);         // set speed from analog input 1
  putWord(m, blk(262) + 2, 2);         // Variolast reference on input 2
  putWord(m, blk(262) + 2 * 7, 1);     // 1 V per 1,000 rpm
  putWord(m, blk(262) + 2 * 14, 800);  // Variolast 80 %
  const std::uint16_t signals[4] = {0, 4, 6, 8};
  for (int w = 0; w < 4; ++w) putWord(m, blk(263) + 2 * w, signals[w]);
  const std::uint16_t scales[8] = {1, 1, 1, 0, 1, 1, 0, 0};  // per signal 0..7
  for (int s = 0; s < 8; ++s) putWord(m, blk(263) + 2 * (7 + s), scales[s]);
}

}  // namespace

std::uint16_t sum15(const std::uint8_t* words) {
  std::uint16_t s = 0;
  for (int i = 0; i < 15; ++i) s = static_cast<std::uint16_t>(s + (words[2 * i] | (words[2 * i + 1] << 8)));
  return s;
}

Bytes demoMemory(const std::string& typeCode) {
  Bytes m(kMemorySize, 0);
  int i = 0;
  for (int slot : kDemoSlots) putCurve(m, slot, kSpindles[i++], typeCode);

  auto blk = [](int b) { return static_cast<std::size_t>(b) * kBlockSize; };
  putText(m, blk(256), 32, "Demo bench");
  putText(m, blk(257), 32, "Converter " + typeCode + " (simulated)");
  // Error counters, one word per class.
  const std::uint16_t counts[16] = {3, 1, 0, 0, 2, 0, 1, 0, 0, 4, 0, 0, 0, 0, 1, 0};
  for (int w = 0; w < 16; ++w) putWord(m, blk(258) + 2 * w, counts[w]);
  // Identification: serial number, production day, month, year.
  putWord(m, blk(259), 12345);
  m[blk(259) + 2] = 14;
  m[blk(259) + 3] = 3;
  putWord(m, blk(259) + 4, 2019);
  putIoConfiguration(m);
  // Delays, with the four speed presets in words 4..7 (rpm / 10).
  const std::uint16_t delays[8] = {10, 20, 5, 5, 1000, 2000, 3000, 4000};
  for (int w = 0; w < 8; ++w) putWord(m, blk(264) + 2 * w, delays[w]);
  // Options: current slot 1, no password, Profibus address 3, speed from the panel.
  putWord(m, blk(265) + 2 * 8, 3);
  putWord(m, blk(265) + 2 * 10, 1);
  for (int b = 259; b <= 265; ++b) closeGroup(m, blk(b));

  putText(m, blk(266), 1024, "Simulated converter for tests and demonstrations.\r\nNo hardware attached.");
  putWord(m, blk(298), 0x0200);  // last error: no spindle
  const std::uint16_t hours[8] = {1520, 10, 830, 45, 95, 5, 2445, 0};
  for (int w = 0; w < 8; ++w) putWord(m, blk(302) + 2 * w, hours[w]);
  putText(m, blk(303), 128, "Demo memory of the converter simulator");
  return m;
}

}  // namespace kavex::sim
