/*
 * Builds the names of temporaries and removes those whose run is gone. Each name carries an owner
 * tag of process id and random hex digits. classify parses a directory entry's name back into its
 * kind and owner pid, and also accepts the older form that kept the archive's name. removeDead
 * lists one folder and removes each leftover whose pid no longer keeps it, whose entry type fits
 * its kind, and which can be claimed because nobody holds it. removeDeadStagingBeside runs the
 * staging-only pass over each sibling folder.
 */
#include "Temporaries.h"

#include "FileIo.h"

#include <cctype>
#include <vector>

namespace ostrand::temp {

namespace {

const std::string kSuffix = ".tmp";
const std::string kPrefix = ".ostrand-";
const std::string kArchiveExtension = ".zip.3des";
const std::string kOldArchiveMark = ".zip.3des.";
constexpr std::size_t kRandomDigits = 16;

std::string ownerTag()
{
    // parseTag accepts this only when randomSuffix yields kRandomDigits hex digits.
    return std::to_string(io::processId()) + "-" + io::randomSuffix();
}

// "<pid>-<16 hex>" -> pid, or 0 when the text is not such a tag.
long parseTag(const std::string& tag)
{
    const std::size_t dash = tag.find('-');
    // Example: "123-" plus 16 hex digits has dash 3 and size 20 = 3 + 1 + 16, and yields 123. A
    // tag whose pid is 0 also yields 0, so it counts as no tag.
    if (dash == 0 || dash == std::string::npos || dash > 10 || tag.size() != dash + 1 + kRandomDigits)
        return 0;
    long pid = 0;
    for (std::size_t i = 0; i < dash; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(tag[i])))
            return 0;
        pid = pid * 10 + (tag[i] - '0');
    }
    for (std::size_t i = dash + 1; i < tag.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(tag[i])))
            return 0;
    return pid;
}

bool endsWith(const std::string& s, const std::string& end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

enum class Kind { None, ArchiveTemp, Staging };

Kind classify(const std::string& name, long& pid)
{
    pid = 0;
    if (!endsWith(name, kSuffix))
        return Kind::None;
    const std::string stem = name.substr(0, name.size() - kSuffix.size());
    if (stem.rfind(kPrefix, 0) == 0) {
        const std::string rest = stem.substr(kPrefix.size());
        // For ".ostrand-42-<16 hex>.zip.3des.tmp" the text before the extension parses to 42. A
        // staging name has no extension, so it falls through to parseTag(rest).
        if (endsWith(rest, kArchiveExtension))
            pid = parseTag(rest.substr(0, rest.size() - kArchiveExtension.size()));
        if (pid)
            return Kind::ArchiveTemp;
        if ((pid = parseTag(rest)))
            return Kind::Staging;
    }
    // The form of earlier versions, which carried the archive's own name.
    const std::size_t mark = stem.rfind(kOldArchiveMark);
    // A mark at position 0 leaves no archive name in front of it, which this form requires.
    if (mark == std::string::npos || mark == 0)
        return Kind::None;
    pid = parseTag(stem.substr(mark + kOldArchiveMark.size()));
    return pid ? Kind::ArchiveTemp : Kind::None;
}

void removeDead(const std::string& dir, bool stagingOnly)
{
    std::vector<io::DirEntry> entries;
    if (io::listDirectory(dir, entries) != 0)
        return;
    for (const io::DirEntry& entry : entries) {
        long pid = 0;
        const Kind kind = classify(entry.name, pid);
        // The pid check comes before any access to the entry, so a kept temporary is never
        // claimed.
        if (kind == Kind::None || (stagingOnly && kind != Kind::Staging) || io::processIdKeepsTemporary(pid))
            continue;
        // Only what the owner made: a link of that name may lead anywhere.
        const bool staging = kind == Kind::Staging;
        if (entry.type != (staging ? io::DirEntry::Type::Directory : io::DirEntry::Type::File))
            continue;
        const std::string path = io::join(dir, entry.name);
        io::File claim;
        // The claim fails while the owner still holds the temporary. It is closed first, so the
        // removal does not run into this process's own handle.
        if (io::claimUnheld(path, staging, claim) != 0)
            continue;
        claim.close();
        io::removeTree(path);
    }
}

} // namespace

std::string archiveTempName()
{
    return kPrefix + ownerTag() + kArchiveExtension + kSuffix;
}

std::string stagingName()
{
    return kPrefix + ownerTag() + kSuffix;
}

void removeDeadTemporaries(const std::string& dir)
{
    removeDead(dir, false);
}

void removeDeadStagingBeside(const std::string& dir)
{
    const std::string parent = io::parentOf(dir);
    // At the root, parentOf returns the same path, and there is nothing beside it.
    if (parent == dir)
        return;
    const std::string self = io::fileNameOf(dir);
    std::vector<io::DirEntry> entries;
    if (io::listDirectory(parent, entries) != 0)
        return;
    for (const io::DirEntry& entry : entries) {
        // Real folders only: a link may lead anywhere.
        if (entry.type != io::DirEntry::Type::Directory || entry.name == self)
            continue;
        removeDead(io::join(parent, entry.name), true);
    }
}

} // namespace ostrand::temp
