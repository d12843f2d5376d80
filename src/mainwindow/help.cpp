/*
 * Opens a help file at a topic through the viewer set by SetHelpViewer if there is one, else
 * through the desktop's handler for a local file URL. A missing file or a failed open gives a
 * message box in German or English.
 */
#include "mainwindow/help.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "platform/msgbox.h"

namespace kavex {
namespace {
std::function<bool(const QString&, int)>& viewer() {
  // This is empty until SetHelpViewer is called; while it is empty, OpenHelp goes through
  // QDesktopServices.
  static std::function<bool(const QString&, int)> v;
  return v;
}
}  // namespace

void SetHelpViewer(std::function<bool(const QString&, int)> v) { viewer() = std::move(v); }

bool OpenHelp(const QString& helpFile, int topic, int language) {
  const bool english = language == 1;
  const QString caption = english ? QStringLiteral("Help") : QStringLiteral("Hilfe");
  if (!QFileInfo(helpFile).isFile()) {
    MessageBox(
        (english ? QStringLiteral("Help file not found: ") : QStringLiteral("Hilfedatei nicht gefunden: ")) + helpFile,
        caption, MB_ICONEXCLAMATION);
    return false;
  }
  if (viewer()) return viewer()(helpFile, topic);
  QUrl url = QUrl::fromLocalFile(helpFile);
  // Topic 1 gives the URL fragment #topic1.
  url.setFragment(QStringLiteral("topic%1").arg(topic));
  if (!QDesktopServices::openUrl(url)) {
    MessageBox((english ? QStringLiteral("The help file could not be opened: ")
                        : QStringLiteral("Die Hilfedatei konnte nicht geöffnet werden: ")) +
                   helpFile,
               caption, MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}
}  // namespace kavex
