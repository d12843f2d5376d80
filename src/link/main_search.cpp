/*
 * The port search variants report nothing found; connecting and activation do nothing.
 */
#include "common/linkstate.h"
#include "link/main.h"

// Both outputs are cleared, so callers see no device found and no port ready.
void TFormstart::initcoma(const QString&, bool& Found, bool& PortOk) { Found = PortOk = false; }
void TFormstart::initcoma1(const QString&, bool& Found, bool& PortOk) { Found = PortOk = false; }
void TFormstart::initcoma2(const QString&, bool& Found, bool& PortOk) { Found = PortOk = false; }
void TFormstart::initcoma3(const QString&, bool& Found, bool& PortOk) { Found = PortOk = false; }
void TFormstart::ConnectConverter() {}
void TFormstart::FormActivate() {}
