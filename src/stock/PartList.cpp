/*
 * Selects parts whose 数量 is strictly below 警戒线; equal amounts stay out.
 */
#include "stock/PartList.h"

namespace rs {

ListQuery PartListRequest::query() const {
    ListQuery q;
    q.table = QStringLiteral("\"配件管理\"");
    q.orderBy = QStringLiteral("\"编号\"");
    q.where = QStringLiteral("\"警戒线\" > \"数量\"");
    return q;
}

}  // namespace rs
