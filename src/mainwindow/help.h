#pragma once
#include <QString>
#include <functional>

namespace kavex {
// Opens the help file at a topic. A missing file is said so in a message box
// in the language (0 German, 1 English). Returns true when the file was
// handed to the viewer.
bool OpenHelp(const QString& helpFile, int topic, int language);
// Replaces the viewer (tests): receives the file and the topic.
void SetHelpViewer(std::function<bool(const QString&, int)> viewer);
}  // namespace kavex
