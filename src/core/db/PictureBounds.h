#pragma once

#include <QtGlobal>

namespace rs {

class Database;

// What the pictures a data file holds may weigh: a machine's photo (stored
// at most 1600 pixels on its long side, as JPEG) and its thumbnail, how many
// a job keeps, and a signature's picture and strokes. The program never
// stores more; a restored archive holding more is refused.
constexpr qint64 kStoredPhotoMaxBytes = 4LL * 1024 * 1024;
constexpr qint64 kStoredThumbnailMaxBytes = 256LL * 1024;
constexpr int kPhotosPerJob = 20;
constexpr qint64 kStoredSignatureMaxBytes = 1LL * 1024 * 1024;
constexpr qint64 kStoredStrokesMaxChars = 1LL * 1024 * 1024;

// true when every photo and signature of the business database keeps within
// the bounds; false too when they cannot be read.
bool storedPicturesWithinBounds(Database& db);

}  // namespace rs
