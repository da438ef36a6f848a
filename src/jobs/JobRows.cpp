#include "jobs/JobRows.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

#include "core/db/Database.h"
#include "jobs/Job.h"

namespace rs {

QString jobGridColumns() {
    return QStringLiteral(
        "\"业务编号\", \"维修状态\", \"接修类型\", \"客户名称\", \"联系电话\", \"手机\", "
        "\"电子邮件\", \"维修品牌\", \"维修机器\", \"维修型号\", \"机器外观\", \"随机附件\", "
        "\"维修人员\", \"地址\"");
}

GridRow jobGridRow(const QSqlQuery& q, int first) {
    GridRow r;
    const qint64 number = q.value(first).toLongLong();
    const QVariant status = q.value(first + 1);
    r.key = number;
    const int shownStatus = status.isNull() ? -1 : status.toInt();
    r.record = QVariant::fromValue(JobGridRecord{
        number, shownStatus >= kWaiting && shownStatus <= kFinished ? shownStatus : -1});
    r.cells.reserve(14);
    r.cells << jobNumberText(number) << jobStatusText(shownStatus);
    for (int c = 2; c < 14; ++c) r.cells << q.value(first + c).toString();
    return r;
}

QVector<GridRow> JobRowSource::read(qsizetype first, qsizetype count) {
    QVector<GridRow> rows;
    first = std::clamp<qsizetype>(first, 0, ids_.size());
    count = std::clamp<qsizetype>(count, 0, ids_.size() - first);
    if (count == 0) return rows;
    QVariantList binds;
    binds.reserve(count);
    for (qsizetype i = first; i < first + count; ++i) binds << ids_[i];
    const QString marks = QStringLiteral("?, ").repeated(count - 1) + QStringLiteral("?");
    QSqlQuery q =
        db_.query(QStringLiteral("SELECT \"流水号\", ") + jobGridColumns() +
                      QStringLiteral(" FROM \"维修业务\" WHERE \"流水号\" IN (") + marks + ')',
                  binds);
    QHash<qint64, GridRow> found;
    while (q.next()) found.insert(q.value(0).toLongLong(), jobGridRow(q, 1));
    rows.reserve(count);
    for (qsizetype i = first; i < first + count; ++i) rows.push_back(found.value(ids_[i]));
    return rows;
}

qsizetype JobRowSource::find(const QVariant& jobNumber) {
    const auto id = db_.scalar(
        QStringLiteral("SELECT \"流水号\" FROM \"维修业务\" WHERE \"业务编号\" = ?"), {jobNumber});
    if (!id) return -1;
    const auto it = std::lower_bound(ids_.cbegin(), ids_.cend(), id->toLongLong());
    return it != ids_.cend() && *it == id->toLongLong() ? it - ids_.cbegin() : -1;
}

void JobRowSource::remove(qsizetype row) {
    if (row >= 0 && row < ids_.size()) ids_.removeAt(row);
}

}  // namespace rs
