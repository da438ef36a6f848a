#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace rs {

// Bytes handled so far and in all; called between chunks so that a window
// can show how far a long archive has come.
using ArchiveProgress = std::function<void(qint64 done, qint64 total)>;

// Packs every regular file under folder into a ZIP archive at target, each
// entry named by its path relative to folder with '/' (UTF-8 names marked as
// such, made by Unix, deflate, no password). The archive is written to a
// temporary file beside target (".<name>.partial-XXXXXX", owner-only) and
// renamed over it only when complete, so a failed backup leaves an older
// archive of that name as it was. A target inside folder is not packed into
// itself. False when the folder is missing or holds no file, or when a file
// cannot be read or the archive written.
bool packFolder(const QString& folder, const QString& target, const ArchiveProgress& progress = {});

enum class ExtractStatus {
    Ok,
    CannotOpen,      // not a ZIP archive, or truncated
    Corrupt,         // an entry does not inflate, inflates beyond its size or fails its checksum
    UnsafeEntry,     // absolute, "..", drive letter, link, encrypted or odd name
    WriteFailed,     // the destination could not be written
    TooManyEntries,  // more entries than any archive of this program holds
    DuplicateEntry,  // two entries for one path
    UnknownEntry,    // an entry the caller does not accept
    TooLarge,        // inflates beyond the bound, the free space, or like a zip bomb
};

// Bounds checked on the archive's directory before anything is written.
struct ArchiveLimits {
    int maxEntries = 200;
    qint64 maxTotalBytes = qint64(8) << 30;
    // An entry above minRatioCheckBytes may inflate at most this many times
    // its packed size: deflate reaches about 1000 on runs of zeros, while
    // real data compresses a few times.
    qint64 maxRatio = 100;
    qint64 minRatioCheckBytes = qint64(16) << 20;
    // Kept free on the destination's file system after extracting.
    qint64 reserveBytes = qint64(32) << 20;
};

// What to do with an entry, by its safe relative path.
enum class EntryUse { Extract, Skip, Refuse };
using EntryFilter = std::function<EntryUse(const QString& path)>;

// An entry name as a safe relative path with '/' separators ("sub/a.txt",
// "dir/" for a folder entry), or empty when the name could leave the folder
// it is extracted into. Backslashes of archives made on Windows count as
// separators.
QString safeEntryPath(const QString& name);

// Extracts every entry of archive below dest (which must exist), reading each
// entry fully so that its checksum is checked. Every name, type, count and
// size is checked against limits (and filter, when given) before anything is
// written. files and dirs receive the relative paths written, in archive
// order. On failure dest may hold part of the archive; the caller owns dest
// and throws it away.
ExtractStatus extractArchive(const QString& archive, const QString& dest, QStringList* files,
                             QStringList* dirs, const ArchiveProgress& progress = {},
                             const ArchiveLimits& limits = {}, const EntryFilter& filter = {});

}  // namespace rs
