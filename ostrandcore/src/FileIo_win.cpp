// The file layer on Windows. Paths arrive as UTF-8 and go to the wide (UTF-16) functions, so every
// name works whatever the ANSI code page holds; handles, not CRT descriptors, so that sharing modes
// can hold temporaries and reads at an offset leave the sequential position alone.
#include "FileIo.h"

#include <windows.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

namespace ostrand::io {

namespace {

// Windows refuses paths of MAX_PATH (260) characters and more, and CreateDirectory already from 248
// (room for an 8.3 name), unless they carry the "\\?\" prefix.
constexpr std::size_t kLongFrom = 248;
// Longest name of a single file or folder on NTFS, FAT and ReFS, in UTF-16 units.
constexpr std::size_t kMaxComponent = 255;
// Reads and writes per call stay below the 4 GiB that a DWORD counts.
constexpr DWORD kMaxChunk = 1u << 30;
// Seconds from 1601-01-01 (FILETIME) to 1970-01-01.
constexpr std::int64_t kEpochDifference = 11644473600LL;

HANDLE handle(const File& file)
{
    return reinterpret_cast<HANDLE>(file.native());
}

File::Native native(HANDLE h)
{
    return reinterpret_cast<File::Native>(h);
}

int errnoOf(DWORD code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return ENOENT;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_ACCESS_DENIED:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
        return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EBUSY;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_FILE_TOO_LARGE:
        return EFBIG;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_CANT_RESOLVE_FILENAME:
        return ELOOP;
    default:
        return EIO;
    }
}

int lastError()
{
    return errnoOf(GetLastError());
}

// The full form of path as Windows resolves it (current drive and folder, "." and ".."); 0 or the
// errno value.
int fullPathOf(const std::wstring& path, std::wstring& full)
{
    const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return lastError();
    full.assign(n, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
    if (written == 0 || written >= n)
        return lastError();
    full.resize(written);
    return 0;
}

bool toWide(const std::string& text, UINT codePage, DWORD flags, std::wstring& out)
{
    out.clear();
    if (text.empty())
        return true;
    const int n =
        MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0)
        return false;
    out.resize(static_cast<std::size_t>(n));
    return MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), out.data(), n) ==
           n;
}

// UTF-8 of UTF-16; exact is false where a lone surrogate had to become U+FFFD.
std::string toUtf8(const wchar_t* text, std::size_t length, bool& exact)
{
    exact = true;
    if (length == 0)
        return {};
    const int size = static_cast<int>(length);
    int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, size, nullptr, 0, nullptr, nullptr);
    DWORD flags = WC_ERR_INVALID_CHARS;
    if (n <= 0) {
        exact = false;
        flags = 0;
        n = WideCharToMultiByte(CP_UTF8, 0, text, size, nullptr, 0, nullptr, nullptr);
    }
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, flags, text, size, out.data(), n, nullptr, nullptr);
    return out;
}

std::string toUtf8(const std::wstring& text)
{
    bool exact = true;
    return toUtf8(text.data(), text.size(), exact);
}

bool hasPrefix(const std::wstring& s, const wchar_t* prefix)
{
    return s.compare(0, std::wcslen(prefix), prefix) == 0;
}

// The path for the wide calls. A long full path gets the "\\?\" prefix, which also switches off
// Windows' own clean-up of the path: so it is made full first (separators, "." and "..").
int systemPath(const std::string& path, std::wstring& out)
{
    out = wide(path);
    std::size_t component = 0;
    for (wchar_t c : out) {
        component = (c == L'\\' || c == L'/') ? 0 : component + 1;
        if (component > kMaxComponent)
            return ENAMETOOLONG;
    }
    if (out.size() < kLongFrom || !isAbsolute(path) || hasPrefix(out, L"\\\\?\\") ||
        hasPrefix(out, L"\\\\.\\"))
        return 0;
    std::wstring full;
    if (int rc = fullPathOf(out, full))
        return rc;
    out = hasPrefix(full, L"\\\\") ? L"\\\\?\\UNC\\" + full.substr(2) : L"\\\\?\\" + full;
    return 0;
}

// A path as the user knows it, without the prefixes of GetFinalPathNameByHandle.
std::wstring withoutPrefix(const std::wstring& path)
{
    if (hasPrefix(path, L"\\\\?\\UNC\\"))
        return L"\\\\" + path.substr(8);
    if (hasPrefix(path, L"\\\\?\\"))
        return path.substr(4);
    return path;
}

std::int64_t unixTime(const FILETIME& time)
{
    const std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<std::int64_t>(ticks / 10000000) - kEpochDifference;
}

int describe(HANDLE h, FileInfo& info)
{
    info = FileInfo{};
    info.exists = true;
    // Devices (CON, NUL, COM1, ...) and pipes are neither files nor folders.
    if (GetFileType(h) != FILE_TYPE_DISK)
        return 0;
    BY_HANDLE_FILE_INFORMATION data;
    if (!GetFileInformationByHandle(h, &data))
        return lastError();
    info.isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    info.isRegular = !info.isDirectory;
    info.size =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    info.mtime = unixTime(data.ftLastWriteTime);
    info.mode = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444u : 0644u;
    info.id = {data.dwVolumeSerialNumber,
               (static_cast<std::uint64_t>(data.nFileIndexHigh) << 32) | data.nFileIndexLow};
    return 0;
}

// Every reparse point counts as a link: symbolic links and junctions lead elsewhere, Wine shows
// Unix links as reparse points without a tag, and whatever else is one is not descended into
// either.
DirEntry::Type typeOfAttributes(DWORD attributes)
{
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return DirEntry::Type::Link;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? DirEntry::Type::Directory : DirEntry::Type::File;
}

bool isMissing(DWORD code)
{
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

HANDLE openPath(const std::wstring& path, DWORD access, DWORD share, DWORD disposition, DWORD flags)
{
    return CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The lock file of a held folder carries the folder's own name: random, so that no archive
// entry can be named like it by design.
std::string lockFileOf(const std::string& dir)
{
    return join(dir, fileNameOf(dir));
}

} // namespace

int File::close()
{
    int rc = 0;
    if (m_native != kNone && !CloseHandle(reinterpret_cast<HANDLE>(m_native)))
        rc = lastError();
    m_native = kNone;
    return rc;
}

int stat(const std::string& path, FileInfo& info)
{
    info = FileInfo{};
    std::wstring w;
    if (int rc = systemPath(path, w))
        return rc;
    // Only attributes are asked for, which no sharing mode of another handle refuses.
    const HANDLE h = openPath(w, FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        return isMissing(code) ? 0 : errnoOf(code);
    }
    const int rc = describe(h, info);
    CloseHandle(h);
    return rc;
}

int fstat(const File& file, FileInfo& info)
{
    return describe(handle(file), info);
}

int typeOf(const std::string& path, DirEntry::Type& type)
{
    std::wstring w;
    if (int rc = systemPath(path, w))
        return rc;
    const DWORD attributes = GetFileAttributesW(w.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return lastError();
    type = typeOfAttributes(attributes);
    return 0;
}

int openRead(const std::string& path, File& file)
{
    std::wstring w;
    if (int rc = systemPath(path, w))
        return rc;
    // Others may go on writing, renaming or deleting: the packed file is read as it is.
    const HANDLE h = openPath(w, GENERIC_READ, kShareAll, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        const DWORD attributes = GetFileAttributesW(w.c_str());
        if (code == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return EISDIR;
        return errnoOf(code);
    }
    file = File(native(h));
    return 0;
}

int createNew(const std::string& path, File& file)
{
    std::wstring w;
    if (int rc = systemPath(path, w))
        return rc;
    // Without FILE_SHARE_DELETE nobody else can delete or rename the file while it is open: that
    // holds it. DELETE access lets renameAndClose give it its final name through this handle.
    const HANDLE h = openPath(w, GENERIC_WRITE | DELETE, FILE_SHARE_READ, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
    if (h == INVALID_HANDLE_VALUE)
        return lastError();
    file = File(native(h));
    return 0;
}

int read(const File& file, void* buffer, std::size_t n, std::size_t& got)
{
    got = 0;
    DWORD done = 0;
    const DWORD want = static_cast<DWORD>(n > kMaxChunk ? kMaxChunk : n);
    if (!ReadFile(handle(file), buffer, want, &done, nullptr)) {
        const DWORD code = GetLastError();
        return code == ERROR_HANDLE_EOF || code == ERROR_BROKEN_PIPE ? 0 : errnoOf(code);
    }
    got = done;
    return 0;
}

int readAt(const File& file, void* buffer, std::size_t n, std::int64_t offset, std::size_t& got)
{
    got = 0;
    const HANDLE h = handle(file);
    // A read at an offset moves the file pointer of a synchronous handle: put it back, or the next
    // read() would go on from there.
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(h, LARGE_INTEGER{}, &position, FILE_CURRENT))
        return lastError();
    int rc = 0;
    auto* p = static_cast<char*>(buffer);
    while (got < n) {
        const std::uint64_t at = static_cast<std::uint64_t>(offset) + got;
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        const std::size_t left = n - got;
        DWORD done = 0;
        if (!ReadFile(h, p + got, static_cast<DWORD>(left > kMaxChunk ? kMaxChunk : left), &done, &where)) {
            const DWORD code = GetLastError();
            if (code != ERROR_HANDLE_EOF)
                rc = errnoOf(code);
            break;
        }
        if (done == 0)
            break;
        got += done;
    }
    if (!SetFilePointerEx(h, position, nullptr, FILE_BEGIN) && rc == 0)
        rc = lastError();
    return rc;
}

int writeAll(const File& file, const void* data, std::size_t n)
{
    auto* p = static_cast<const char*>(data);
    while (n > 0) {
        DWORD done = 0;
        if (!WriteFile(handle(file), p, static_cast<DWORD>(n > kMaxChunk ? kMaxChunk : n), &done, nullptr))
            return lastError();
        if (done == 0)
            return ENOSPC;
        p += done;
        n -= done;
    }
    return 0;
}

int sync(const File& file)
{
    return FlushFileBuffers(handle(file)) ? 0 : lastError();
}

int renameAndClose(File& file, const std::string& from, const std::string& to)
{
    std::wstring target;
    if (int rc = systemPath(to, target)) {
        file.close();
        return rc;
    }
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, target.data(), info->FileNameLength);
    if (SetFileInformationByHandle(handle(file), FileRenameInfo, info, static_cast<DWORD>(buffer.size())))
        return file.close();
    const DWORD code = GetLastError();
    const int closed = file.close();
    // File systems that cannot rename an open file (some network shares): by name, once closed.
    if (code != ERROR_NOT_SUPPORTED && code != ERROR_INVALID_PARAMETER && code != ERROR_INVALID_FUNCTION)
        return errnoOf(code);
    if (closed != 0)
        return closed;
    std::wstring source;
    if (int rc = systemPath(from, source))
        return rc;
    return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : lastError();
}

int removeFile(const std::string& path)
{
    std::wstring w;
    if (int rc = systemPath(path, w))
        return rc;
    return DeleteFileW(w.c_str()) ? 0 : lastError();
}

int makeDirectory(const std::string& path, unsigned)
{
    std::wstring w;
    if (int rc = systemPath(path, w))
        return rc;
    return CreateDirectoryW(w.c_str(), nullptr) ? 0 : lastError();
}

int removeDirectory(const std::string& path)
{
    std::wstring w;
    if (int rc = systemPath(path, w))
        return rc;
    return RemoveDirectoryW(w.c_str()) ? 0 : lastError();
}

int renameNoReplace(const std::string& from, const std::string& to)
{
    std::wstring source, target;
    if (int rc = systemPath(from, source))
        return rc;
    if (int rc = systemPath(to, target))
        return rc;
    return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) ? 0 : lastError();
}

int removeLink(const std::string& path)
{
    std::wstring w;
    if (int rc = systemPath(path, w))
        return rc;
    // A link to a folder (or a junction) is a folder entry of its own.
    const DWORD attributes = GetFileAttributesW(w.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return lastError();
    const BOOL removed =
        (attributes & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryW(w.c_str()) : DeleteFileW(w.c_str());
    return removed ? 0 : lastError();
}

int listDirectory(const std::string& dir, std::vector<DirEntry>& entries)
{
    entries.clear();
    std::wstring pattern;
    if (int rc = systemPath(join(dir, "*"), pattern))
        return rc;
    WIN32_FIND_DATAW found;
    const HANDLE find =
        FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        // Only a drive's root can be empty of "." and "..".
        return code == ERROR_FILE_NOT_FOUND ? 0 : errnoOf(code);
    }
    int rc = 0;
    do {
        if (std::wcscmp(found.cFileName, L".") == 0 || std::wcscmp(found.cFileName, L"..") == 0)
            continue;
        DirEntry entry;
        entry.name = toUtf8(found.cFileName, std::wcslen(found.cFileName), entry.decodable);
        entry.type = typeOfAttributes(found.dwFileAttributes);
        entries.push_back(std::move(entry));
    } while (FindNextFileW(find, &found));
    if (GetLastError() != ERROR_NO_MORE_FILES)
        rc = lastError();
    FindClose(find);
    return rc;
}

int absolute(const std::string& path, std::string& full)
{
    std::wstring out;
    if (int rc = fullPathOf(wide(path), out))
        return rc;
    full = toUtf8(out);
    return 0;
}

int resolve(const std::string& path, std::string& resolved)
{
    std::wstring w;
    if (int rc = systemPath(path, w))
        return rc;
    const HANDLE h = openPath(w, FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (h == INVALID_HANDLE_VALUE)
        return lastError();
    std::wstring out(MAX_PATH, L'\0');
    DWORD n = GetFinalPathNameByHandleW(h, out.data(), static_cast<DWORD>(out.size()), FILE_NAME_NORMALIZED);
    if (n >= out.size()) {
        out.resize(n);
        n = GetFinalPathNameByHandleW(h, out.data(), static_cast<DWORD>(out.size()), FILE_NAME_NORMALIZED);
    }
    CloseHandle(h);
    // Some file systems cannot tell the final path (nor Wine a long one): then the full path as it
    // is, whose links libarchive's disk writer then refuses to follow.
    if (n == 0 || n >= out.size())
        return absolute(path, resolved);
    out.resize(n);
    resolved = toUtf8(withoutPrefix(out));
    return 0;
}

int makeHeldDirectory(const std::string& path, File& holder)
{
    std::wstring dir, lock;
    if (int rc = systemPath(path, dir))
        return rc;
    if (int rc = systemPath(lockFileOf(path), lock))
        return rc;
    if (!CreateDirectoryW(dir.c_str(), nullptr))
        return lastError();
    // Read access, so that the sharing mode counts; a run that claimed the fresh folder in the
    // moment since it was created has its lock file already: then the folder is its to remove.
    const HANDLE h =
        openPath(lock, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_EXISTS && code != ERROR_SHARING_VIOLATION)
            RemoveDirectoryW(dir.c_str());
        return code == ERROR_SHARING_VIOLATION ? EEXIST : errnoOf(code);
    }
    holder = File(native(h));
    return 0;
}

bool isHolderName(const std::string& dir, const std::string& name)
{
    return name == fileNameOf(dir);
}

int claimUnheld(const std::string& path, bool directory, File& claim)
{
    std::wstring w;
    if (int rc = systemPath(directory ? lockFileOf(path) : path, w))
        return rc;
    // Asking for DELETE fails while a holder does not share deletion. This handle shares
    // everything, so that the claimant can remove the temporary once it closed the claim. A folder
    // without a lock file is claimed by creating one: its owner, if it was about to create it,
    // then fails and tries another name.
    const HANDLE h = openPath(w, GENERIC_READ | DELETE, kShareAll, directory ? OPEN_ALWAYS : OPEN_EXISTING,
                              FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        return code == ERROR_SHARING_VIOLATION ? EWOULDBLOCK : errnoOf(code);
    }
    claim = File(native(h));
    return 0;
}

bool processIdKeepsTemporary(long)
{
    return false;
}

long processId()
{
    return static_cast<long>(GetCurrentProcessId());
}

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool isAbsolute(const std::string& path)
{
    if (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
        isSeparator(path[2]))
        return true;
    return path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]);
}

std::string fromCaller(const std::string& text)
{
    std::wstring w;
    if (toWide(text, CP_UTF8, MB_ERR_INVALID_CHARS, w))
        return text;
    toWide(text, CP_ACP, 0, w);
    return toUtf8(w);
}

std::wstring wide(const std::string& text)
{
    std::wstring w;
    if (!toWide(text, CP_UTF8, MB_ERR_INVALID_CHARS, w))
        toWide(text, CP_ACP, 0, w);
    return w;
}

} // namespace ostrand::io
