#include "core/BackupArchive.h"

#include <fcntl.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <algorithm>
#include <vector>

#include "core/FileModes.h"

namespace rs {

namespace {

constexpr qint64 kChunk = 256 * 1024;
// Deflate level 2: on a shop's data file it takes half the time of zlib's
// default (6) for an archive about a tenth larger (40 % of the file against
// 37 % on a 1,000,000-job history), so that the backup at closing time is
// no slower than zip of the same folder. Any level restores alike.
constexpr int kCompressionLevel = 2;
// Entries are marked as made by Unix with ordinary file modes and UTF-8
// names; without that, common unzip tools show the Chinese names garbled.
constexpr uLong kMadeByUnix = (3 << 8) | 20;
// Bit 11 of a ZIP entry's general purpose flags, which declares the name to be UTF-8. It is set
// when writing and tested when reading.
constexpr uLong kUtf8NameFlag = 1 << 11;
// A regular file with mode 0644. Unix modes occupy the upper 16 bits of the external attributes,
// hence the shift.
constexpr uLong kRegularFileMode = 0100644u << 16;

// These are the file type bits of a Unix mode, compared after the attributes have been shifted
// down by 16.
constexpr uLong kUnixTypeMask = 0170000;
constexpr uLong kUnixRegular = 0100000;
constexpr uLong kUnixDirectory = 0040000;
constexpr uLong kUnixLink = 0120000;

// minizip takes a byte string for the path. The array must outlive the pointer taken from it, so
// callers use it within a single expression.
QByteArray localPath(const QString& path) { return QFile::encodeName(path); }

// Months count from 0 here, while the year is passed in full: 5 March 2024 becomes tm_mon 2 and
// tm_year 2024. An invalid date also falls back to 1980.
tm_zip zipTime(const QDateTime& dt) {
    tm_zip t{};
    // The ZIP date field cannot hold years before 1980.
    const QDateTime d =
        dt.isValid() && dt.date().year() >= 1980 ? dt : QDateTime(QDate(1980, 1, 1), QTime(0, 0));
    t.tm_sec = uInt(d.time().second());
    t.tm_min = uInt(d.time().minute());
    t.tm_hour = uInt(d.time().hour());
    t.tm_mday = uInt(d.date().day());
    t.tm_mon = uInt(d.date().month() - 1);
    t.tm_year = uInt(d.date().year());
    return t;
}

struct SourceFile {
    QString path;
    QString entry;
    qint64 size = 0;
    QDateTime modified;
};

class ZipWriter {
  public:
    explicit ZipWriter(const QString& path)
        : zf_(zipOpen64(localPath(path).constData(), APPEND_STATUS_CREATE)) {}
    ~ZipWriter() {
        if (zf_) zipClose(zf_, nullptr);
    }
    bool isOpen() const { return zf_ != nullptr; }

    bool add(const SourceFile& f, qint64& done, qint64 total, const ArchiveProgress& progress) {
        QFile in(f.path);
        if (!in.open(QIODevice::ReadOnly)) return false;
        zip_fileinfo info{};
        info.tmz_date = zipTime(f.modified);
        info.external_fa = kRegularFileMode;
        const QByteArray name = f.entry.toUtf8();
        const int zip64 = f.size >= 0xffffffffLL ? 1 : 0;
        if (zipOpenNewFileInZip4_64(zf_, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    Z_DEFLATED, kCompressionLevel, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                    Z_DEFAULT_STRATEGY, nullptr, 0, kMadeByUnix, kUtf8NameFlag,
                                    zip64) != ZIP_OK)
            return false;
        QByteArray buf(kChunk, Qt::Uninitialized);
        bool ok = true;
        for (;;) {
            const qint64 n = in.read(buf.data(), buf.size());
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0) break;
            if (zipWriteInFileInZip(zf_, buf.constData(), unsigned(n)) != ZIP_OK) {
                ok = false;
                break;
            }
            done += n;
            if (progress) progress(done, total);
        }
        return zipCloseFileInZip(zf_) == ZIP_OK && ok;
    }

    // Writes the central directory; only then is the archive complete.
    bool finish() {
        const int rc = zipClose(zf_, nullptr);
        // Cleared even when closing failed, since the handle is gone either way and the destructor
        // must not close it twice.
        zf_ = nullptr;
        return rc == ZIP_OK;
    }

  private:
    zipFile zf_;
};

class ZipReader {
  public:
    explicit ZipReader(const QString& path) : uf_(unzOpen64(localPath(path).constData())) {}
    ~ZipReader() {
        if (uf_) unzClose(uf_);
    }
    unzFile handle() const { return uf_; }

  private:
    unzFile uf_;
};

// Strict UTF-8 is tried first, whatever the flag says, and GBK only if that fails and the flag is
// unset. The bytes D6 D0 are invalid UTF-8 and become 中 through GBK. An empty result means
// undecodable, which readEntry refuses.
QString decodeEntryName(const QByteArray& raw, bool utf8Flag) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString s = utf8(raw);
    if (!utf8.hasError()) return s;
    if (utf8Flag) return {};
    // Archives written on Chinese Windows carry their names in the GBK code page.
    QStringDecoder gbk("GBK");
    if (!gbk.isValid()) return {};
    const QString g = gbk(raw);
    return gbk.hasError() ? QString() : g;
}

struct EntryInfo {
    unz_file_info64 info{};
    QString path;  // safe relative path, "dir/" for a folder entry
};

// Reads the current entry's header and checks that it may be extracted.
ExtractStatus readEntry(unzFile uf, EntryInfo& e) {
    // Asked twice: the first call yields the length of the name, the second fills a buffer of just
    // that size.
    if (unzGetCurrentFileInfo64(uf, &e.info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return ExtractStatus::Corrupt;
    QByteArray raw(qsizetype(e.info.size_filename), '\0');
    if (unzGetCurrentFileInfo64(uf, &e.info, raw.data(), uLong(raw.size()), nullptr, 0, nullptr,
                                0) != UNZ_OK)
        return ExtractStatus::Corrupt;
    if (e.info.flag & 1) return ExtractStatus::UnsafeEntry;  // encrypted
    const QString name = decodeEntryName(raw, e.info.flag & kUtf8NameFlag);
    e.path = name.isEmpty() ? QString() : safeEntryPath(name);
    if (e.path.isEmpty()) return ExtractStatus::UnsafeEntry;
    // The high byte of "version made by" names the host system. For this program's own archives it
    // is 3, from (3 << 8) | 20.
    const uLong host = e.info.version >> 8;
    if (host == 3 || host == 19) {  // Unix, macOS: the mode sits in the high half
        const uLong type = (e.info.external_fa >> 16) & kUnixTypeMask;
        if (type == kUnixLink) return ExtractStatus::UnsafeEntry;
        // Type 0 passes because some archives record no file type. Devices, pipes and sockets are
        // refused.
        if (type != 0 && type != kUnixRegular && type != kUnixDirectory)
            return ExtractStatus::UnsafeEntry;
        // Later code tells folders from files by the trailing slash alone, so a folder marked only
        // by its mode gets one here.
        if (type == kUnixDirectory && !e.path.endsWith('/')) e.path += '/';
    }
    return ExtractStatus::Ok;
}

// Extracts the current entry into a file, reading it to its end so that
// minizip compares the checksum.
ExtractStatus extractEntry(unzFile uf, const EntryInfo& e, const QString& target, qint64& done,
                           qint64 total, const ArchiveProgress& progress) {
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return ExtractStatus::WriteFailed;
    // The mode is set while the file is still empty, before any of the data is in it.
    setOwnerOnlyFile(target);
    if (unzOpenCurrentFile(uf) != UNZ_OK) return ExtractStatus::Corrupt;
    QByteArray buf(kChunk, Qt::Uninitialized);
    ZPOS64_T got = 0;
    ExtractStatus status = ExtractStatus::Ok;
    for (;;) {
        const int n = unzReadCurrentFile(uf, buf.data(), unsigned(buf.size()));
        if (n < 0) {
            status = ExtractStatus::Corrupt;
            break;
        }
        if (n == 0) break;
        // Never more than the directory declared, whatever the data says.
        if (got + ZPOS64_T(n) > e.info.uncompressed_size) {
            status = ExtractStatus::Corrupt;
            break;
        }
        if (out.write(buf.constData(), n) != n) {
            status = ExtractStatus::WriteFailed;
            break;
        }
        got += ZPOS64_T(n);
        done += n;
        if (progress) progress(done, total);
    }
    // minizip reports a checksum mismatch when the entry is closed, not while it is read, so this
    // result matters as much as the reads. An error found earlier in the loop takes precedence.
    const int closeRc = unzCloseCurrentFile(uf);
    if (status != ExtractStatus::Ok) return status;
    if (closeRc != UNZ_OK || got != e.info.uncompressed_size) return ExtractStatus::Corrupt;
    // On the disk before it is swapped in for the user's data.
    if (!out.flush() || ::fsync(out.handle()) != 0) return ExtractStatus::WriteFailed;
    out.close();
    // Closing can still fail, so the error state is read after it.
    return out.error() == QFileDevice::NoError ? ExtractStatus::Ok : ExtractStatus::WriteFailed;
}

}  // namespace

bool packFolder(const QString& folder, const QString& target, const ArchiveProgress& progress) {
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir()) return false;
    // The canonical root makes the listed paths comparable with the skip paths below, even when
    // folder was given through a symbolic link.
    const QDir root(folderInfo.canonicalFilePath());
    const QFileInfo targetInfo(target);
    const QString targetDir = targetInfo.absolutePath();
    if (!QFileInfo(targetDir).isDir() || targetInfo.isDir()) return false;

    // In the target's own folder, so that the final rename stays within one file system. Until
    // auto-removal is switched off, every early return deletes this file.
    QTemporaryFile tmp(targetDir + QStringLiteral("/.") + targetInfo.fileName() +
                       QStringLiteral(".partial-XXXXXX"));
    if (!tmp.open()) return false;
    const QString tmpPath = tmp.fileName();
    tmp.close();

    // Neither the archive being replaced nor the one being written belongs in
    // the archive when the user puts it inside the data folder.
    const QString canonicalTargetDir = QFileInfo(targetDir).canonicalFilePath();
    // Built from the canonical folder plus the name, because canonicalFilePath() of a target that
    // does not exist yet is empty.
    const QString skipTarget = canonicalTargetDir + '/' + targetInfo.fileName();
    const QString skipTmp = canonicalTargetDir + '/' + QFileInfo(tmpPath).fileName();

    std::vector<SourceFile> files;
    qint64 total = 0;
    // Hidden files are included, symbolic links are not. Folders get no entry of their own, so
    // empty ones are lost.
    QDirIterator it(root.path(), QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        const QString canonical = fi.canonicalFilePath();
        if (canonical == skipTarget || canonical == skipTmp) continue;
        files.push_back(
            {fi.filePath(), root.relativeFilePath(fi.filePath()), fi.size(), fi.lastModified()});
        total += fi.size();
    }
    if (files.empty()) return false;
    // Directory order is arbitrary; sorting gives the same files the same entry order each time.
    std::sort(files.begin(), files.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.entry < b.entry; });

    ZipWriter zip(tmpPath);
    if (!zip.isOpen()) return false;
    qint64 done = 0;
    if (progress) progress(0, total);
    for (const SourceFile& f : files)
        if (!zip.add(f, done, total, progress)) return false;
    if (!zip.finish() || !syncFile(tmpPath)) return false;
    // rename() replaces the old archive in one step: at every moment the
    // target is either the old archive or the complete new one.
    if (!renamePath(tmpPath, target)) return false;
    // The temporary name no longer exists after the rename, so there is nothing left for tmp to
    // delete.
    tmp.setAutoRemove(false);
    syncDir(targetDir);
    return true;
}

// Suspicious names are refused, never repaired: "sub\a.txt" becomes "sub/a.txt", but "a/../b",
// "a//b", "/a" and "C:x" all give an empty string. Backslashes are converted first so that the
// later checks see them as separators.
QString safeEntryPath(const QString& name) {
    QString n = name;
    n.replace('\\', '/');
    if (n.isEmpty() || n.startsWith('/') || n.contains(QChar(0))) return {};
    if (n.size() >= 2 && n[1] == ':' && n[0].isLetter() && n[0].unicode() < 128) return {};
    // The slash is taken off before splitting, as it would otherwise produce an empty last part
    // and get every folder entry refused.
    const bool dir = n.endsWith('/');
    if (dir) n.chop(1);
    if (n.isEmpty()) return {};
    for (const QString& part : n.split('/'))
        if (part.isEmpty() || part == QStringLiteral(".") || part == QStringLiteral(".."))
            return {};
    return dir ? n + '/' : n;
}

ExtractStatus extractArchive(const QString& archive, const QString& dest, QStringList* files,
                             QStringList* dirs, const ArchiveProgress& progress,
                             const ArchiveLimits& limits, const EntryFilter& filter) {
    ZipReader zip(archive);
    unzFile uf = zip.handle();
    if (!uf) return ExtractStatus::CannotOpen;

    // The directory's count is checked before a single name is read.
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(uf, &global) != UNZ_OK) return ExtractStatus::CannotOpen;
    if (global.number_entry > ZPOS64_T(limits.maxEntries)) return ExtractStatus::TooManyEntries;

    // First pass: every name, type and size is checked before anything is
    // written.
    qint64 total = 0;
    QSet<QString> seen;
    int rc = unzGoToFirstFile(uf);
    int count = 0;
    while (rc == UNZ_OK) {
        // Counted again while walking, so the bound holds even if the archive's stated count is
        // too low.
        if (++count > limits.maxEntries) return ExtractStatus::TooManyEntries;
        EntryInfo e;
        if (const ExtractStatus s = readEntry(uf, e); s != ExtractStatus::Ok) return s;
        // One path twice would let the later entry silently win.
        const QString key =
            e.path.endsWith('/') ? e.path.chopped(1).toCaseFolded() : e.path.toCaseFolded();
        if (seen.contains(key)) return ExtractStatus::DuplicateEntry;
        seen.insert(key);
        if (filter && filter(e.path) == EntryUse::Refuse) return ExtractStatus::UnknownEntry;
        // Capped at 2^62 so that the value stays positive as a qint64 and adding it to a total
        // already within the bound cannot overflow.
        const qint64 size = qint64(std::min<ZPOS64_T>(e.info.uncompressed_size, ZPOS64_T(1) << 62));
        // With the default limits, 20 MiB packed into 100 KiB gives a ratio of 204 and is refused,
        // while a 10 MiB entry is not tested at all. The max() avoids dividing by a packed size of
        // 0.
        if (size > limits.minRatioCheckBytes &&
            size / std::max<qint64>(1, qint64(e.info.compressed_size)) > limits.maxRatio)
            return ExtractStatus::TooLarge;
        total += size;
        if (total > limits.maxTotalBytes) return ExtractStatus::TooLarge;
        rc = unzGoToNextFile(uf);
    }
    // Any other code means the walk broke off before the end of the directory.
    if (rc != UNZ_END_OF_LIST_OF_FILE) return ExtractStatus::Corrupt;
    const QStorageInfo disk(dest);
    if (disk.isValid() && total + limits.reserveBytes > disk.bytesAvailable())
        return ExtractStatus::TooLarge;

    const QDir out(dest);
    qint64 done = 0;
    if (progress) progress(0, total);
    // Second pass. Nothing was kept from the first except the total, so each header is read and
    // checked again.
    rc = unzGoToFirstFile(uf);
    while (rc == UNZ_OK) {
        EntryInfo e;
        if (const ExtractStatus s = readEntry(uf, e); s != ExtractStatus::Ok) return s;
        if (filter && filter(e.path) == EntryUse::Skip) {
            rc = unzGoToNextFile(uf);
            continue;
        }
        if (e.path.endsWith('/')) {
            const QString rel = e.path.chopped(1);
            if (!makeOwnerOnlyDir(out.filePath(rel))) return ExtractStatus::WriteFailed;
            if (dirs && !dirs->contains(rel)) dirs->append(rel);
        } else {
            const QString target = out.filePath(e.path);
            // An archive need not hold folder entries, and packFolder writes none, so the parent
            // folders are made from the file's path.
            if (!makeOwnerOnlyDir(QFileInfo(target).absolutePath()))
                return ExtractStatus::WriteFailed;
            if (const ExtractStatus s = extractEntry(uf, e, target, done, total, progress);
                s != ExtractStatus::Ok)
                return s;
            // Listed only once the file is complete and synced. A path already in the caller's
            // list is not added again.
            if (files && !files->contains(e.path)) files->append(e.path);
        }
        rc = unzGoToNextFile(uf);
    }
    return rc == UNZ_END_OF_LIST_OF_FILE ? ExtractStatus::Ok : ExtractStatus::Corrupt;
}

}  // namespace rs
