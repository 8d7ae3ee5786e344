#pragma once

#include <QString>

namespace tolvane {

// Where Tolvane keeps its files, for an executable in exeDir:
// - a portable folder whose folder Tolvane can write keeps the key files, "Deleted Keyfiles" and
//   tolvane.ini beside the executable;
// - an installed copy, or a folder Tolvane cannot write, keeps them per user, so no key file ever
//   lies in a folder shared by all users: in $XDG_DATA_HOME/tolvane (~/.local/share/tolvane) or in
//   %APPDATA%\Tolvane.
// On Linux a system install is the one with the library in the private folder ../lib/tolvane (a
// portable folder has it beside the executable, or none yet); on Windows the library always lies
// beside the executable, and the installer's marker file kInstalledMarker says which it is.
// The packing library is always loaded by its full path from libraryDir.
struct AppDirs {
    static constexpr char kInstalledMarker[] = "Tolvane.installed";

    QString dataDir;    // with a trailing separator
    QString libraryDir; // with a trailing separator

    static AppDirs forExecutableIn(const QString& exeDir);
    // A portable folder given by hand (the command line's --app-dir, tests): key files,
    // tolvane.ini and the library all in dir.
    static AppDirs portable(const QString& dir);
    // The per-user folder, created 0700 when missing.
    static QString userDataDir();
    // The full path of a library that Tolvane loads by hand (the homepage window's browser):
    // beside the executable, else in a system install's private folder; empty when neither holds
    // it.
    static QString findLibrary(const QString& exeDir, const QString& fileName);
};

} // namespace tolvane
