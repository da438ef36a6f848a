#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <initializer_list>
#include <memory>

#include "core/db/RecordBlocks.h"
#include "core/db/TableColumns.h"
#include "jobs/Job.h"

class QSqlQuery;

namespace rs {

class Database;

// What every list of jobs shows of a job: its number and, side by side,
// its customer's and appliance's texts.
struct JobLine {
    qint64 number = 0;  // 业务编号
    QString customer;   // 客户名称
    QString phone;      // 联系电话
    QString mobile;     // 手机
    QString email;      // 电子邮件
    QString brand;      // 维修品牌
    QString machine;    // 维修机器
    QString model;      // 维修型号

    // 客户名称 … 维修型号, in column order.
    QStringList lineTexts() const;
};

// The columns 客户名称 … 维修型号 of the jobs table, read into the JobLine
// part of a record (the job grid's, the follow-up list's).
template <class T>
QVector<TableColumn<T>> jobLineTableColumns() {
    using Col = ColumnsOf<T>;
    return {
        Col::field(QStringLiteral("客户名称"), &JobLine::customer),
        Col::field(QStringLiteral("联系电话"), &JobLine::phone),
        Col::field(QStringLiteral("手机"), &JobLine::mobile),
        Col::field(QStringLiteral("电子邮件"), &JobLine::email),
        Col::field(QStringLiteral("维修品牌"), &JobLine::brand),
        Col::field(QStringLiteral("维修机器"), &JobLine::machine),
        Col::field(QStringLiteral("维修型号"), &JobLine::model),
    };
}

// One line of the job grid as stored: the job's number, its status and the
// twelve intake texts the grid shows. Every decision about a listed job
// (its colour, whether it is settled, which job the cursor is on) is taken
// from this record, never from the cells' texts.
struct JobGridRecord : JobLine {
    // 维修状态 as read; kUnknownStatus for a value outside 0-4 (or none).
    JobStatus status = kUnknownStatus;
    QString intakeKind;   // 接修类型
    QString casing;       // 机器外观
    QString accessories;  // 随机附件
    QString technician;   // 维修人员
    QString address;      // 地址

    bool isFinished() const { return status == kFinished; }
    // The 14 texts of the grid line: YW-n, the status text, 接修类型 … 地址.
    QStringList cells() const;
};

// The jobs of a search or a list request in registration order, known by
// their row ids (流水号) and read a block at a time as the grid shows them.
// A row's key is its job number.
class JobRowSource : public RecordBlockSource<JobGridRecord> {
  public:
    // rowIds ascending.
    JobRowSource(Database& db, QVector<qint64> rowIds) : db_(db), ids_(std::move(rowIds)) {}

    qsizetype size() const override { return ids_.size(); }
    bool isEmpty() const { return ids_.isEmpty(); }
    QVector<KeyedRecord<JobGridRecord>> read(qsizetype first, qsizetype count) override;
    qsizetype find(const QVariant& jobNumber) override;
    void remove(qsizetype row) override;

    const QVector<qint64>& rowIds() const { return ids_; }
    // Adds rows after the last (their ids ascending and above it).
    void append(const QVector<qint64>& more) { ids_ += more; }

  private:
    Database& db_;
    QVector<qint64> ids_;
};

// The record of a job-grid line from a query whose columns are those of
// jobGridColumns(), starting at column `first`.
JobGridRecord jobGridRecord(const QSqlQuery& q, int first = 0);
// 业务编号, 维修状态, 接修类型 … 地址: the columns of a job-grid line.
QString jobGridColumns();

}  // namespace rs
