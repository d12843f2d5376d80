#pragma once
// Messages about a file that could not be saved or opened. The program's own
// text stays as it is; a second line names the file and, when there is one,
// the reason the system gave ("C:\Projekte\a.ps5: Permission denied").
#include <QString>

namespace kavex {

QString FileMessage(const QString& text, const QString& path, const QString& reason = QString());

// Why the file cannot be opened for reading, as the system says it; empty
// when it can be (then it was its content that was refused).
QString ReadReason(const QString& path);

}  // namespace kavex
