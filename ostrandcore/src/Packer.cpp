#include "Packer.h"

#include "EncryptingWriter.h"
#include "EntryName.h"
#include "FileIo.h"
#include "Messages.h"
#include "PassPhrase.h"
#include "Temporaries.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace ostrand {

namespace {

// zlib level 4, the first level with lazy matching: on export-like CSV and XML it comes within
// about 8 % of level 6's size at more than twice its speed, and runs as fast as level 3 with a
// smaller result. Levels 1 and 2 are faster still but about 20 % larger than level 6.
constexpr const char* kDeflateLevel = "4";
constexpr std::size_t kReadSize = 1u << 20;
// Order-0 entropy in bits per byte above which deflate gains nothing worth its time:
// already compressed or encrypted data.
constexpr double kStoreEntropy = 7.5;
constexpr std::size_t kSampleSize = 16 * 1024;

const std::string kExtension = ".zip.3des";

struct Item {
    std::string source; // path on disk
    std::string name;   // name in the archive, '/' separated, without trailing '/'
    bool directory = false;
};

struct ArchiveDeleter {
    void operator()(archive* a) const { archive_write_free(a); }
};
struct EntryDeleter {
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};

// Collects what goes into the archive, in list order and, inside directories, in name order.
class Planner {
public:
    std::vector<Item> items;
    std::string error;

    bool addListed(const std::string& path)
    {
        std::string name = io::fileNameOf(path);
        if (name.empty() || name == "." || name == "..")
            return fail(msg::invalidInputPath(path));
        std::vector<io::FileId> ancestors;
        return add(path, name, ancestors);
    }

private:
    std::set<std::string> m_names;

    bool fail(std::string text)
    {
        error = std::move(text);
        return false;
    }

    bool add(const std::string& path, const std::string& name, std::vector<io::FileId>& ancestors)
    {
        io::FileInfo info;
        if (int rc = io::stat(path, info))
            return fail(rc == ENOTDIR ? msg::inputMissing(path) : msg::inputUnreadable(path, rc));
        if (!info.exists)
            return fail(msg::inputMissing(path));
        if (!info.isDirectory && !info.isRegular)
            return fail(msg::inputNotRegular(path));
        if (!m_names.insert(name).second)
            return fail(msg::duplicateName(name, path));
        items.push_back({path, name, info.isDirectory});
        return info.isDirectory ? addChildren(path, name, info.id, ancestors) : true;
    }

    // A folder met again below itself, through a link, by its identity: that also holds for
    // junctions and for other spellings of a path, where comparing paths would not. Some network
    // drives give no identity (all zero): such a folder is not compared, and a loop through it
    // ends at the longest path the system takes.
    bool addChildren(const std::string& dir, const std::string& name, const io::FileId& id,
                     std::vector<io::FileId>& ancestors)
    {
        const bool known = id != io::FileId{};
        if (known && std::find(ancestors.begin(), ancestors.end(), id) != ancestors.end())
            return fail(msg::directoryLoop(dir));

        std::vector<io::DirEntry> entries;
        if (int rc = io::listDirectory(dir, entries))
            return fail(msg::directoryUnreadable(dir, rc));
        std::vector<std::string> children;
        for (const io::DirEntry& entry : entries) {
            if (!entry.decodable)
                return fail(msg::nameNotStorable(io::join(dir, entry.name)));
            children.push_back(entry.name);
        }
        std::sort(children.begin(), children.end());

        if (known)
            ancestors.push_back(id);
        for (const auto& child : children)
            if (!add(io::join(dir, child), name + "/" + child, ancestors))
                return false;
        if (known)
            ancestors.pop_back();
        return true;
    }
};

// Order-0 entropy of up to three samples (start, middle, end) of size bytes that read() supplies.
template <typename Read> double sampledEntropy(std::int64_t size, Read&& read)
{
    std::vector<unsigned char> sample(kSampleSize);
    std::size_t counts[256] = {};
    std::size_t total = 0;
    const std::int64_t offsets[] = {0, size / 2, size - static_cast<std::int64_t>(kSampleSize)};
    for (std::int64_t offset : offsets) {
        std::size_t got = 0;
        if (!read(sample.data(), std::max<std::int64_t>(offset, 0), got))
            return 0.0;
        for (std::size_t i = 0; i < got; ++i)
            ++counts[sample[i]];
        total += got;
        if (size <= static_cast<std::int64_t>(kSampleSize))
            break;
    }
    double bits = 0.0;
    for (std::size_t c : counts)
        if (c != 0) {
            const double p = static_cast<double>(c) / static_cast<double>(total);
            bits -= p * std::log2(p);
        }
    return bits;
}

// Reads until n bytes are in or the file ends.
int readFully(const io::File& file, unsigned char* buffer, std::size_t n, std::size_t& got)
{
    got = 0;
    while (got < n) {
        std::size_t part = 0;
        if (int rc = io::read(file, buffer + got, n - got, part))
            return rc;
        if (part == 0)
            break;
        got += part;
    }
    return 0;
}

la_ssize_t writeToEncryptor(archive* a, void* client, const void* buffer, size_t length)
{
    auto* writer = static_cast<EncryptingWriter*>(client);
    if (!writer->write(buffer, length)) {
        archive_set_error(a, writer->error(), "encryption output failed");
        return -1;
    }
    return static_cast<la_ssize_t>(length);
}

class ArchiveJob {
public:
    ArchiveJob(std::string target, std::string temp) : m_target(std::move(target)), m_temp(std::move(temp)) {}
    ~ArchiveJob()
    {
        // Anything but a completed rename leaves no trace of the attempt.
        m_writer.reset();
        m_out.close();
        if (m_created && !m_done)
            io::removeFile(m_temp);
    }

    std::string run(const std::vector<Item>& items, const std::string& passPhrase)
    {
        if (int rc = io::createNew(m_temp, m_out))
            return msg::archiveNotWritable(m_target, rc);
        // Held from here on (see Temporaries.h), so that no other run takes it for a dead one's.
        m_created = true;
        m_writer = std::make_unique<EncryptingWriter>(m_out);
        if (!m_writer->start(passPhrase))
            return writeFailure();

        std::unique_ptr<archive, ArchiveDeleter> a(archive_write_new());
        if (!a || archive_write_set_format_zip(a.get()) != ARCHIVE_OK ||
            archive_write_set_format_option(a.get(), "zip", "hdrcharset", "UTF-8") != ARCHIVE_OK ||
            archive_write_set_format_option(a.get(), "zip", "compression-level", kDeflateLevel) !=
                ARCHIVE_OK ||
            archive_write_set_bytes_per_block(a.get(), 64 * 1024) != ARCHIVE_OK ||
            archive_write_set_bytes_in_last_block(a.get(), 1) != ARCHIVE_OK)
            return msg::internalError("ZIP-Ausgabe nicht verfügbar");
        if (archive_write_open2(a.get(), m_writer.get(), nullptr, writeToEncryptor, nullptr, nullptr) !=
            ARCHIVE_OK)
            return writeFailure();

        std::vector<unsigned char> buffer(kReadSize + 1);
        for (const Item& item : items) {
            std::string text = item.directory ? addDirectory(a.get(), item) : addFile(a.get(), item, buffer);
            if (!text.empty())
                return text;
        }
        if (archive_write_close(a.get()) != ARCHIVE_OK)
            return writeFailure();
        if (!m_writer->finish())
            return writeFailure();
        if (int rc = io::renameAndClose(m_out, m_temp, m_target))
            return msg::archiveNotWritable(m_target, rc);
        m_done = true;
        return {};
    }

private:
    std::string writeFailure() const
    {
        int rc = m_writer ? m_writer->error() : 0;
        return msg::archiveNotWritable(m_target, rc != 0 ? rc : EIO);
    }

    std::string writeHeader(archive* a, archive_entry* entry, const Item& item)
    {
        if (archive_write_header(a, entry) == ARCHIVE_OK)
            return {};
        if (m_writer->error() != 0)
            return writeFailure();
        return msg::nameNotStorable(item.source);
    }

    std::string addDirectory(archive* a, const Item& item)
    {
        io::FileInfo info;
        io::stat(item.source, info);
        std::unique_ptr<archive_entry, EntryDeleter> entry(archive_entry_new());
        setEntryPath(entry.get(), item.name + "/");
        archive_entry_set_filetype(entry.get(), AE_IFDIR);
        archive_entry_set_perm(entry.get(), 0755);
        archive_entry_set_mtime(entry.get(), info.mtime, 0);
        archive_entry_set_size(entry.get(), 0);
        return writeHeader(a, entry.get(), item);
    }

    // The size in the entry header is written before the data, so it must be right from the start.
    // The file system's size is not to be trusted: pseudo-files report 0 or a page size, and a file
    // may grow or shrink while it is read. A file that ends within the first read is stored with
    // the size read. A longer one must have exactly the size the file system reported, or the
    // entry would be wrong.
    std::string addFile(archive* a, const Item& item, std::vector<unsigned char>& buffer)
    {
        io::File in;
        if (int rc = io::openRead(item.source, in))
            return rc == ENOENT ? msg::inputMissing(item.source) : msg::inputUnreadable(item.source, rc);
        io::FileInfo info;
        if (int rc = io::fstat(in, info))
            return msg::inputUnreadable(item.source, rc);
        if (!info.isRegular)
            return msg::inputNotRegular(item.source);

        // One byte more than a read block tells whether the file ends within the block.
        std::size_t first = 0;
        if (int rc = readFully(in, buffer.data(), buffer.size(), first))
            return msg::inputUnreadable(item.source, rc);
        const bool whole = first < buffer.size();
        std::int64_t size = info.size;
        if (whole)
            size = static_cast<std::int64_t>(first);
        else if (info.size == 0)
            return msg::inputSizeUnknown(item.source);
        else if (info.size < static_cast<std::int64_t>(first))
            return msg::inputChanged(item.source);

        const double entropy =
            whole ? sampledEntropy(size,
                                   [&](unsigned char* out, std::int64_t offset, std::size_t& got) {
                                       got = std::min<std::size_t>(kSampleSize, first - offset);
                                       std::copy_n(buffer.data() + offset, got, out);
                                       return true;
                                   })
                  : sampledEntropy(size, [&](unsigned char* out, std::int64_t offset, std::size_t& got) {
                        return io::readAt(in, out, kSampleSize, offset, got) == 0;
                    });
        const bool store = size == 0 || entropy > kStoreEntropy;
        if ((store ? archive_write_zip_set_compression_store(a)
                   : archive_write_zip_set_compression_deflate(a)) != ARCHIVE_OK)
            return msg::internalError("ZIP-Kompression nicht verfügbar");

        std::unique_ptr<archive_entry, EntryDeleter> entry(archive_entry_new());
        setEntryPath(entry.get(), item.name);
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), (info.mode & 0111) ? 0755 : 0644);
        archive_entry_set_mtime(entry.get(), info.mtime, 0);
        // A known size keeps small entries out of Zip64.
        archive_entry_set_size(entry.get(), size);
        if (std::string text = writeHeader(a, entry.get(), item); !text.empty())
            return text;

        std::size_t got = first;
        std::int64_t remaining = size;
        for (;;) {
            if (got > 0 && archive_write_data(a, buffer.data(), got) != static_cast<la_ssize_t>(got))
                return writeFailure();
            remaining -= static_cast<std::int64_t>(got);
            if (whole || remaining <= 0)
                break;
            const auto want = static_cast<std::size_t>(std::min<std::int64_t>(remaining, buffer.size()));
            if (int rc = readFully(in, buffer.data(), want, got))
                return msg::inputUnreadable(item.source, rc);
            if (got < want)
                return msg::inputChanged(item.source);
        }
        if (!whole) {
            // The file must end where its size said.
            unsigned char probe = 0;
            std::size_t more = 0;
            if (int rc = io::read(in, &probe, 1, more))
                return msg::inputUnreadable(item.source, rc);
            if (more != 0)
                return msg::inputChanged(item.source);
        }
        if (archive_write_finish_entry(a) != ARCHIVE_OK)
            return writeFailure();
        return {};
    }

    std::string m_target;
    std::string m_temp;
    io::File m_out;
    std::unique_ptr<EncryptingWriter> m_writer;
    bool m_created = false;
    bool m_done = false;
};

std::vector<std::string> splitList(const std::string& list)
{
    std::vector<std::string> parts;
    std::size_t pos = 0;
    while (pos <= list.size()) {
        std::size_t end = list.find(';', pos);
        if (end == std::string::npos)
            end = list.size();
        if (end > pos)
            parts.push_back(list.substr(pos, end - pos));
        pos = end + 1;
    }
    return parts;
}

} // namespace

std::string pack(const std::string& fileList, const std::string& archiveBase, const std::string& passPhrase)
{
    if (archiveBase.empty() || io::fileNameOf(archiveBase).empty())
        return msg::noArchiveBase();
    if (passPhrase.empty())
        return msg::noPassPhrase();
    const std::vector<std::string> paths = splitList(fileList);
    if (paths.empty())
        return msg::noFiles();

    const std::string target = archiveBase + kExtension;
    if (!isUsablePassPhrase(passPhrase))
        return msg::passPhraseInvalid(target);
    // A relative piece, such as what is left of a name that contained the separator, would be
    // taken from whatever the current directory happens to be.
    for (const auto& path : paths)
        if (!io::isAbsolute(path))
            return msg::inputNotAbsolute(path);

    const std::string targetDir = io::parentOf(archiveBase);
    io::FileInfo dirInfo;
    if (io::stat(targetDir, dirInfo) != 0 || !dirInfo.isDirectory)
        return msg::targetDirMissing(targetDir);

    Planner planner;
    for (const auto& path : paths)
        if (!planner.addListed(path))
            return planner.error;

    temp::removeDeadTemporaries(targetDir);
    ArchiveJob job(target, io::join(targetDir, temp::archiveTempName()));
    return job.run(planner.items, passPhrase);
}

} // namespace ostrand
