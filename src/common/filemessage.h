#pragma once
// Messages about a file that could not be saved or opened. The program's own
// text stays as it is; a second line names the file and, when there is one,
// the reason ("C:\Projekte\a.ps5: Zugriff verweigert").
//
// A reason speaks the language of the user interface: the program's own
// reasons are given in both languages, and the system's common ones (which
// Qt and the C library give in English unless the system's locale says
// otherwise) are put into German while the interface is German.
#include <QString>

namespace kavex {

QString FileMessage(const QString& text, const QString& path, const QString& reason = QString());

// Why the file cannot be opened for reading, as the system says it; empty
// when it can be (then it was its content that was refused).
QString ReadReason(const QString& path);

// The language of the reasons (0 German, 1 English). The message catalogue
// sets it whenever it loads a language; German until then.
void SetReasonLanguage(int language);
int ReasonLanguage();
// A reason in that language: a system text the program knows is translated,
// any other text is left as the system gave it.
QString LocalReason(const QString& reason);
// One of the program's own texts, in that language.
QString OwnText(const char* german, const char* english);

// The reason for a file that is a folder.
QString IsAFolderReason();

}  // namespace kavex
