#include "core/ServerMove.h"

#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/AccountStore.h"
#include "core/DataFiles.h"
#include "core/DataFolder.h"
#include "core/db/Database.h"
#include "core/db/DatabaseCheck.h"
#include "core/db/Log.h"
#include "core/db/Schema.h"

namespace rs {

namespace {

// Bound values per insert statement: a few hundred rows of a wide table go
// in one round trip.
constexpr int kValuesPerStatement = 2000;

struct TargetColumn {
    QString name;
    QString type;  // the server's name: bigint, double precision, text
};

// SQLite's own tables and the trigram indexes (FTS5 tables and their
// shadow tables), which the server replaces by indexes of their tables.
bool derivedFileTable(const QString& name) {
    return name.startsWith(QLatin1String("sqlite_")) || isFileSearchTable(name);
}

QStringList fileTables(Database& src, bool* ok) {
    QStringList out;
    QSqlQuery q = src.query(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    *ok = q.isActive();
    while (q.next())
        if (!derivedFileTable(q.value(0).toString())) out << q.value(0).toString();
    return out;
}

QStringList fileColumns(Database& src, const QString& table) {
    QStringList out;
    QSqlQuery q = src.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    while (q.next()) out << q.value(0).toString();
    return out;
}

// The columns a copy writes: all but those the server computes itself.
QVector<TargetColumn> writableColumns(Database& dst, const QString& table) {
    QVector<TargetColumn> out;
    QSqlQuery q = dst.query(QStringLiteral("SELECT column_name, data_type FROM "
                                           "information_schema.columns WHERE table_schema = "
                                           "current_schema() AND table_name = ? AND "
                                           "is_generated = 'NEVER' ORDER BY ordinal_position"),
                            {table});
    while (q.next()) out.push_back({q.value(0).toString(), q.value(1).toString()});
    return out;
}

// A value as the server's column takes it, or nothing when the column
// cannot hold it unchanged. SQLite keeps a fraction or a text that does not
// read as a number even in an INTEGER column; the server would round the
// fraction and refuse the text. Either fails the move rather than change a
// value.
std::optional<QVariant> forColumn(const QVariant& v, const TargetColumn& col) {
    if (v.isNull()) return QVariant();
    if (col.type == QLatin1String("bigint")) {
        if (v.typeId() == QMetaType::Double) {
            const double d = v.toDouble();
            if (!(std::abs(d) < 9e18) || d != double(qint64(d))) return std::nullopt;
            return QVariant(qint64(d));
        }
        if (v.typeId() == QMetaType::QString) {
            bool ok = false;
            const qint64 n = v.toString().toLongLong(&ok);
            return ok ? std::optional<QVariant>(QVariant(n)) : std::nullopt;
        }
    }
    return v;
}

// The highest key SQLite's AUTOINCREMENT handed out per table of a file:
// rows deleted since keep their keys from being handed out again.
QHash<QString, qint64> handedOutKeys(Database& src) {
    QHash<QString, qint64> out;
    const auto exists = src.scalar(QStringLiteral(
        "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'"));
    if (!exists || exists->toInt() == 0) return out;
    QSqlQuery q = src.query(QStringLiteral("SELECT name, seq FROM sqlite_sequence"));
    while (q.next()) out.insert(q.value(0).toString(), q.value(1).toLongLong());
    return out;
}

class Mover {
  public:
    Mover(Database& dst, MoveResult& result) : dst_(dst), r_(result) {}

    bool fail(const QString& why) {
        r_.error = why;
        return false;
    }

    bool copyFile(Database& src, const QString& file) {
        bool ok = false;
        const QStringList tables = fileTables(src, &ok);
        if (!ok) return fail(QStringLiteral("%1: 表目录无法读取").arg(file));
        const QHash<QString, qint64> keys = handedOutKeys(src);
        for (const QString& table : tables)
            if (!copyTable(src, file, table, keys.value(table, 0))) return false;
        return true;
    }

    // Moves each identity counter past the copied keys and the handed-out
    // ones, so that the next row never takes a key of a copied or deleted
    // one.
    bool moveCounters() {
        QSqlQuery q = dst_.query(
            QStringLiteral("SELECT table_name, column_name FROM information_schema.columns "
                           "WHERE table_schema = current_schema() AND is_identity = 'YES'"));
        if (!q.isActive()) return fail(QStringLiteral("标识列无法读取"));
        QVector<QPair<QString, QString>> identities;
        while (q.next()) identities.push_back({q.value(0).toString(), q.value(1).toString()});
        for (const auto& [table, column] : identities) {
            const auto top = dst_.scalar(QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2")
                                             .arg(ident(column), ident(table)));
            if (!top) return fail(QStringLiteral("%1: 最大键无法读取").arg(table));
            const qint64 floor = std::max(top->toLongLong(), handedOut_.value(table, 0));
            const QString sql =
                floor > 0 ? QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), ?, true)")
                          : QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), 1, false)");
            QVariantList binds{ident(table), column};
            if (floor > 0) binds << floor;
            if (!dst_.scalar(sql, binds))
                return fail(QStringLiteral("%1: 计数器无法设置").arg(table));
        }
        return true;
    }

    bool setTriggers(bool enabled) {
        QSqlQuery q = dst_.query(
            QStringLiteral("SELECT DISTINCT event_object_table FROM information_schema.triggers "
                           "WHERE trigger_schema = current_schema()"));
        if (!q.isActive()) return fail(QStringLiteral("触发器无法读取"));
        QStringList tables;
        while (q.next()) tables << q.value(0).toString();
        for (const QString& t : tables)
            if (!dst_.exec(QStringLiteral("ALTER TABLE %1 %2 TRIGGER USER")
                               .arg(ident(t), enabled ? QStringLiteral("ENABLE")
                                                      : QStringLiteral("DISABLE"))))
                return fail(QStringLiteral("%1: 触发器无法切换").arg(t));
        return true;
    }

    // A mark below a stored number would hand that number out again.
    bool raiseNumberMarks() {
        const std::pair<const char16_t*, const char16_t*> numbered[] = {{u"维修业务", u"业务编号"},
                                                                        {u"配件管理", u"配件编号"},
                                                                        {u"客户管理", u"客户编号"},
                                                                        {u"员工管理", u"员工编号"}};
        for (const auto& [table, key] : numbered) {
            const QString t = QString::fromUtf16(table), k = QString::fromUtf16(key);
            if (!dst_.exec(
                    QStringLiteral(
                        "INSERT INTO %1 (\"表名\", \"最大编号\") SELECT ?, max(%2) FROM %3 "
                        "HAVING max(%2) IS NOT NULL ON CONFLICT (\"表名\") DO UPDATE SET "
                        "\"最大编号\" = greatest(%1.\"最大编号\", excluded.\"最大编号\")")
                        .arg(ident(QString::fromUtf16(kNumberMarkTable)), ident(k), ident(t)),
                    {t}))
                return fail(QStringLiteral("%1: 编号水位无法更新").arg(t));
        }
        return true;
    }

  private:
    bool copyTable(Database& src, const QString& file, const QString& table, qint64 handedOut) {
        const QVector<TargetColumn> target = writableColumns(dst_, table);
        if (target.isEmpty())
            return fail(QStringLiteral("%1: 表 %2 在服务器上不存在").arg(file, table));
        const QStringList source = fileColumns(src, table);
        QStringList select, insert;
        for (const TargetColumn& c : target) {
            if (source.contains(c.name))
                select << ident(c.name);
            else if (c.name == QLatin1String("rowid"))
                select << QStringLiteral("rowid");  // SQLite's own row number
            else
                return fail(QStringLiteral("%1: 表 %2 缺少列 %3").arg(file, table, c.name));
            insert << ident(c.name);
        }
        for (const QString& s : source)
            if (std::none_of(target.cbegin(), target.cend(),
                             [&](const TargetColumn& c) { return c.name == s; }))
                return fail(QStringLiteral("%1: 列 %2.%3 在服务器上不存在").arg(file, table, s));

        TableCount count{file, table, 0, 0};
        const auto n = src.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(ident(table)));
        if (!n) return fail(QStringLiteral("%1: 表 %2 无法读取").arg(file, table));
        count.source = n->toLongLong();

        QSqlQuery rows = src.query(
            QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(select.join(','), ident(table)));
        if (!rows.isActive()) return fail(QStringLiteral("%1: 表 %2 无法读取").arg(file, table));
        const int width = int(target.size());
        const int perStatement = std::max(1, kValuesPerStatement / width);
        const QString marks = '(' + QStringList(width, QStringLiteral("?")).join(',') + ')';
        const QString head =
            QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(ident(table), insert.join(','));
        QVariantList binds;
        int inBatch = 0;
        auto flush = [&]() {
            if (inBatch == 0) return true;
            const QString sql = head + QStringList(inBatch, marks).join(',');
            int written = 0;
            if (!dst_.exec(sql, binds, &written)) return false;
            count.copied += written;
            binds.clear();
            inBatch = 0;
            return true;
        };
        while (rows.next()) {
            for (int i = 0; i < width; ++i) {
                const auto value = forColumn(rows.value(i), target[i]);
                if (!value)
                    return fail(QStringLiteral("%1: 表 %2 第 %3 行的列 %4 不是整数")
                                    .arg(file, table)
                                    .arg(count.copied + inBatch + 1)
                                    .arg(target[i].name));
                binds << *value;
            }
            if (++inBatch == perStatement && !flush())
                return fail(QStringLiteral("%1: 表 %2 的行无法写入服务器（%3）")
                                .arg(file, table, dst_.lastError()));
        }
        if (!flush())
            return fail(QStringLiteral("%1: 表 %2 的行无法写入服务器（%3）")
                            .arg(file, table, dst_.lastError()));
        // What the server now holds, not what the inserts said.
        const auto held = dst_.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(ident(table)));
        count.copied = held ? held->toLongLong() : -1;
        r_.tables.push_back(count);
        if (handedOut > 0) handedOut_.insert(table, handedOut);
        if (count.copied != count.source)
            return fail(QStringLiteral("%1: 表 %2 源 %3 行，复制 %4 行")
                            .arg(file, table)
                            .arg(count.source)
                            .arg(count.copied));
        return true;
    }

    Database& dst_;
    MoveResult& r_;
    QHash<QString, qint64> handedOut_;
};

// Snapshots a file of the data folder into dir and opens the snapshot,
// checked (and upgraded when of an older schema).
bool openSnapshot(const QString& dataDir, DataFile kind, const QString& dir, Database& db) {
    const QString name = dataFileName(kind);
    Database live;
    if (!live.open(dataDir + '/' + name) || !snapshotDatabase(live, dir + '/' + name)) return false;
    live.close();
    return db.open(dir + '/' + name) && checkDataFile(db, kind, true, PageCheck::Quick);
}

}  // namespace

MoveResult moveDataFolder(const QString& dataDir, Database& target) {
    MoveResult r;
    if (!target.isOpen() || target.backend() != Backend::Postgres) {
        r.error = QStringLiteral("目标不是PostgreSQL数据库");
        return r;
    }
    // Beside the data folder, where the next start removes it should this
    // process be killed (never a copy of the shop's data left in /tmp).
    QTemporaryDir work(QFileInfo(dataDir).absolutePath() + '/' + kBackupWorkPrefix +
                       QStringLiteral("XXXXXX"));
    if (!work.isValid()) {
        r.error = QStringLiteral("无法创建临时文件夹");
        return r;
    }
    Database files[3];
    const DataFile kinds[3] = {DataFile::Business, DataFile::Accounts, DataFile::Schemes};
    for (int i = 0; i < 3; ++i)
        if (!openSnapshot(dataDir, kinds[i], work.path(), files[i])) {
            r.error =
                QStringLiteral("%1 无法读取或不是本程序的数据文件").arg(dataFileName(kinds[i]));
            return r;
        }

    // Never mixes a shop into a database that holds data already.
    const auto stores =
        target.scalar(QStringLiteral("SELECT to_regclass(?) IS NULL AND to_regclass(?) IS NULL"),
                      {QStringLiteral("\"账户\""), QStringLiteral("\"权限方案\"")});
    if (schemaVersion(target) != 0 || !stores || !stores->toBool()) {
        r.error = QStringLiteral("目标数据库不是空的");
        return r;
    }
    if (!ensureSchema(target)) {
        r.error = QStringLiteral("无法在服务器上创建数据表（%1）").arg(target.lastError());
        return r;
    }

    Mover mover(target, r);
    {
        Transaction tx(target, "data move");
        // Triggers are off while rows are copied: the marks and the last
        // changes are copied as the file kept them, not stamped anew.
        const bool copied =
            tx.active() && createServerStoreTables(target) && mover.setTriggers(false) &&
            mover.copyFile(files[0], kBusinessFileName) &&
            mover.copyFile(files[1], kAccountsFileName) &&
            mover.copyFile(files[2], kSchemesFileName) && mover.raiseNumberMarks() &&
            mover.moveCounters() && mover.setTriggers(true);
        if (!copied) {
            if (r.error.isEmpty())
                r.error = QStringLiteral("复制失败（%1）").arg(target.lastError());
            qCWarning(lcData).noquote() << "move into" << target.path() << "failed:" << r.error;
            return r;
        }
        if (!tx.commit()) {
            r.error = QStringLiteral("提交失败（%1）").arg(target.lastError());
            return r;
        }
    }
    // The planner's statistics of the copied tables, and their visibility
    // maps: until a vacuum has marked the freshly written pages all-visible,
    // an index-only scan (a page of a long list, a count) visits the table
    // for every entry. Table by table: a database-wide VACUUM would warn
    // about every shared catalog the role does not own.
    for (const TableCount& t : r.tables)
        if (t.file == kBusinessFileName)
            target.exec(QStringLiteral("VACUUM (ANALYZE) %1").arg(ident(t.table)));
    qCInfo(lcData).noquote() << "data folder moved into" << target.path();
    r.ok = true;
    return r;
}

}  // namespace rs
