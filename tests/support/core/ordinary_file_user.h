#pragma once
// While it lives, this thread meets the file system as an ordinary user, so
// that a folder without write permission refuses a new file as it does for
// any user. For root, whom no permission stops, the thread's file-system
// user and group become those of "nobody" (the rest of the process keeps
// its own); for any other user nothing changes. A test that builds its
// fixture as root makes what the ordinary user has to reach readable by all.
#include <QFileDevice>

#include <sys/fsuid.h>
#include <unistd.h>

// Permissions for such fixtures: a folder everyone may read and enter (one
// that takes no new file), or also write into.
inline QFileDevice::Permissions ReadableByAll() {
  return QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup |
         QFileDevice::ReadOther | QFileDevice::ExeOther;
}
inline QFileDevice::Permissions OpenToAll() {
  return ReadableByAll() | QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
}
// A file that everyone may read and write.
inline QFileDevice::Permissions FileWritableByAll() {
  return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup |
         QFileDevice::ReadOther | QFileDevice::WriteOther;
}

class OrdinaryFileUser {
 public:
  static constexpr uid_t kNobody = 65534;

  OrdinaryFileUser() {
    if (::geteuid() != 0) return;
    ::setfsgid(kNobody);
    ::setfsuid(kNobody);
    // An id that cannot be taken changes nothing and answers the one in use.
    switched_ = ::setfsuid(static_cast<uid_t>(-1)) == static_cast<int>(kNobody);
  }
  ~OrdinaryFileUser() {
    if (::geteuid() != 0) return;
    ::setfsuid(0);
    ::setfsgid(0);
  }
  OrdinaryFileUser(const OrdinaryFileUser&) = delete;
  OrdinaryFileUser& operator=(const OrdinaryFileUser&) = delete;

  // Whether permissions are checked now: not root, or root acting as nobody.
  bool PermissionsBite() const { return ::geteuid() != 0 || switched_; }

 private:
  bool switched_ = false;
};
