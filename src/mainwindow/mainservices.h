#pragma once
// The main window's side of services/services.h: what the windows of the
// other folders use of the main window and the start screen, and the
// windows one folder opens from another.

// Installs the main window's services (done when the program creates its windows).
void InstallMainWindowServices();
