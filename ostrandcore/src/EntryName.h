#pragma once

#include <string>

struct archive_entry;

namespace ostrand {

enum class EntryNameCheck {
    Ok,      // relative path inside the target, components joined with '/'
    Empty,   // names the target folder itself, such as "./"
    Outside, // absolute, drive-qualified, climbing out with "..", or a name that Windows takes
             // for something else than a file of that name
};

// Turns the name of an archive entry into a relative path below the output folder. Backslashes
// count as separators as well, because archives written on Windows may use them and the files
// must land in the same place on every platform. For the same reason the names that mean
// something else on Windows are refused everywhere: device names (CON, PRN, AUX, NUL, COM0-9,
// LPT0-9, CONIN$, CONOUT$, with any extension and in any case), names ending in a dot or a space,
// and names with a colon (a drive or an alternate data stream). An archive either unpacks the
// same on every platform or nowhere.
EntryNameCheck normalizeEntryName(const std::string& raw, std::string& relative);

// Entry names without the UTF-8 flag are code page 437 by the ZIP format, as Windows' own ZIP folders
// write them. A name that is valid UTF-8 already (as Info-ZIP writes them on Unix) is kept; any other
// is decoded from code page 437.
std::string entryNameAsUtf8(const std::string& raw);

// Sets an entry's path name (in the archive Pack writes, or on disk for UnPack) from UTF-8.
// libarchive takes narrow names in the thread's locale, which is UTF-8 outside Windows
// (Exports.cpp) but never on Windows, where it gets UTF-16.
void setEntryPath(archive_entry* entry, const std::string& path);

bool isValidUtf8(const std::string& s);
// s with every byte that is not part of a well-formed UTF-8 sequence replaced by U+FFFD, for messages.
std::string withReplacementCharacters(const std::string& s);

} // namespace ostrand
