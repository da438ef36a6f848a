#include "jobs/JobRows.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

#include "core/db/Database.h"

namespace rs {

QString jobGridColumns() {
    return QStringLiteral(
        "\"业务编号\", \"维修状态\", \"接修类型\", \"客户名称\", \"联系电话\", \"手机\", "
        "\"电子邮件\", \"维修品牌\", \"维修机器\", \"维修型号\", \"机器外观\", \"随机附件\", "
        "\"维修人员\", \"地址\"");
}

QStringList JobLine::lineTexts() const {
    return {customer, phone, mobile, email, brand, machine, model};
}

void JobLine::readLineTexts(const QSqlQuery& q, int first) {
    readTexts(q, first, {&customer, &phone, &mobile, &email, &brand, &machine, &model});
}

QStringList JobGridRecord::cells() const {
    return QStringList{jobNumberText(number), jobStatusText(status), intakeKind} + lineTexts() +
           QStringList{casing, accessories, technician, address};
}

JobGridRecord jobGridRecord(const QSqlQuery& q, int first) {
    JobGridRecord r;
    r.number = q.value(first).toLongLong();
    r.status = jobStatusOf(q.value(first + 1));
    r.intakeKind = q.value(first + 2).toString();
    r.readLineTexts(q, first + 3);
    readTexts(q, first + 10, {&r.casing, &r.accessories, &r.technician, &r.address});
    return r;
}

void readTexts(const QSqlQuery& q, int first, std::initializer_list<QString*> fields) {
    int column = first;
    for (QString* field : fields) *field = q.value(column++).toString();
}

QVector<KeyedRecord<JobGridRecord>> JobRowSource::read(qsizetype first, qsizetype count) {
    QVector<KeyedRecord<JobGridRecord>> rows;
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
    QHash<qint64, KeyedRecord<JobGridRecord>> found;
    while (q.next()) {
        JobGridRecord r = jobGridRecord(q, 1);
        const qint64 number = r.number;
        found.insert(q.value(0).toLongLong(), {number, std::move(r)});
    }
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
