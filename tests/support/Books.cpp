/*
 * Reads the workspace's database into one snapshot: two sums and a row count over the ledger
 * table, then a map entry for each part number found.
 */
#include "Books.h"

#include <QSqlQuery>

#include "TestWorkspace.h"
#include "core/db/Database.h"

namespace rs::test {

Books books(TestWorkspace& tw) {
    Books b;
    // coalesce turns the NULL that sum gives over no rows into 0.
    b.income =
        tw.scalar(QStringLiteral(
                      "SELECT coalesce(sum(\"金额\"), 0) FROM \"日常收支\" WHERE \"类型\" = 0"))
            .toDouble();
    b.expense =
        tw.scalar(QStringLiteral(
                      "SELECT coalesce(sum(\"金额\"), 0) FROM \"日常收支\" WHERE \"类型\" = 1"))
            .toDouble();
    b.rows = tw.scalar(QStringLiteral("SELECT count(*) FROM \"日常收支\"")).toLongLong();
    QSqlQuery q = tw.db().query(QStringLiteral("SELECT \"配件编号\", \"数量\" FROM \"配件管理\""));
    while (q.next()) b.stock.insert(q.value(0).toLongLong(), q.value(1).toDouble());
    return b;
}

}  // namespace rs::test
