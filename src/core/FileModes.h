#pragma once

#include <QByteArray>
#include <QString>

namespace rs {

// Data files and folders are readable by their owner only.
bool makeOwnerOnlyDir(const QString& path);
void setOwnerOnlyFile(const QString& path);

// Makes every file and folder the process creates from now on owner-only,
// whatever umask the user started it with (journals and temporary files
// included, which no single call site sees).
void restrictNewFilesToOwner();

// Replaces path with data in one step (a temporary file beside it, flushed,
// then renamed over it), created owner-only whatever the umask, so a crash
// leaves either the old or the new contents and nobody else can read them.
bool writeOwnerOnlyFile(const QString& path, const QByteArray& data);

// Flushes a file, or a folder's entries, to the disk so that a rename that
// follows cannot leave an empty or missing file behind after a power cut.
bool syncFile(const QString& path);
bool syncDir(const QString& path);
// Every file and folder below path, and path itself.
bool syncTree(const QString& path);

// rename(2): one step on the same file system, replacing a file at to.
bool renamePath(const QString& from, const QString& to);

// Removes a file, or a folder with everything in it; a symbolic link is
// removed itself, never followed. True when nothing is left at path.
bool removeTree(const QString& path);

}  // namespace rs
