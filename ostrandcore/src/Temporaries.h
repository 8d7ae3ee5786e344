#pragma once

#include <string>

// Names of the temporaries that Pack and UnPack create, and the removal of those a dead run left.
//
//   .ostrand-<pid>-<16 hex>.zip.3des.tmp    Pack's output until the final rename
//   .ostrand-<pid>-<16 hex>.tmp/            UnPack's staging folder inside the output folder
//   <archive>.zip.3des.<pid>-<16 hex>.tmp   Pack's output in earlier versions (still removed)
//
// The names have a fixed length of at most 50 bytes, whatever the archive is called, so that an
// archive whose own name just fits the folder's name limit can still be written.
//
// The owner holds its temporary while it runs (io::makeHeldDirectory, io::createNew). A temporary
// is removed only when another run can claim it, so a live run of another process, or of another
// thread of this one, keeps its temporaries; on POSIX also only when its process id names no
// running process (io::processIdKeepsTemporary).
namespace ostrand::temp {

std::string archiveTempName();
std::string stagingName();

// Removes what dead runs left directly in dir. Failures are ignored: a leftover that cannot be removed
// now does no harm, and the next run tries again.
void removeDeadTemporaries(const std::string& dir);

// Removes the staging folders of dead runs in the other folders beside dir (the immediate
// subfolders of its parent). Each decryption of an answer goes into a new folder there, so a run
// killed in one of them would otherwise leave its decrypted data behind for good.
void removeDeadStagingBeside(const std::string& dir);

} // namespace ostrand::temp
