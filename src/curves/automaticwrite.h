#pragma once
// Writes into a running converter in automatic mode: a row of the working
// curve, the options block or the voltage pair of one speed point, each as
// one transaction (open with the key, header with a memory byte address,
// the raw data, the acknowledgement, close with the key echoed).
#include <array>
#include <cstdint>
#include <span>

#include "common/curverecord.h"
#include "link/requests.h"

namespace kavex::curves {

inline constexpr std::uint16_t kOptionsAddress = 0xFFFF;
inline constexpr int kRowBlockSize = 32;
inline constexpr int kPointBlockSize = 6;
// What the block builders fill: the caller's own, 32 bytes.
using AutomaticBlock = std::array<std::uint8_t, kRowBlockSize>;

// Byte address of curve row `row` (0 Speed .. 12 VectorNoLoad).
std::uint16_t AutomaticRowAddress(int row);
// Byte address of the voltage pair of speed point 1..15.
std::uint16_t AutomaticPointAddress(int point);

// Block builders (into out[0..31]; the point and options builders clear all 32 bytes first).
// A row: its 15 points and the sum word the record holds, little-endian.
void BuildRowBlock(const TCurveRecord& curve, int row, std::uint8_t* out);
// The options block: 13 words of the basic group and the PWM period, their sum in bytes 30-31.
void BuildOptionsBlock(const TCurveRecord& curve, std::uint8_t* out);
// Point n: no-load voltage, full-load voltage, their sum.
void BuildPointBlock(const TCurveRecord& curve, int point, std::uint8_t* out);

// Asks the converter for automatic mode; true when it echoed the key.
bool EnterAutomaticMode();

// One transaction sending `data` (a row or the options: 32 bytes, a point:
// 6) to `address` after the open request `openCommand`. Sets replyOk to 1 at the
// start and to 0 on any failure (each failure shown with the write-error
// message). Call it holding the link.
void AutomaticTransaction(std::uint8_t openCommand, std::uint16_t address, std::span<const std::uint8_t> data,
                          std::uint8_t& replyOk);

}  // namespace kavex::curves
