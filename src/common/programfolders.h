#pragma once
// Where the program finds its own files and where it keeps the user's.
//
// The program ships read-only folders: Help (the help files), Debug (the
// default variable sets), Diagrams (the curve folder) and Projectfiles (the
// production tests' parameter files). They are found, whatever the current
// folder, in the first of these places that holds the Help folder:
//   - beside the executable (a build folder, or a program folder on Windows),
//   - the data folder of an installation (<prefix>/share/kavex beside
//     <prefix>/bin),
//   - the source tree the program was built from.
//
// What the program and the user write (variable sets, curve files and the
// measurement's backups, projects, read-back firmware) goes below the user's
// data folder, never into the build or installation: the program folder
// (TForm1.ProgramDir) is that data folder. At every start its sub-folders are
// made and each shipped file it does not hold yet is copied in; a file the
// user changed there is kept. When the data folder cannot be made or
// written into, a temporary folder of the user's own stands in for it, and
// the start screen says so.
#include <QString>
#include <QStringList>

namespace kavex {

// The folders the program ships, by name.
extern const QStringList kShippedFolders;
// The sub-folders of the program folder: the shipped ones but Help, and
// Bootloaderfiles for the firmware loader.
extern const QStringList kProgramSubfolders;

// The places the shipped folders are looked for, in order, for an executable
// in executableDir built from sourceTree (either may be empty).
QStringList ShippedRoots(const QString& executableDir, const QString& sourceTree);
// The first of roots that holds the shipped folders (its Help folder), or
// an empty string when none does.
QString FindShippedRoot(const QStringList& roots);

// This program's shipped root: found from the running executable's folder
// and the source tree it was built from. When none holds the folders, the
// executable's folder, so a message names where they were expected.
QString ShippedRoot();
// The shipped folder of that name below ShippedRoot().
QString ShippedFolder(const QString& name);

// The user's data folder: the environment variable KAVEX_DATA_DIR when set,
// else "kavex" in the platform's user data location (~/.local/share/kavex on
// Linux, %LOCALAPPDATA%\kavex on Windows).
QString UserDataFolder();

// The folder that stands in for the user's data folder when that cannot be
// made: "kavex-<user number>" in the system's temporary folder (on Windows,
// whose temporary folder is the user's own, "kavex-<user>").
QString TemporaryDataFolder();

// Why a folder of that name may not serve as this user's stand-in: it is a
// link or no folder, belongs to another user, or others may write into it.
// Empty when it may, or does not exist.
QString WhyFolderIsNotPrivate(const QString& folder);

struct ProgramFolderSetup {
  QString folder;        // the program folder to use
  QStringList problems;  // what could not be made or copied, one line each
  // The user's data folder when it could not be made or written into
  // (empty when it was), and why.
  QString unusable;
  QString reason;
  // The data folder is there, but the user may not write into it.
  bool unwritable = false;
  // The stand-in could not be made either: the program folder is the
  // shipped one, read from only.
  bool noStandIn = false;
};
// Makes userFolder the program folder: creates it with kProgramSubfolders and
// copies into each the shipped files (from shippedRoot) it does not hold yet,
// writable by the user. When userFolder cannot be made, or the user cannot
// write into it, standIn is made the program folder the same way, private
// to the user (mode 700; one of that name that is not the user's alone is
// not used: the user's own folder beside it from an earlier start is, else a
// new one beside it): the program never writes into the
// installation or the build. Only when that fails too is the program
// folder shippedRoot, for reading.
ProgramFolderSetup PrepareProgramFolder(const QString& userFolder, const QString& shippedRoot,
                                        const QString& standIn = TemporaryDataFolder());

// Why a folder cannot be made: a part of its path that is a file, or what
// the system says when the missing part is made (in the reasons' language).
QString WhyFolderCannotBeMade(const QString& folder);

}  // namespace kavex
