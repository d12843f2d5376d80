// The identification probes on the program's link, against a converter that
// answers anything. Each input runs one probe (9600 8N1, the older
// generation, 115200 8N1 or 8E1); the converter's answer to each request
// comes from the input (see scripted_link.h).
//
// The contract, from the probe's description:
// - the request goes out up to five times and stops at the first try the
//   primitive accepts (16 bytes for the identification, 2 for the older
//   generation, which always waits its full time);
// - a converter counts as found only when that try's byte 0 is "0" (0xC1
//   for the older generation); the program also refuses a type code that is
//   not four letters or digits, and nothing else;
// - then one set-speed 0 request goes out, and the type code and the
//   identification text are the reply's first 4 and 16 bytes (bytes that
//   are not printable shown as '?'), and the raw 16 bytes are kept (every
//   identification probe keeps them: the description leaves that open for
//   the 115200-baud probes);
// - a converter not found changes none of them.
#include <QString>
#include <algorithm>

#include "scripted_link.h"

namespace {

bool TypeCodeByte(std::uint8_t b) { return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

// [command, 0, 0]
QByteArray Request(std::uint8_t command) {
  QByteArray r(3, '\0');
  r[0] = char(command);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ScriptedConverter& c = fuzz::ScriptedConverter::Get();
  kavex::ConverterLink& link = c.link();
  c.Begin(data, size);
  const int choice = c.Next();
  if (choice < 0) return 0;
  const int probe = choice & 3;
  kavex::Link().SetSearch(kavex::Link().Search().WithFixedComPort((choice & 4) ? 1 : 0));
  const bool identify = probe != 1;

  const QString typeBefore = QStringLiteral("none");
  const QString textBefore = QStringLiteral("nothing");
  link.SetConverterType(typeBefore);
  kavex::TestSeam(link).IdentText = textBefore;
  std::fill(std::begin(kavex::TestSeam(link).IdentBytes), std::end(kavex::TestSeam(link).IdentBytes),
            std::uint8_t(0xA5));

  bool found = false, portOk = false;
  const QString device = QStringLiteral("fuzz");
  switch (probe) {
    case 0: kavex::TestSeam(link).ProbeNewerAt9600(device, found, portOk); break;
    case 1: kavex::TestSeam(link).ProbeOlderAt9600(device, found, portOk); break;
    case 2: kavex::TestSeam(link).ProbeNewerAt115200(device, found, portOk); break;
    default: kavex::TestSeam(link).ProbeNewerAt115200Even(device, found, portOk); break;
  }
  c.Finish();
  kavex::Link().SetSearch(kavex::Link().Search().WithFixedComPort(0));

  // The tries the description makes, and what the last of them got.
  const QByteArray request = Request(identify ? 0x06 : 0x01);
  const int need = identify ? 16 : 2;
  int tries = 0;
  bool answered = false;
  while (tries < 5 && !answered) {
    FUZZ_CHECK(int(c.writes.size()) > tries);
    FUZZ_CHECK(c.writes[std::size_t(tries)] == request);
    answered = c.ends[std::size_t(tries)].count >= need;
    ++tries;
  }
  const std::uint8_t* reply = c.ends[std::size_t(tries - 1)].frame;
  const bool accepted = answered && reply[0] == (identify ? '0' : 0xC1);
  const bool typeOk = !identify || std::all_of(reply, reply + 4, TypeCodeByte);

  FUZZ_CHECK(portOk);
  FUZZ_CHECK(found == (accepted && typeOk));
  FUZZ_CHECK(link.Connected() == (found ? 1 : 0));
  if (!found) {
    FUZZ_CHECK(int(c.writes.size()) == tries);
    FUZZ_CHECK(link.TypeCode() == typeBefore && link.IdentText() == textBefore);
    FUZZ_CHECK(std::all_of(std::begin(link.IdentBytes()), std::end(link.IdentBytes()),
                           [](std::uint8_t b) { return b == 0xA5; }));
    return 0;
  }
  // Found: the set speed 0, once.
  FUZZ_CHECK(int(c.writes.size()) == tries + 1);
  FUZZ_CHECK(c.writes.back() == Request(0x01));
  if (!identify) {
    FUZZ_CHECK(link.TypeCode() == typeBefore && link.IdentText() == textBefore);
    return 0;
  }
  FUZZ_CHECK(link.TypeCode() == QString::fromLatin1(reinterpret_cast<const char*>(reply), 4));
  FUZZ_CHECK(link.IdentText().size() == 16);
  for (int i = 0; i < 16; ++i) {
    const std::uint8_t b = reply[i];
    FUZZ_CHECK(link.IdentText()[i] == ((b >= 0x20 && b < 0x7F) ? QChar(b) : QChar(u'?')));
  }
  for (int i = 0; i < 16; ++i) FUZZ_CHECK(link.IdentBytes()[i] == reply[i]);
  return 0;
}
