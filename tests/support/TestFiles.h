#pragma once

#include <QByteArray>
#include <QString>

namespace rs::test {

// Whole-file helpers for tests that compare data folders byte for byte.
QByteArray readAll(const QString& path);                      // empty when the file cannot be read
bool writeFile(const QString& path, const QByteArray& data);  // creates missing folders

}  // namespace rs::test
