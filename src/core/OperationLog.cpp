/*
 * Writes operations as numbered rows in which each hash also covers the hash of the row before, so
 * that the rows form a chain, and reads them back to check, list, explain and restore from them.
 * recordOperation appends a row and moves the head row on in one transaction, and
 * checkOperationChain replays the rows and compares the end with that head. A row's content is a
 * JSON object of field to [before, after]: operationContent writes it, and changesText,
 * recordedRows and recordedAfter depend on that shape. Paging, counting and listing share the
 * conditions recordQuery builds, whose texts and bound values must stay in step.
 */
#include "core/OperationLog.h"

#include <sodium.h>

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "core/AppContext.h"
#include "core/db/Database.h"
#include "core/db/Numbers.h"
#include "core/db/TextForms.h"

namespace rs {

namespace {

// Decides which values become JSON numbers in jsonOf and go back as numbers in insertRecordedRows.
// A text of digits such as "12" is not among them and stays text both ways; so does a bool, which
// is kept as its text.
bool isNumberType(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            return true;
        default:
            return false;
    }
}

// The form in which values are both stored and compared. Every number becomes a double, so an
// integer 5 and a 5.0 count as equal, while null and an empty text stay different.
QJsonValue jsonOf(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return QJsonValue::Null;
    if (isNumberType(v)) return QJsonValue(v.toDouble());
    // Lists and maps must be caught before the last line: toString() of either gives an empty
    // text, and the rows of a deletion would be lost.
    if (v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QVariantMap)
        return QJsonValue::fromVariant(v);
    return QJsonValue(v.toString());
}

}  // namespace

// Reads whole rows as maps from column name to value. Table and condition go into the SQL as they
// are, so only binds may carry values from outside, and where must not be empty.
Result<QVariantList> rowsOf(Database& db, const QString& table, const QString& where,
                            const QVariantList& binds) {
    QSqlQuery q =
        db.query(QStringLiteral("SELECT * FROM \"%1\" WHERE %2").arg(table, where), binds);
    if (!q.isActive()) return db.lastFailure();
    QVariantList rows;
    while (q.next()) {
        const QSqlRecord record = q.record();
        QVariantMap row;
        // The server's generated row id is none of the row's own values.
        for (int i = 0; i < record.count(); ++i)
            if (record.fieldName(i) != QLatin1String("rowid"))
                // A NULL stays null: the driver's typed empty value would be
                // kept as "" and put back as text.
                row.insert(record.fieldName(i), q.isNull(i) ? QVariant() : record.value(i));
        rows << row;
    }
    // next() returns false at the end and on an error alike. Without this test a read that broke
    // off halfway would pass for the complete set of rows, and a deletion would record too few.
    if (q.lastError().isValid()) return fail(q.lastError().text());
    return rows;
}

// Deletes the rows whose key equals number and keeps their full contents in the operation record,
// all in one transaction. The rows are stored as the before value under the table's name, which is
// where recordedRows looks for them. Returns the number of rows removed; with no matching row it
// returns 0 and records nothing.
Result<int> deleteRecorded(Database& db, const QString& window, const QString& table,
                           const QString& key, qint64 number, const QString& object) {
    Transaction tx(db, "recorded deletion");
    if (!tx.active()) return db.lastFailure();
    const QString where = QStringLiteral("\"%1\" = ?").arg(key);
    const Result<QVariantList> rows = rowsOf(db, table, where, {number});
    if (!rows) return rows.failure();
    if (rows->isEmpty()) return 0;
    int removed = 0;
    // The chain of || stops at the first failure, so nothing is deleted unless its record was
    // written, and the commit is reached only when both went through.
    if (!recordOperation(db, {window, QStringLiteral("删除"), object, {{table, *rows, {}}}}) ||
        !deleteRows(db, table, where, {number}, &removed) || !tx.commit())
        return db.lastFailure();
    return removed;
}

// Builds the JSON that is stored and hashed, for example {"a":[5,6]} for a field a that went from
// 5 to 6. Fields equal in their JSON form are left out, so the result is {} when nothing changed.
// A field named twice keeps its last differing pair.
QString operationContent(const QVector<FieldChange>& changes) {
    QJsonObject o;
    for (const FieldChange& c : changes) {
        const QJsonValue before = jsonOf(c.before);
        const QJsonValue after = jsonOf(c.after);
        if (before == after) continue;
        o.insert(c.field, QJsonArray{before, after});
    }
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// A BLAKE2b hash of 32 bytes, given as 64 hex digits, over all fields but the hash itself. The
// separator keeps "ab" followed by "c" apart from "a" followed by "bc". The fields, their order
// and their text forms are part of the stored format: after a change to any of them
// checkOperationChain would report existing rows as broken.
QString operationHash(const OperationRecord& r) {
    static const bool ready = sodium_init() >= 0;
    (void)ready;
    const QByteArray in = QStringList{QString::number(r.number),
                                      r.time,
                                      r.account,
                                      r.window,
                                      r.action,
                                      r.object,
                                      r.content,
                                      r.previousHash}
                              .join(QChar(0x1f))
                              .toUtf8();
    unsigned char out[32];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(in.constData()),
                       quint64(in.size()), nullptr, 0);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(out), sizeof out).toHex());
}

// Appends one record and moves the head to it; false when any step fails, before the commit. With
// the head at 7, the new row gets number 8 and the hash of row 7 as its previous hash, and the
// head ends at 8 with the hash of row 8. An invalid time means the database's clock.
bool recordOperation(Database& db, const Operation& operation, const QDateTime& at) {
    Transaction tx(db, "operation record");
    if (!tx.active()) return false;
    // Advancing the head first takes its row lock on a server: a second
    // counter's record waits for this transaction and follows it.
    // The first record makes the head row (a second counter's first record
    // waits on its key, then finds it).
    if (!db.exec(
            QStringLiteral("INSERT INTO \"操作记录链\" (\"键\", \"序号\", \"哈希\") VALUES (1, 0, "
                           "'') ON CONFLICT (\"键\") DO NOTHING")) ||
        !db.exec(QStringLiteral("UPDATE \"操作记录链\" SET \"序号\" = \"序号\" + 1")))
        return false;
    // Read between the two updates on purpose: the number is already the new record's, the hash
    // still that of the record before it.
    QSqlQuery head = db.query(QStringLiteral("SELECT \"序号\", \"哈希\" FROM \"操作记录链\""));
    if (!head.isActive() || !head.next()) return false;
    OperationRecord r;
    r.number = head.value(0).toLongLong();
    r.previousHash = head.value(1).toString();
    // Stored as texts, empty ones too (never as no value).
    const auto text = [](const QString& t) { return t.isNull() ? QStringLiteral("") : t; };
    r.time = toDbDateTime(at.isValid() ? at : db.clockNow());
    r.account = text(db.account());
    r.window = text(operation.window);
    r.action = text(operation.action);
    r.object = text(operation.object);
    r.content = operationContent(operation.changes);
    // Comes last because it covers every field above. The check hashes the texts as read back from
    // the table, so what is hashed here must be exactly what is stored.
    r.hash = operationHash(r);
    if (!db.exec(
            QStringLiteral("INSERT INTO \"操作记录\" (\"序号\", \"时间\", \"账号\", \"窗口\", "
                           "\"操作\", \"对象\", \"内容\", \"前哈希\", \"哈希\") VALUES (?, ?, ?, "
                           "?, ?, ?, ?, ?, ?)"),
            {r.number, r.time, r.account, r.window, r.action, r.object, r.content, r.previousHash,
             r.hash}) ||
        !db.exec(QStringLiteral("UPDATE \"操作记录链\" SET \"哈希\" = ?"), {r.hash}))
        return false;
    return tx.commit();
}

// Walks all records from number 1 and stops at the first that does not fit. brokenAfter is the
// number of the last good record and stays unset for a whole chain; a failed read is returned as a
// failure, never as a broken chain. With rows 1, 2 and 4, the row 4 meets an expected 3 and
// brokenAfter becomes 2.
Result<ChainCheck> checkOperationChain(Database& db) {
    ChainCheck check;
    QSqlQuery head = db.query(QStringLiteral("SELECT \"序号\", \"哈希\" FROM \"操作记录链\""));
    if (!head.isActive()) return db.lastFailure();
    qint64 headNumber = 0;
    // A missing head row counts as number 0 with an empty hash, which agrees with an empty table
    // and with nothing else.
    if (head.next()) {
        headNumber = head.value(0).toLongLong();
        check.head = head.value(1).toString();
    }
    QSqlQuery q = db.query(QStringLiteral(
        "SELECT \"序号\", \"时间\", \"账号\", \"窗口\", \"操作\", \"对象\", \"内容\", "
        "\"前哈希\", \"哈希\" FROM \"操作记录\" ORDER BY \"序号\""));
    if (!q.isActive()) return db.lastFailure();
    // Starts out null, which compares equal to the empty previous hash stored in the first record.
    QString previous;
    while (q.next()) {
        OperationRecord r;
        r.number = q.value(0).toLongLong();
        r.time = q.value(1).toString();
        r.account = q.value(2).toString();
        r.window = q.value(3).toString();
        r.action = q.value(4).toString();
        r.object = q.value(5).toString();
        r.content = q.value(6).toString();
        r.previousHash = q.value(7).toString();
        r.hash = q.value(8).toString();
        // A gap (a record removed), a link to anything but the record before
        // it, or content that is not what its hash says.
        if (r.number != check.records + 1 || r.previousHash != previous ||
            operationHash(r) != r.hash) {
            check.brokenAfter = check.records;
            return check;
        }
        previous = r.hash;
        ++check.records;
    }
    if (q.lastError().isValid()) return fail(q.lastError().text());
    // The head names the last record written: records removed from the end,
    // or added after it, show against it.
    if (headNumber != check.records || check.head != previous)
        check.brokenAfter = std::min(headNumber, check.records);
    return check;
}

// Reads the head as it is stored, without checking the chain behind it. Before the first record
// there is no head row and the result keeps its default values.
Result<ChainHead> chainHead(Database& db) {
    ChainHead head;
    QSqlQuery q = db.query(QStringLiteral("SELECT \"序号\", \"哈希\" FROM \"操作记录链\""));
    if (!q.isActive()) return db.lastFailure();
    if (q.next()) {
        head.records = q.value(0).toLongLong();
        head.hash = q.value(1).toString();
    }
    return head;
}

// The short form of a head for a log line, with the first 16 digits of the hash. notedChainHeads
// finds it again by its pattern, so the wording and the length must change in both places
// together. A head without a hash gives a note that the pattern does not match.
QString chainHeadNote(const ChainHead& head) {
    return QStringLiteral("操作记录第%1条 %2").arg(head.records).arg(head.hash.left(16));
}

// Collects the heads that chainHeadNote left in a log, at most one a line, in the order of the
// lines. The stop at the newest restore works only if the text has its newest line first.
QVector<ChainHead> notedChainHeads(const QString& logText) {
    static const QRegularExpression noted(QStringLiteral("操作记录第(\\d+)条 ([0-9a-f]{16})"));
    QVector<ChainHead> heads;
    // Newest first, back to the newest restore: what was noted before it
    // belongs to the data the restore replaced.
    for (const QString& line : logText.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = noted.match(line);
        if (m.hasMatch()) heads.push_back({m.captured(1).toLongLong(), m.captured(2)});
        // Tested after the match, so a head noted on the restore's own line is still taken.
        if (line.contains(QStringLiteral("恢复成功"))) break;
    }
    return heads;
}

// Looks up each noted head and returns the first whose record is missing or has another hash. The
// outer result fails when a read fails; an empty optional inside means that all were found. Only
// the beginning of the stored hash is compared, because a note holds 16 of its 64 digits.
Result<std::optional<ChainHead>> firstHeadLost(Database& db, const QVector<ChainHead>& heads) {
    for (const ChainHead& h : heads) {
        if (h.records == 0) continue;
        const auto stored = db.scalar(
            QStringLiteral("SELECT \"哈希\" FROM \"操作记录\" WHERE \"序号\" = ?"), {h.records});
        // An empty scalar can mean a failed query or no such record; the error text tells them
        // apart. Without this test a failed read would be reported as a lost record.
        if (!stored && !db.lastError().isEmpty()) return db.lastFailure();
        if (!stored || !stored->toString().startsWith(h.hash)) return std::optional<ChainHead>(h);
    }
    return std::optional<ChainHead>();
}

QString brokenChainText(qint64 afterRecord) {
    return QStringLiteral("操作记录第%1条之后的记录被改动过！").arg(afterRecord);
}

// Checks the chain itself first, then the heads noted in the log. The second step is needed
// because records rewritten together with all later hashes and the head would still form a whole
// chain, but no longer match what was noted earlier. A log that cannot be opened gives no heads,
// and the closing text then counts 0 of them.
QString checkOperationRecord(Database& db, const QString& logPath) {
    const Result<ChainCheck> chain = checkOperationChain(db);
    if (!chain) return kReadFailedText;
    if (chain->brokenAfter) return brokenChainText(*chain->brokenAfter);
    QFile log(logPath);
    const QVector<ChainHead> heads = log.open(QIODevice::ReadOnly)
                                         ? notedChainHeads(QString::fromUtf8(log.readAll()))
                                         : QVector<ChainHead>();
    const Result<std::optional<ChainHead>> lost = firstHeadLost(db, heads);
    if (!lost) return kReadFailedText;
    if (*lost)
        return QStringLiteral("操作记录第%1条与备份日志记下的不符，记录被改写过！")
            .arg((*lost)->records);
    return QStringLiteral("操作记录完好：共%1条，与备份日志记下的%2个链头相符。")
        .arg(chain->records)
        .arg(heads.size());
}

namespace {

// recordOf reads these columns by position, so their order must match its fields. The separator of
// comma and blank is what recordColumnsOf splits on.
const QString kRecordColumns = QStringLiteral(
    "\"序号\", \"时间\", \"账号\", \"窗口\", \"操作\", \"对象\", \"内容\", \"前哈希\", \"哈希\"");

OperationRecord recordOf(const QSqlQuery& q) {
    return {q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
            q.value(3).toString(),   q.value(4).toString(), q.value(5).toString(),
            q.value(6).toString(),   q.value(7).toString(), q.value(8).toString()};
}

// The readable form of one side of a change. For the rows of a deletion it starts a new line for
// each row and leaves out null cells: a row with a="x", b null and c="y" shows as a=x，c=y,
// indented.
QString valueText(const QJsonValue& v) {
    if (v.isNull() || v.isUndefined()) return QStringLiteral("（无）");
    if (v.isDouble()) return numberText(v.toDouble());
    if (v.isString()) return v.toString();
    // Rows of a deletion: each row on its own line.
    QStringList rows;
    const QJsonArray list = v.isArray() ? v.toArray() : QJsonArray{v};
    for (const QJsonValue& row : list) {
        if (!row.isObject()) {
            rows << valueText(row);
            continue;
        }
        QStringList cells;
        const QJsonObject o = row.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!it.value().isNull()) cells << it.key() + QLatin1Char('=') + valueText(it.value());
        rows << QStringLiteral("  ") + cells.join(QStringLiteral("，"));
    }
    return rows.isEmpty() ? QStringLiteral("（无）")
                          : QStringLiteral("\n") + rows.join(QLatin1Char('\n'));
}

}  // namespace

namespace {

// What the window's filter makes of the record: the tables read, the
// conditions, and the key the list is ordered by (newest first).
struct RecordQuery {
    QString from = QStringLiteral("\"操作记录\" r");
    // Each condition's ? takes the next entry of binds, so both lists must grow in the same order.
    // The first two are the period's start and end, and operationPage replaces the second by its
    // index.
    QStringList where;
    QVariantList binds;
    QString key = QStringLiteral("r.\"序号\"");
    // The list's order, newest first: by time along the time index (which
    // answers the period), or for a text by trigrams by number along the
    // trigram index.
    bool byTime = true;
    // The number settles the order of records with the same time. Without it a page could end
    // among them at no definite place, and the next page would repeat or miss some.
    QString order() const {
        return byTime ? QStringLiteral("r.\"时间\" DESC, r.\"序号\" DESC")
                      : key + QStringLiteral(" DESC");
    }
};

// "yw-15" is typed for YW-15: the shown numbers' letters are capitals.
QString objectTyped(const QString& text) {
    // Only two letters followed by a hyphen are raised to capitals; "abc-1" or a plain name is
    // searched for as typed.
    static const QRegularExpression shown(QStringLiteral("^[A-Za-z]{2}-"));
    return shown.match(text).hasMatch() ? text.left(2).toUpper() + text.mid(2) : text;
}

}  // namespace

// Copies records the search index does not hold yet, at most batch at a time. True only when the
// index has caught up; false means a failure or more left to do. With 100 indexed, 1000 written
// and a batch of 500, the first call adds 101 to 600 and returns false, the next adds the rest and
// returns true.
bool indexNewRecords(Database& db, qint64 batch) {
    if (db.backend() == Backend::Postgres) return true;  // its GIN index is the table's own
    Transaction tx(db, "record search index");
    if (!tx.active()) return false;
    // The FTS5 index keeps one docsize row for each indexed row under the same id, so the highest
    // id is the last record indexed.
    const auto indexed =
        db.scalar(QStringLiteral("SELECT coalesce(max(id), 0) FROM \"操作记录检索_docsize\""));
    const auto newest =
        db.scalar(QStringLiteral("SELECT coalesce(max(\"序号\"), 0) FROM \"操作记录\""));
    if (!indexed || !newest) return false;
    const qint64 upTo = std::min(newest->toLongLong(), indexed->toLongLong() + batch);
    if (upTo > indexed->toLongLong() &&
        !db.exec(QStringLiteral("INSERT INTO \"操作记录检索\" (rowid, \"内容\") SELECT \"序号\", "
                                "\"内容\" FROM \"操作记录\" WHERE \"序号\" > ? AND \"序号\" <= ?"),
                 {*indexed, upTo}))
        return false;
    // The commit is tried first, so a batch that does not reach the newest record is still kept
    // and the next call goes on from there.
    return tx.commit() && upTo == newest->toLongLong();
}

namespace {

// Turns the window's filter into tables, conditions and bound values. Empty filter fields add no
// condition; the period always applies.
RecordQuery recordQuery(Database& db, const OperationFilter& f) {
    RecordQuery q;
    q.where << QStringLiteral("r.\"时间\" >= ?") << QStringLiteral("r.\"时间\" < ?");
    // The end is the day after f.to, excluded, so that the whole last day counts: a period to
    // March 31 takes everything before April 1.
    q.binds << toDbDate(f.from) << toDbDate(f.to.addDays(1));
    if (!f.account.isEmpty()) {
        q.where << QStringLiteral("r.\"账号\" = ?");
        q.binds << f.account;
    }
    if (!f.action.isEmpty()) {
        q.where << QStringLiteral("r.\"操作\" = ?");
        q.binds << f.action;
    }
    if (!f.object.isEmpty()) {
        // The object by how it begins, along its index.
        const QString typed = objectTyped(f.object);
        if (db.backend() == Backend::Postgres) {
            q.where << QStringLiteral("r.\"对象\" LIKE ? ESCAPE '\\'");
            q.binds << likeStartsWith(typed);
        } else {
            // The range holds exactly the texts that begin with what was typed: for "YW-1" it
            // takes YW-1 and YW-15 but not YW-2, as the highest code point closes it.
            q.where << QStringLiteral("r.\"对象\" >= ?") << QStringLiteral("r.\"对象\" < ?");
            q.binds << typed << typed + QString::fromUcs4(U"\U0010FFFF");
        }
    }
    if (!f.text.isEmpty()) {
        // indexNewRecords writes to the database, so it stands last and runs only for a text the
        // trigrams can answer. While it returns false the newest records may be absent from the
        // index, and the slower LIKE below, which reads the records themselves, is used instead.
        if (db.backend() == Backend::Sqlite && trigramAnswers(f.text) && indexNewRecords(db)) {
            // The trigram index, walked from the newest record down.
            q.from =
                QStringLiteral("\"操作记录检索\" f JOIN \"操作记录\" r ON r.\"序号\" = f.rowid");
            q.key = QStringLiteral("f.rowid");
            q.byTime = false;
            q.where << QStringLiteral("f.\"内容\" MATCH ?");
            q.binds << trigramPhrase(f.text);
            return q;
        } else {
            // A short text (or on a server, its trigram index).
            q.where << db.likeTest(QStringLiteral("r.\"内容\""));
            q.binds << likeContains(f.text);
        }
    }
    // The file's planner is told the index that gives the page its order
    // (or, for an object, the few records to sort): left alone it may walk
    // the whole period in time order for an object, or sort all of an
    // account's records for the first hundred.
    const char16_t* index = !f.object.isEmpty()    ? u"操作记录_对象"
                            : !f.account.isEmpty() ? u"操作记录_账号"
                            : !f.action.isEmpty()  ? u"操作记录_操作"
                                                   : u"操作记录_时间";
    // Follows directly on the table's alias, which is why the trigram branch with its join returns
    // earlier. The names must be those of existing indexes: SQLite refuses a statement that names
    // a missing one.
    q.from += db.indexedBy(QString::fromUtf16(index));
    return q;
}

// Puts the alias before each column. The joined search table has a 内容 column too, so the bare name
// would be ambiguous there.
QString recordColumnsOf(const QString& alias) {
    QStringList out;
    for (const QString& c : kRecordColumns.split(QStringLiteral(", ")))
        out << alias + QLatin1Char('.') + c;
    return out.join(QStringLiteral(", "));
}

}  // namespace

// One page of records, newest first, continuing after the last record of the page before; a number
// of 0 asks for the first page. Going on from a key instead of an offset keeps records written
// meanwhile from shifting the pages.
Result<OperationPage> operationPage(Database& db, const OperationFilter& filter,
                                    const PageKey& after, int size) {
    RecordQuery q = recordQuery(db, filter);
    if (after.number > 0) {
        if (q.byTime) {
            // The page's time bounds the index's range in place of the
            // period's end (the planner takes one upper bound, not the
            // lower of two); the second condition leaves out what the page
            // before showed of the same time.
            if (after.time < q.binds[1].toString()) {
                q.where[1] = QStringLiteral("r.\"时间\" <= ?");
                q.binds[1] = after.time;
            }
            // After a page that ended at 10:00 with number 50, a record of 10:00 with number 49
            // passes and number 51 does not, while anything earlier than 10:00 passes whatever its
            // number.
            q.where << QStringLiteral("(r.\"时间\" < ? OR r.\"序号\" < ?)");
            q.binds << after.time << after.number;
        } else {
            q.where << q.key + QStringLiteral(" < ?");
            q.binds << after.number;
        }
    }
    QSqlQuery rows = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT %5")
                                  .arg(recordColumnsOf(QStringLiteral("r")), q.from,
                                       q.where.join(QStringLiteral(" AND ")), q.order())
                                  .arg(size + 1),
                              q.binds);
    if (!rows.isActive()) return db.lastFailure();
    OperationPage page;
    while (rows.next()) {
        // The query asks for size + 1 rows. The extra one is not returned; it only shows that
        // another page follows.
        if (page.records.size() == size) {
            page.more = true;
            break;
        }
        page.records.push_back(recordOf(rows));
    }
    if (rows.lastError().isValid()) return fail(rows.lastError().text());
    return page;
}

// Counts no further than limit + 1, so that a wide filter stays quick. With a limit of 1000, a
// result of 1001 means more than 1000.
Result<qint64> countOperations(Database& db, const OperationFilter& filter, qint64 limit) {
    const RecordQuery q = recordQuery(db, filter);
    const auto n =
        db.scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 WHERE %2 LIMIT %3) c")
                      .arg(q.from, q.where.join(QStringLiteral(" AND ")))
                      .arg(limit + 1),
                  q.binds);
    if (!n) return db.lastFailure();
    return n->toLongLong();
}

// Reads only the numbers of the matching records now and leaves their contents to be fetched in
// blocks. Records added later do not join the list. The function given to the source holds db by
// reference, so the database must outlive the source.
Result<std::shared_ptr<OperationRecordSource>> listOperations(Database& db,
                                                              const OperationFilter& f) {
    const RecordQuery q = recordQuery(db, f);
    QSqlQuery keys =
        db.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                     .arg(q.key, q.from, q.where.join(QStringLiteral(" AND ")), q.order()),
                 q.binds);
    if (!keys.isActive()) return db.lastFailure();
    QVector<qint64> numbers;
    while (keys.next()) numbers << keys.value(0).toLongLong();
    if (keys.lastError().isValid()) return fail(keys.lastError().text());
    return std::make_shared<OperationRecordSource>(
        std::move(numbers), [&db](const QVector<qint64>& block) {
            const auto [marks, binds] = numberBinds(block);
            QSqlQuery rows =
                db.query(QStringLiteral("SELECT %1 FROM \"操作记录\" WHERE \"序号\" IN (%2)")
                             .arg(kRecordColumns, marks),
                         binds);
            // Keyed by number because IN promises no order of rows; a number without a row is
            // simply absent.
            QHash<qint64, OperationRecord> found;
            while (rows.next()) {
                const OperationRecord r = recordOf(rows);
                found.insert(r.number, r);
            }
            return found;
        });
}

// The distinct values of one column in ascending order, without null and empty ones. For A, A, B
// the query starts at A, steps to the least value above it, B, and ends when there is none. The
// column is a name put into the SQL, not a bound value.
Result<QStringList> recordedValues(Database& db, const QString& column) {
    // From value to next value along the column's index: a few steps for a
    // few names, however many records hold them.
    QSqlQuery q = db.query(
        QStringLiteral("WITH RECURSIVE v(x) AS (SELECT min(\"%1\") FROM \"操作记录\" UNION ALL "
                       "SELECT (SELECT min(\"%1\") FROM \"操作记录\" WHERE \"%1\" > v.x) FROM v "
                       "WHERE v.x IS NOT NULL) SELECT x FROM v WHERE x IS NOT NULL")
            .arg(column));
    if (!q.isActive()) return db.lastFailure();
    QStringList out;
    while (q.next())
        if (!q.value(0).toString().isEmpty()) out << q.value(0).toString();
    return out;
}

// One entry for each changed field, in the form field：before → after. Content that is not a JSON
// object gives an empty text.
QString changesText(const QString& content) {
    const QJsonObject o = QJsonDocument::fromJson(content.toUtf8()).object();
    QStringList lines;
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QJsonArray pair = it.value().toArray();
        lines << it.key() + QStringLiteral("：") + valueText(pair.at(0)) + QStringLiteral(" → ") +
                     valueText(pair.at(1));
    }
    return lines.join(QLatin1Char('\n'));
}

// Records the operation only if at least one value differs, judged as operationContent judges it;
// otherwise a record with the content {} would be written. True also when there was nothing to
// record.
bool recordChanges(Database& db, const Operation& operation) {
    for (const FieldChange& c : operation.changes)
        if (jsonOf(c.before) != jsonOf(c.after)) return recordOperation(db, operation);
    return true;
}

// Compares two states of a row over the fields of either. A field found on one side only counts as
// null on the other, so a missing field and a null one are no change.
QVector<FieldChange> rowChanges(const QVariantMap& before, const QVariantMap& after,
                                const QStringList& skip) {
    QVector<FieldChange> out;
    QStringList fields = before.keys();
    for (const QString& f : after.keys())
        if (!before.contains(f)) fields << f;
    for (const QString& f : fields) {
        if (skip.contains(f)) continue;
        const QVariant b = before.value(f), a = after.value(f);
        if (jsonOf(b) != jsonOf(a)) out.push_back({f, b, a});
    }
    return out;
}

// An empty optional stands for a number without a record, a failure for a query that could not
// run.
Result<std::optional<OperationRecord>> readOperation(Database& db, qint64 number) {
    QSqlQuery q = db.query(
        QStringLiteral("SELECT %1 FROM \"操作记录\" WHERE \"序号\" = ?").arg(kRecordColumns),
        {number});
    if (!q.isActive()) return db.lastFailure();
    if (!q.next()) return std::optional<OperationRecord>();
    return std::optional<OperationRecord>(recordOf(q));
}

// Only certain deletions, and a voided repair (作废), can be put back. A sale qualifies only if its
// record also holds 退回库存, what went back to stock.
bool isRestorable(const OperationRecord& r) {
    // The table whose row the deletion kept, by where it was deleted.
    QString table;
    if (r.action == QStringLiteral("作废") && r.window == QStringLiteral("维修处理"))
        table = QStringLiteral("维修业务");
    else if (r.action != QStringLiteral("删除"))
        return false;
    else if (r.window == QStringLiteral("收支管理"))
        table = QStringLiteral("日常收支");
    else if (r.window == QStringLiteral("销售管理"))
        // Kept with what the deletion gave back to stock.
        table = recordedAfter(r, QStringLiteral("退回库存")).isValid() ? QStringLiteral("销售管理")
                                                                       : QString();
    else if (r.window == QStringLiteral("配件管理") || r.window == QStringLiteral("客户管理") ||
             r.window == QStringLiteral("员工管理"))
        table = r.window;
    // Exactly one kept row is required: none leaves nothing to insert, and several are not the
    // deletion of a single entry.
    return !table.isEmpty() && recordedRows(r, table).size() == 1;
}

// Finds the first restore that undid this very deletion. An object can be deleted and restored
// repeatedly, so the restore's 恢复记录 must name the record: with deletions 10 and 20 and a restore
// 25 that names 20, the answer is 25 for 20 and nothing for 10.
Result<std::optional<qint64>> restoredBy(Database& db, const OperationRecord& record) {
    // Restores of the same object after the deletion: the object's index
    // holds them in order.
    QSqlQuery q = db.query(QStringLiteral("SELECT \"序号\", \"内容\" FROM \"操作记录\" WHERE "
                                          "\"对象\" = ? AND \"序号\" > ? AND \"操作\" = ? "
                                          "ORDER BY \"序号\""),
                           {record.object, record.number, QStringLiteral("恢复")});
    if (!q.isActive()) return db.lastFailure();
    while (q.next()) {
        const QJsonObject o = QJsonDocument::fromJson(q.value(1).toString().toUtf8()).object();
        if (o.value(QStringLiteral("恢复记录")).toArray().at(1).toDouble() == double(record.number))
            return std::optional<qint64>(q.value(0).toLongLong());
    }
    if (q.lastError().isValid()) return fail(q.lastError().text());
    return std::optional<qint64>();
}

// Takes the before side of the table's entry, where deleteRecorded puts the rows. Unreadable
// content or a table not named in it gives an empty list.
QVariantList recordedRows(const OperationRecord& record, const QString& table) {
    const QJsonObject o = QJsonDocument::fromJson(record.content.toUtf8()).object();
    return o.value(table).toArray().at(0).toArray().toVariantList();
}

// Takes the after side of a field. A field that is absent gives an invalid value, which
// isRestorable uses to tell whether it was recorded at all.
QVariant recordedAfter(const OperationRecord& record, const QString& field) {
    const QJsonObject o = QJsonDocument::fromJson(record.content.toUtf8()).object();
    return o.value(field).toArray().at(1).toVariant();
}

// Puts recorded rows back column by column, so the table must still have every column named. It
// stops at the first row that fails and does not undo those before it: a caller that needs all or
// nothing must hold a transaction. An empty list succeeds.
bool insertRecordedRows(Database& db, const QString& table, const QVariantList& rows) {
    for (const QVariant& row : rows) {
        const QVariantMap values = row.toMap();
        if (values.isEmpty()) return false;
        QStringList columns, marks;
        QVariantList binds;
        for (auto it = values.begin(); it != values.end(); ++it) {
            columns << ident(it.key());
            marks << QStringLiteral("?");
            const QVariant& v = it.value();
            if (!v.isValid() || v.isNull()) {
                binds << QVariant();
            } else if (isNumberType(v)) {
                // JSON keeps every number as a double: whole numbers go back
                // as integers, so that a key column takes them on either
                // backend.
                const double d = v.toDouble();
                // Below 2^53 a double holds every whole number exactly, so 15.0 goes back as 15,
                // while 12.5 and anything larger stay doubles.
                if (d == std::floor(d) && std::fabs(d) < 9007199254740992.0)
                    binds << qint64(d);
                else
                    binds << d;
            } else {
                const QString text = v.toString();
                // A null QString would be bound as NULL, but the recorded value was a text, so it
                // goes back as an empty one.
                binds << (text.isNull() ? QStringLiteral("") : text);
            }
        }
        if (!db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(ident(table), columns.join(QLatin1Char(',')),
                              marks.join(QLatin1Char(','))),
                     binds))
            return false;
    }
    return true;
}

}  // namespace rs
