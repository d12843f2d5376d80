#pragma once
// The user's locale and its number and date formats. The main window takes
// them again on every activation, so a change of the system locale shows the
// next time the window is activated; all number formatting uses LocalFormat.
#include <QLocale>
#include <QString>

// The user's default locale, by name (for example "de_DE").
extern QString UserLcid;
// Number and date formats of that locale.
extern QLocale LocalFormat;

// UserLcid, LocalFormat := the user's default locale (QLocale's default, which
// is the system locale unless the program set another).
void TakeUserLocale();
