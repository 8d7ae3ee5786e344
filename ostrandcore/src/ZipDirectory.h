#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ostrand {

// What the end of a ZIP archive says about its entries, read before anything is extracted.
// libarchive takes the central directory as it finds it: it silently yields nothing for a damaged
// directory, and cannot open an archive without entries or a Zip64 archive with data in front of it.
// This walk gives UnPack what it needs to tell those cases apart: the number of entries the archive
// announces, where the archive starts, and the type, method and sizes of every record.
struct ZipDirectory {
    enum class Result {
        Ok,
        NoEnd,      // no end-of-central-directory record: not a ZIP (or a wrong key)
        Damaged,    // an end record, but the directory it points to is not there
        Incomplete, // fewer or more directory records than the end record announces
        Refused,    // the entry callback refused a record
    };

    struct Entry {
        std::string rawName;     // as stored, without conversion
        bool utf8Flag = false;   // general purpose bit 11
        std::uint16_t flags = 0; // all general purpose bits
        unsigned system = 0;     // high byte of "version made by": 0 DOS, 3 Unix, ...
        unsigned method = 0;     // compression method: 0 stored, 8 deflate, ...
        std::uint32_t crc = 0;
        std::uint64_t compressedSize = 0;
        std::uint64_t size = 0; // uncompressed, from the Zip64 extra field where the record needs it
        std::uint32_t external = 0;
        // Where the entry's local header starts, counted from the archive's start (see base).
        std::uint64_t localHeaderOffset = 0;
    };

    std::int64_t promised = 0; // entries the end record announces
    std::int64_t found = 0;    // directory records found
    bool zip64 = false;
    // Where the archive starts in the data: the length of anything in front of it (a self-extractor's
    // program, for example) that the recorded offsets do not count.
    std::int64_t base = 0;
    std::string refusal; // the callback's text for Refused

    // read(offset, buffer, n): exactly n bytes of the plain archive, false if that is not possible.
    using ReadAt = std::function<bool(std::int64_t, void*, std::size_t)>;
    // Returns a refusal text for an entry that must not be extracted, empty otherwise.
    using CheckEntry = std::function<std::string(const Entry&)>;

    Result scan(std::int64_t size, const ReadAt& read, const CheckEntry& check);
};

} // namespace ostrand
