// The parts of the file layer that every platform shares; the system calls are in
// FileIo_posix.cpp and FileIo_win.cpp.
#include "FileIo.h"

#include <openssl/rand.h>

#include <cerrno>
#include <random>

namespace ostrand::io {

File& File::operator=(File&& other) noexcept
{
    // Self-assignment is skipped, since closing first would lose the handle. Otherwise this
    // object's handle is closed and other's is taken through release, which leaves other holding
    // kNone so that one object owns it.
    if (this != &other) {
        close();
        m_native = other.release();
    }
    return *this;
}

File::Native File::release()
{
    const Native native = m_native;
    m_native = kNone;
    return native;
}

int removeTree(const std::string& path)
{
    DirEntry::Type type = DirEntry::Type::Other;
    // A path that does not exist counts as removed, so removing the same tree twice succeeds.
    if (int rc = typeOf(path, type))
        return rc == ENOENT ? 0 : rc;
    // A link is removed itself and never followed, so a link to a folder elsewhere leaves that
    // folder's contents alone.
    if (type == DirEntry::Type::Link)
        return removeLink(path);
    if (type != DirEntry::Type::Directory)
        return removeFile(path);
    std::vector<DirEntry> entries;
    // A failed listing or child removal is remembered, but the walk goes on. The first nonzero
    // code is returned, and the folder's own removal code only when everything before it
    // succeeded.
    int first = listDirectory(path, entries);
    for (const DirEntry& entry : entries) {
        const std::string child = join(path, entry.name);
        int rc = 0;
        switch (entry.type) {
        case DirEntry::Type::Directory:
            rc = removeTree(child);
            break;
        case DirEntry::Type::Link:
            rc = removeLink(child);
            break;
        case DirEntry::Type::File:
        case DirEntry::Type::Other:
            rc = removeFile(child);
            break;
        }
        if (first == 0)
            first = rc;
    }
    const int rc = removeDirectory(path);
    return first != 0 ? first : rc;
}

std::string parentOf(const std::string& path)
{
    std::size_t end = path.size();
    // Trailing separators are dropped before the last part is found, so "/a/b/" gives "/a". A name
    // without separators gives ".", and "/a" or "/" gives "/" because the first character is never
    // trimmed.
    while (end > 1 && isSeparator(path[end - 1]))
        --end;
    std::size_t pos = end;
    while (pos > 0 && !isSeparator(path[pos - 1]))
        --pos;
    if (pos == 0)
        return ".";
    std::size_t dirEnd = pos;
    while (dirEnd > 1 && isSeparator(path[dirEnd - 1]))
        --dirEnd;
    return path.substr(0, dirEnd);
}

std::string fileNameOf(const std::string& path)
{
    std::size_t end = path.size();
    // Unlike parentOf, this trims all the way down, so "/" gives an empty name and "/a/b/" gives
    // "b".
    while (end > 0 && isSeparator(path[end - 1]))
        --end;
    std::size_t pos = end;
    while (pos > 0 && !isSeparator(path[pos - 1]))
        --pos;
    return path.substr(pos, end - pos);
}

std::string join(const std::string& dir, const std::string& name)
{
    if (dir.empty())
        return name;
    // No separator is added when dir already ends in one, so "/" and "x" join to "/x".
    if (isSeparator(dir.back()))
        return dir + name;
#ifdef _WIN32
    return dir + "\\" + name;
#else
    return dir + "/" + name;
#endif
}

std::string randomSuffix()
{
    unsigned char bytes[8];
    // If OpenSSL cannot deliver random bytes, random_device fills them instead; either way the 8
    // bytes become 16 lowercase hex digits.
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        std::random_device rd;
        for (auto& b : bytes)
            b = static_cast<unsigned char>(rd());
    }
    static const char hex[] = "0123456789abcdef";
    std::string s;
    for (unsigned char b : bytes) {
        s += hex[b >> 4];
        s += hex[b & 15];
    }
    return s;
}

} // namespace ostrand::io
