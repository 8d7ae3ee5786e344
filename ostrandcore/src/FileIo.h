#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Thin wrappers over the operating system's file calls, one implementation per platform
// (FileIo_posix.cpp, FileIo_win.cpp; what both share is in FileIo.cpp). Paths are the system's
// bytes on POSIX and UTF-8 on Windows, where every call converts them to UTF-16 and uses the wide
// functions. Each call returns 0 or an errno value, so the callers can name the cause in their
// messages; on Windows the system's error codes are mapped to errno values.
namespace ostrand::io {

// What names a file whatever path leads to it (links, other spellings, another drive letter):
// device and inode, on Windows the volume's serial number and the file index.
struct FileId {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const FileId&) const = default;
};

struct FileInfo {
    bool exists = false;
    bool isDirectory = false;
    bool isRegular = false;
    std::int64_t size = 0;
    std::int64_t mtime = 0; // seconds since the epoch
    unsigned mode = 0;      // permission bits
    FileId id;
};

// Owns an open file: a descriptor, on Windows a handle.
class File {
public:
    using Native = std::intptr_t;

    File() = default;
    explicit File(Native native) : m_native(native) {}
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept : m_native(other.release()) {}
    File& operator=(File&& other) noexcept;
    ~File() { close(); }

    Native native() const { return m_native; }
    bool isOpen() const { return m_native != kNone; }
    Native release();
    int close();

private:
    // Neither a descriptor nor a handle (INVALID_HANDLE_VALUE is -1 as well).
    static constexpr Native kNone = -1;
    Native m_native = kNone;
};

// Follows symbolic links. A path that does not exist gives exists == false and returns 0.
int stat(const std::string& path, FileInfo& info);
int fstat(const File& file, FileInfo& info);

struct DirEntry {
    enum class Type { File, Directory, Link, Other };
    std::string name;
    Type type = Type::Other; // of the entry itself: links are not followed
    // False for a Windows name that is no valid UTF-16 (a lone surrogate), which no UTF-8 text
    // can name; name then has U+FFFD in its place, for messages.
    bool decodable = true;
};
// What path names, links not followed (lstat); ENOENT when the name is free.
int typeOf(const std::string& path, DirEntry::Type& type);

// Opens for reading without blocking on FIFOs or devices; callers check the type with fstat.
int openRead(const std::string& path, File& file);
// Creates a new file for writing; fails with EEXIST when the name is taken. The file is a
// temporary that its owner holds while the File is open (see the ownership functions below).
int createNew(const std::string& path, File& file);

// Reads up to n bytes at the current position; got == 0 means end of file.
int read(const File& file, void* buffer, std::size_t n, std::size_t& got);
// Reads exactly n bytes at offset (less only at end of file), without moving the position that
// read() goes on from. Safe to call from several threads while none of them calls read().
int readAt(const File& file, void* buffer, std::size_t n, std::int64_t offset, std::size_t& got);
int writeAll(const File& file, const void* data, std::size_t n);
// Makes the written data durable before the file gets its final name.
int sync(const File& file);
// Gives the open file at from its final name to, replacing a file of that name, and closes it.
// On Windows the rename goes through the open handle, so the temporary stays held until it has
// its final name.
int renameAndClose(File& file, const std::string& from, const std::string& to);

int removeFile(const std::string& path);
int makeDirectory(const std::string& path, unsigned mode);
int removeDirectory(const std::string& path);
// Fails with EEXIST when the target exists.
int renameNoReplace(const std::string& from, const std::string& to);
// Removes a symbolic link (on Windows also a junction) itself, not what it leads to.
int removeLink(const std::string& path);
// Removes a file, a link, or a folder with everything in it; links are removed, never followed.
// Goes on past failures and returns the first; a path that does not exist is no failure.
int removeTree(const std::string& path);

// Everything in dir but "." and "..", in the order the system gives.
int listDirectory(const std::string& dir, std::vector<DirEntry>& entries);

// path taken from the current directory where it is not a full path.
int absolute(const std::string& path, std::string& full);
// The full path of an existing file or folder with every link resolved (realpath).
int resolve(const std::string& path, std::string& resolved);

// Ownership of temporaries. The owner holds its temporary from the moment it exists until it is
// gone or has its final name; another run can claim it only when no owner holds it any more. On
// POSIX the holder is an flock lock on the temporary (a lock belongs to the open file, so it also
// keeps two threads of one process apart). On Windows it is a handle that does not share
// deletion: on a file the file itself, on a folder a lock file inside it that carries the
// folder's own name (Wine does not enforce share modes on folders).
//
// Creates a new folder (EEXIST when the name is taken, also when another run claimed it in the
// moment after it was created) and holds it.
int makeHeldDirectory(const std::string& path, File& holder);
// Whether name, listed in a folder made by makeHeldDirectory, is that folder's lock file.
bool isHolderName(const std::string& dir, const std::string& name);
// Takes a temporary that no owner holds any more: 0 when taken, EWOULDBLOCK while an owner holds
// it. Links are not followed. Close the claim before removing the temporary.
int claimUnheld(const std::string& path, bool directory, File& claim);
// Whether the process id in a temporary's name still protects it. On POSIX the temporary exists a
// moment before its owner locks it, and a live process id (this one's included) covers that
// moment. On Windows the owner holds it from its creation on, and a process id, which Windows
// hands out again soon, proves nothing: false.
bool processIdKeepsTemporary(long pid);
long processId();

// A full path: "/..." here, "X:\..." or "\\server\..." on Windows. Anything else would be taken
// relative to the current directory.
bool isAbsolute(const std::string& path);

// Directory and name of a path, split at the last separator.
std::string parentOf(const std::string& path);
std::string fileNameOf(const std::string& path);
std::string join(const std::string& dir, const std::string& name);
bool isSeparator(char c);

// A path or name as a caller passed it, as the library uses it: unchanged on POSIX. On Windows
// paths are UTF-8; a text that is not valid UTF-8 comes from a caller that still passes the ANSI
// code page and is converted from it (ASCII reads the same either way).
std::string fromCaller(const std::string& text);
#ifdef _WIN32
// UTF-16 of a UTF-8 text, for libarchive's wide names.
std::wstring wide(const std::string& text);
#endif

// Random lower-case hex text, for names of temporary files and folders.
std::string randomSuffix();

} // namespace ostrand::io
