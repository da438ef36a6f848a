/*
 * Runs a few queries in turn, each looking for one row that breaks a size or count limit, and
 * stops at the first found, logging which limit it was. A query that fails also gives false, but
 * without that log line.
 */
#include "core/db/PictureBounds.h"

#include <QSqlQuery>

#include "core/db/Database.h"
#include "core/db/Log.h"

namespace rs {

bool storedPicturesWithinBounds(Database& db) {
    struct Check {
        const char* what;
        QString sql;
        QVariantList binds;
    };
    // The limits themselves are allowed: 20 photos of a job pass, 21 do not. A null picture has a
    // null length, which meets no condition and so passes.
    const Check checks[] = {
        {"a photo or thumbnail too large",
         QStringLiteral("SELECT 1 FROM \"维修照片\" WHERE length(\"照片\") > ? OR "
                        "length(\"缩略图\") > ? LIMIT 1"),
         {kStoredPhotoMaxBytes, kStoredThumbnailMaxBytes}},
        {"too many photos of a job",
         QStringLiteral("SELECT 1 FROM \"维修照片\" GROUP BY \"业务编号\" HAVING count(*) > ? "
                        "LIMIT 1"),
         {kPhotosPerJob}},
        {"a signature too large",
         QStringLiteral("SELECT 1 FROM \"维修签名\" WHERE length(\"图片\") > ? OR "
                        "length(\"笔迹\") > ? LIMIT 1"),
         {kStoredSignatureMaxBytes, kStoredStrokesMaxChars}},
    };
    for (const Check& c : checks) {
        QSqlQuery q = db.query(c.sql, c.binds);
        if (!q.isActive()) return false;
        if (q.next()) {
            qCWarning(lcData).noquote() << "pictures out of bounds:" << c.what;
            return false;
        }
    }
    return true;
}

}  // namespace rs
