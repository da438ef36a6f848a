#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>

#include "core/db/RecordBlocks.h"
#include "core/db/Result.h"

namespace rs {

class Database;

// One field an operation changed: its value before and after; a side that
// did not exist (a new or a deleted record) is null.
struct FieldChange {
    QString field;
    QVariant before;
    QVariant after;
};

// What the operations record (操作记录) keeps of one operation: where it was
// done, what was done (新增, 修改, 删除, 取机, 作废, 结算, 登录, 登录失败 …), to
// what (YW-15, PJ-3, XS-…, 收支#120, an account), and the fields it changed.
struct Operation {
    QString window;
    QString action;
    QString object;
    QVector<FieldChange> changes;
};

// A stored record. Each carries the hash of its own content and of the
// record before it (the chain), so that a record changed, removed or put in
// outside the program shows.
struct OperationRecord {
    qint64 number = 0;  // 序号, 1, 2, 3 … without gaps
    QString time;       // the program's clock, stored form
    QString account;
    QString window;
    QString action;
    QString object;
    QString content;  // the changes as compact JSON: {"field":[before, after], …}
    QString previousHash;
    QString hash;
};

// The rows the condition picks, each as {column: value}: what a record of
// their deletion keeps, so that they can be told and put back.
Result<QVariantList> rowsOf(Database& db, const QString& table, const QString& where,
                            const QVariantList& binds);

// Deletes the rows of `table` whose `key` is `number`, recording the
// deletion (the rows as they were) under `object` in the same transaction.
// Removed is how many rows went; a failure leaves rows and record as they were.
Result<int> deleteRecorded(Database& db, const QString& window, const QString& table,
                           const QString& key, qint64 number, const QString& object);

// The changes as the record stores them; only fields whose value differs.
QString operationContent(const QVector<FieldChange>& changes);
// BLAKE2b-256 (hex) over the record's number, time, account, window,
// action, object, content and the previous record's hash.
QString operationHash(const OperationRecord& record);

// Appends the operation to the record, stamped with the database's clock
// and signed-in account, inside the caller's transaction: the record and
// the change it records are stored together or not at all. On a server the
// chain's head row is locked, so that counters saving at once append one
// after the other. False when it could not be written.
// `at` is when it was done, if not now (the database's clock).
bool recordOperation(Database& db, const Operation& operation, const QDateTime& at = {});

// The result of walking the chain from its first record.
struct ChainCheck {
    qint64 records = 0;
    QString head;  // the last record's hash, as the chain's head row keeps it
    // The number of the last record that is still sound when a record after
    // it was changed, removed or put in outside the program (0: the first
    // one already); nothing for a sound chain.
    std::optional<qint64> brokenAfter;
};
Result<ChainCheck> checkOperationChain(Database& db);

// The chain's head: its last record's number and hash.
struct ChainHead {
    qint64 records = 0;
    QString hash;
};
Result<ChainHead> chainHead(Database& db);
// "操作记录第12条 9f86d081884c7d65": the head as the backup log notes it.
QString chainHeadNote(const ChainHead& head);
// The heads noted in a backup log's text, newest first, back to the newest
// restore (whose line notes the restored data's head).
QVector<ChainHead> notedChainHeads(const QString& logText);
// Whether the record still holds each noted head: the record of that number
// with a hash that begins with the noted one. The first noted head the
// record no longer holds, or nothing.
Result<std::optional<ChainHead>> firstHeadLost(Database& db, const QVector<ChainHead>& heads);

// What the window of the record lists: a period (both days included), and
// optionally one account, one action, an object beginning with a text
// (YW-15, 收支#120) and content containing a text.
struct OperationFilter {
    QDate from;
    QDate to;
    QString account;
    QString action;
    QString object;
    QString text;
};

// Where a page of the record begins: after the last record of the page
// before it (number 0: at the newest).
struct PageKey {
    QString time;
    qint64 number = 0;
};
// A page of the records the filter picks, newest first (by time, records
// of the same time by number; a text found by trigrams by number), at most
// `size`; `more` when older ones follow. Read by key, so that every page
// costs what the first one does.
struct OperationPage {
    QVector<OperationRecord> records;
    bool more = false;
};
Result<OperationPage> operationPage(Database& db, const OperationFilter& filter,
                                    const PageKey& after, int size);
// Brings the file's trigram index of the record towards its newest record
// by at most `batch` records (a search does it first, so that no search
// waits long: a history upgraded with millions of records is indexed over
// several searches). Records are appended without it, so that an operation
// pays nothing for the search. True when the index holds every record;
// false while records are left or it could not be written (the search then
// reads the records themselves). Nothing to do on a server.
bool indexNewRecords(Database& db, qint64 batch = 50000);
// How many records the filter picks, counted no further than limit + 1
// (more than `limit`).
Result<qint64> countOperations(Database& db, const OperationFilter& filter, qint64 limit);
// Every record the filter picks, newest first, read as a grid or an export
// reads them.
using OperationRecordSource = NumberedBlockSource<OperationRecord>;
Result<std::shared_ptr<OperationRecordSource>> listOperations(Database& db,
                                                              const OperationFilter& filter);
// The accounts and the actions the record holds, for the filters' choices.
Result<QStringList> recordedValues(Database& db, const QString& column);
// A record's changes for the clerk, a line a field: "合计：88.5 → （无）".
QString changesText(const QString& content);

// Records the operation only when one of its fields changed: a save of
// what was already stored leaves no record. False when it could not be
// written.
bool recordChanges(Database& db, const Operation& operation);
// The columns whose values differ between two versions of a row, `skip`
// left out.
QVector<FieldChange> rowChanges(const QVariantMap& before, const QVariantMap& after,
                                const QStringList& skip = {});

// One stored record, or nothing when there is none of that number.
Result<std::optional<OperationRecord>> readOperation(Database& db, qint64 number);

// Whether the record is of a deletion that 恢复此记录 can undo: a job
// cancelled, a sales document, a ledger row, a part, a customer or an
// employee deleted.
bool isRestorable(const OperationRecord& record);
// The number of the record that already restored this one, if any.
Result<std::optional<qint64>> restoredBy(Database& db, const OperationRecord& record);
// The rows a deletion record kept of `table` (the "before" side), each as
// {column: value}.
QVariantList recordedRows(const OperationRecord& record, const QString& table);
// The "after" side the record kept of a field.
QVariant recordedAfter(const OperationRecord& record, const QString& field);
// Puts the rows back into `table` as they were stored, every column
// included, inside the caller's transaction.
bool insertRecordedRows(Database& db, const QString& table, const QVariantList& rows);

// What a restore did, or why it did not.
struct RestoreOutcome {
    bool restored = false;
    QString message;  // what came back, or the reason it was refused
};

// "操作记录第N条之后的记录被改动过！"
QString brokenChainText(qint64 afterRecord);

// 操作记录校验: the chain walked and held against the heads the backup log
// at logPath noted, as a text for the clerk.
QString checkOperationRecord(Database& db, const QString& logPath);

}  // namespace rs
