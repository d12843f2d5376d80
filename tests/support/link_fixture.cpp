/*
 * Gives each link-only test a fresh ConverterLink and a message-box double that records every box
 * and answers it from `messageAnswers` in order, falling back to a default.
 */
#include "support/link_fixture.h"

#include "link/configkeysettings.h"
#include "support/program_fixture.h"

void LinkTest::SetUp() {
  ResetProgramState();
  qputenv("KAVEX_PORTS", "/nonexistent/kavex-port");
  kavex::SetMessageBoxHandler([this](const QString& text, const QString& caption, int flags) {
    // The default is IDYES when the low four bits of `flags` are 4, else IDOK; a queued answer
    // overrides it.
    int answer = (flags & 0x0F) == 4 ? kavex::IDYES : kavex::IDOK;
    if (!messageAnswers.empty()) {
      answer = messageAnswers.front();
      messageAnswers.pop_front();
    }
    messages.push_back({text, caption, flags, answer});
    return answer;
  });
  kavex::UseDefaultConfigKey();
  owned = std::make_unique<kavex::ConverterLink>();
  link = owned.get();
  kavex::SetLink(link);
}

void LinkTest::TearDown() {
  if (link->ComPort) link->ComPort->Close();
  owned.reset();
  link = nullptr;
  // Removes the double, whose lambda captures this fixture, before the fixture is gone.
  kavex::SetMessageBoxHandler({});
  ResetProgramState();
}
