#pragma once

#include <QString>

namespace rs {

// Data files and folders are readable by their owner only.
bool makeOwnerOnlyDir(const QString& path);
void setOwnerOnlyFile(const QString& path);

}  // namespace rs
