#pragma once

#include <QByteArray>
#include <QString>

namespace tolvane {

// While an object of this class lives (around one UnPack call), SIGINT, SIGTERM and SIGHUP no
// longer end the process at once. The packing library extracts into a hidden staging folder
// inside the output folder (".ostrand-<pid>-<16 hex digits>.tmp"), plain data until every entry
// is checked; a process ended in the middle would leave it behind. The signal handler only writes
// the signal's number into a pipe; a watcher thread then removes this process's staging folders
// in every output folder being unpacked into and ends the process with 128 + the number, as a
// shell reports a process that the signal ended. A signal that the process ignores (a job started
// with nohup, or in the background of a script) stays ignored. Objects may nest and live on
// several threads at once; the last one to go puts the earlier handlers back.
class UnpackSignalCleanup {
public:
    explicit UnpackSignalCleanup(const QString& outputDir);
    ~UnpackSignalCleanup();
    UnpackSignalCleanup(const UnpackSignalCleanup&) = delete;
    UnpackSignalCleanup& operator=(const UnpackSignalCleanup&) = delete;

private:
    QByteArray m_outputDir;
};

} // namespace tolvane
