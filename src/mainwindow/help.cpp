#include "mainwindow/help.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "platform/msgbox.h"

namespace kavex {
namespace {
std::function<bool(const QString&, int)>& viewer() {
  static std::function<bool(const QString&, int)> v;
  return v;
}
}  // namespace

void SetHelpViewer(std::function<bool(const QString&, int)> v) { viewer() = std::move(v); }

bool OpenHelp(const QString& helpFile, int topic) {
  if (!QFileInfo(helpFile).isFile()) {
    MessageBox(QStringLiteral("Help file not found: ") + helpFile, QStringLiteral("Help"), MB_ICONEXCLAMATION);
    return false;
  }
  if (viewer()) return viewer()(helpFile, topic);
  QUrl url = QUrl::fromLocalFile(helpFile);
  url.setFragment(QStringLiteral("topic%1").arg(topic));
  if (!QDesktopServices::openUrl(url)) {
    MessageBox(QStringLiteral("The help file could not be opened: ") + helpFile, QStringLiteral("Help"),
               MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}
}  // namespace kavex
