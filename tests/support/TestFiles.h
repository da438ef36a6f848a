#pragma once

#include <QByteArray>
#include <QString>

namespace rs::test {

// Whole-file helpers for tests that compare data folders byte for byte.
QByteArray readAll(const QString& path);                      // empty when the file cannot be read
bool writeFile(const QString& path, const QByteArray& data);  // creates missing folders
// Copies the files of a folder (not its subfolders) into a new folder to,
// which must not exist yet, with the folder's permissions.
bool copyFolderFiles(const QString& from, const QString& to);

}  // namespace rs::test

namespace rs::test {

// Overwrites the bytes between the fractions from and to of a file's length
// with seeded random bytes: damage in the middle of a database, its header
// left intact.
bool scribble(const QString& path, double from, double to);

}  // namespace rs::test

namespace rs::test {

// Makes the calling thread obey file modes even when it runs as root (the
// tests' machines do): drops the capabilities that let root write and read
// past them, for good. Call it on the thread that then checks the modes.
// True when the modes now hold.
bool obeyFileModes();

}  // namespace rs::test
