/*
 * Sets up the Qt application, creates all windows, runs the event loop, then destroys the windows.
 */
#include <QApplication>

#include "app/forms.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("kavex"));
  app.setOrganizationName(QStringLiteral("kavex"));
  app.setQuitOnLastWindowClosed(false);
  CreateAllForms();
  const int rc = app.exec();
  DestroyAllForms();
  return rc;
}
