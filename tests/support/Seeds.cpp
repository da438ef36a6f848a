/*
 * Writes test rows into a business database by two routes. A single part goes through PartStore's
 * own add, while bulk parts and jobs are inserted with plain SQL. The sale line helper touches no
 * database and leaves storing the line to its caller.
 */
#include "Seeds.h"

#include "core/db/Database.h"
#include "stock/PartStore.h"

namespace rs::test {

bool addPart(Database& db, const PartRecord& part) {
    return PartStore(db).add(part) == PartStore::SaveResult::Saved;
}

SaleLine saleLineOf(qint64 part, double quantity, double unitPrice, double purchasePrice) {
    SaleLine l;
    l.partNumber = part;
    l.name = QStringLiteral("件%1").arg(part);
    l.model = QStringLiteral("M");
    l.quantity = quantity;
    l.unitPrice = unitPrice;
    l.total = quantity * unitPrice;
    l.purchasePrice = purchasePrice;
    return l;
}

bool addParts(Database& db, int count, const std::function<PartRecord(qint64)>& make) {
    // One transaction spans the whole loop, and commit is reached after the last insert has
    // succeeded, so a refused row ends in false without a commit.
    Transaction tx(db, "test parts");
    if (!tx.active()) return false;
    for (qint64 n = 1; n <= count; ++n) {
        const PartRecord p = make(n);
        if (!db.exec(QStringLiteral("INSERT INTO \"配件管理\" (\"配件编号\", \"名称\", \"型号\", "
                                    "\"警戒线\", \"数量\", \"进货价\", \"销售价\", \"进货商\") "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {p.number, p.name, p.model, p.warningLine, p.quantity, p.purchasePrice,
                      p.salePrice, p.supplier}))
            return false;
    }
    return tx.commit();
}

bool addJob(Database& db, const JobSeed& job) {
    // Binds an empty text as NULL, so JobSeed(15) stores NULL for technician and fault. The
    // customer is bound as given, even when empty.
    auto stored = [](const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); };
    return db.exec(
        QStringLiteral("INSERT INTO \"维修业务\" (\"业务编号\", \"维修状态\", "
                       "\"客户名称\", \"维修人员\", \"报修故障\") VALUES (?, ?, ?, ?, ?)"),
        {job.number_, job.status_, job.customer_, stored(job.technician_), stored(job.fault_)});
}

}  // namespace rs::test
