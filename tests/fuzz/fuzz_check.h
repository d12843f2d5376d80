#pragma once
// What a fuzz target asserts: a broken contract prints what was expected and
// aborts, so libFuzzer keeps the input as a crash.
#include <QByteArray>
#include <QCoreApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(cond)                                                                  \
  do {                                                                                    \
    if (!(cond)) {                                                                        \
      std::fprintf(stderr, "%s:%d: contract broken: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                       \
    }                                                                                     \
  } while (0)

namespace fuzz {

// The input as a file's contents (no copy).
inline QByteArray Bytes(const std::uint8_t* data, std::size_t size) {
  return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
}

// One application object for the whole run (Qt's text codecs and locale).
inline void InitQt(int* argc, char*** argv) {
  static QCoreApplication* app = nullptr;
  if (!app) app = new QCoreApplication(*argc, *argv);
}

}  // namespace fuzz
