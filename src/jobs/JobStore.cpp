#include "jobs/JobStore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "core/db/Database.h"
#include "core/db/Numbers.h"
#include "core/db/TextForms.h"

namespace rs {

namespace {

const QString kJobs = QStringLiteral("\"维修业务\"");

// The columns of a job-grid line, in grid order after the status.
const QString kListColumns = QStringLiteral(
    "\"业务编号\", \"维修状态\", \"接修类型\", \"客户名称\", \"联系电话\", \"手机\", "
    "\"电子邮件\", \"维修品牌\", \"维修机器\", \"维修型号\", \"机器外观\", \"随机附件\", "
    "\"维修人员\", \"地址\"");

// The intake columns, in the order of intakeBinds().
const char16_t* const kIntakeColumns[] = {
    u"接修类型", u"接修日期", u"预约时间", u"客户名称", u"联系电话", u"手机",     u"电子邮件",
    u"地址",     u"维修品牌", u"维修机器", u"维修型号", u"机器外观", u"随机附件", u"报修故障",
    u"保修类型", u"维修人员", u"序列号",   u"购机时间", u"厂家单号"};

QVariant nullText() { return QVariant(QMetaType::fromType<QString>()); }

QVariant dbDateTime(const QDateTime& dt) {
    return dt.isValid() ? QVariant(toDbDateTime(dt)) : nullText();
}

QVariant dbDate(const QDate& d) { return d.isValid() ? QVariant(toDbDate(d)) : nullText(); }

QVariantList intakeBinds(const Job& j) {
    return {j.intakeKind,
            dbDateTime(j.intakeTime),
            dbDateTime(j.appointment),
            j.customer,
            j.phone,
            j.mobile,
            j.email,
            j.address,
            j.brand,
            j.machine,
            j.model,
            j.casing,
            j.accessories,
            j.fault,
            j.warranty,
            j.technician,
            j.serial,
            dbDate(j.purchaseDate),
            j.makerOrderNo};
}

QString text(const QSqlQuery& q, const char16_t* column) {
    return q.value(QString::fromUtf16(column)).toString();
}

JobListRow listRow(const QSqlQuery& q) {
    JobListRow r;
    r.number = q.value(0).toLongLong();
    const QVariant status = q.value(1);
    r.status = status.isNull() ? -1 : status.toInt();
    r.cells.reserve(14);
    r.cells << jobNumberText(r.number) << jobStatusText(r.status);
    for (int c = 2; c < 14; ++c) r.cells << q.value(c).toString();
    return r;
}

}  // namespace

std::optional<qint64> JobStore::nextJobNumber() { return nextNumber(db_, NumberSeries::Job); }

std::optional<Job> JobStore::find(qint64 number) {
    QSqlQuery q = db_.query(
        QStringLiteral("SELECT * FROM ") + kJobs + QStringLiteral(" WHERE \"业务编号\" = ?"),
        {number});
    if (!q.isActive() || !q.next()) return std::nullopt;
    Job j;
    j.number = q.value(QStringLiteral("业务编号")).toLongLong();
    j.intakeKind = text(q, u"接修类型");
    j.intakeTime = fromDbDateTime(q.value(QStringLiteral("接修日期")));
    j.appointment = fromDbDateTime(q.value(QStringLiteral("预约时间")));
    j.customer = text(q, u"客户名称");
    j.phone = text(q, u"联系电话");
    j.mobile = text(q, u"手机");
    j.email = text(q, u"电子邮件");
    j.address = text(q, u"地址");
    j.brand = text(q, u"维修品牌");
    j.machine = text(q, u"维修机器");
    j.model = text(q, u"维修型号");
    j.casing = text(q, u"机器外观");
    j.accessories = text(q, u"随机附件");
    j.fault = text(q, u"报修故障");
    j.warranty = text(q, u"保修类型");
    j.technician = text(q, u"维修人员");
    j.serial = text(q, u"序列号");
    const QVariant status = q.value(QStringLiteral("维修状态"));
    j.status = status.isNull() ? -1 : status.toInt();
    j.purchaseDate = fromDbDateTime(q.value(QStringLiteral("购机时间"))).date();
    j.makerOrderNo = text(q, u"厂家单号");
    j.completed = fromDbDateTime(q.value(QStringLiteral("完成时间")));
    j.repairMeasures = text(q, u"故障原因");
    return j;
}

bool JobStore::insert(const Job& job) {
    QStringList columns{QStringLiteral("业务编号")};
    for (const char16_t* c : kIntakeColumns) columns << QString::fromUtf16(c);
    columns << QStringLiteral("维修状态");
    QStringList quoted;
    for (const QString& c : columns) quoted << ident(c);
    QVariantList binds{job.number};
    binds << intakeBinds(job) << int(kWaiting);
    const QString marks = QStringLiteral("?, ").repeated(binds.size() - 1) + QStringLiteral("?");
    return db_.exec(QStringLiteral("INSERT INTO ") + kJobs + QStringLiteral(" (") +
                        quoted.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + marks +
                        QStringLiteral(")"),
                    binds);
}

bool JobStore::updateIntake(const Job& job) {
    QStringList sets;
    for (const char16_t* c : kIntakeColumns) sets << ident(QString::fromUtf16(c)) + " = ?";
    QVariantList binds = intakeBinds(job);
    binds << job.number;
    int changed = 0;
    const bool ok =
        db_.exec(QStringLiteral("UPDATE ") + kJobs + QStringLiteral(" SET ") +
                     sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE \"业务编号\" = ?"),
                 binds, &changed);
    return ok && changed > 0;
}

ListQuery JobStore::statusList(const JobStatusFilter& filter) {
    ListQuery q;
    q.table = kJobs;
    q.columns = kListColumns;
    q.orderBy = QStringLiteral("\"业务编号\"");
    QStringList states;
    if (filter.waiting) states << QString::number(kWaiting);
    if (filter.inProgress) states << QString::number(kInProgress);
    if (filter.dispatched) states << QString::number(kDispatched);
    if (filter.finished) states << QString::number(kFinished);
    if (filter.awaitingPickup) states << QString::number(kAwaitingPickup);
    if (!states.isEmpty())
        q.where = QStringLiteral("\"维修状态\" IN (") + states.join(QStringLiteral(", ")) + ')';
    return q;
}

std::optional<QVector<JobListRow>> JobStore::listRows(const ListQuery& list) {
    QSqlQuery q = fetchAll(db_, list);
    if (!q.isActive()) return std::nullopt;
    QVector<JobListRow> rows;
    while (q.next()) rows.push_back(listRow(q));
    // A damaged page ends the walk with an error, not with the last row.
    if (q.lastError().isValid()) return std::nullopt;
    return rows;
}

JobPage JobStore::page(const JobStatusFilter& filter, const QString& pageText) {
    JobPage p;
    PagedRows paged = fetchPage(db_, statusList(filter), pageText);
    p.window = paged.window;
    p.ok = paged.ok;
    if (!paged.ok) return p;
    p.rows.reserve(int(paged.window.limit));
    while (paged.rows.next()) p.rows.push_back(listRow(paged.rows));
    if (paged.rows.lastError().isValid()) {
        p.ok = false;
        p.rows.clear();
    }
    return p;
}

QString JobStore::searchColumn(JobSearchField field) {
    switch (field) {
        case JobSearchField::JobNumber:
            return QStringLiteral("业务编号");
        case JobSearchField::Serial:
            return QStringLiteral("序列号");
        case JobSearchField::Customer:
            return QStringLiteral("客户名称");
        case JobSearchField::Phone:
            return QStringLiteral("联系电话");
        case JobSearchField::Brand:
            return QStringLiteral("维修品牌");
        case JobSearchField::Machine:
            return QStringLiteral("维修机器");
        case JobSearchField::Model:
            return QStringLiteral("维修型号");
        case JobSearchField::Address:
            return QStringLiteral("地址");
    }
    return {};
}

QString JobStore::jobNumberSearchText(const QString& typed) {
    const QString half = toHalfWidth(typed);
    if (half.contains(QStringLiteral("YW-"), Qt::CaseInsensitive)) return half.mid(3);
    return typed;
}

std::optional<QVector<JobListRow>> JobStore::search(JobSearchField field, const QString& text) {
    ListQuery q;
    q.table = kJobs;
    q.columns = kListColumns;
    q.orderBy = QStringLiteral("\"流水号\"");
    if (field == JobSearchField::JobNumber) {
        q.where = QStringLiteral("CAST(\"业务编号\" AS TEXT) LIKE ? ESCAPE '\\'");
        q.binds = {likeContains(jobNumberSearchText(text))};
    } else {
        q.where = ident(searchColumn(field)) + QStringLiteral(" LIKE ? ESCAPE '\\'");
        q.binds = {likeContains(text)};
    }
    return listRows(q);
}

std::optional<QVector<JobListRow>> JobStore::requested(const JobListRequest& request) {
    ListQuery q = request.query();
    q.columns = kListColumns;
    return listRows(q);
}

std::optional<JobQuote> JobStore::findQuote(qint64 number) {
    QSqlQuery q = db_.query(
        QStringLiteral("SELECT \"配件费用\", \"维修费\", \"服务费\", \"合计\", \"费用说明\" "
                       "FROM \"费用\" WHERE \"业务编号\" = ?"),
        {number});
    if (!q.isActive() || !q.next()) return std::nullopt;
    return JobQuote{q.value(0), q.value(1), q.value(2), q.value(3), q.value(4).toString()};
}

QVector<UsedPart> JobStore::usedParts(qint64 number) {
    QVector<UsedPart> parts;
    QSqlQuery q = db_.query(
        QStringLiteral("SELECT \"配件编号\", \"名称\", \"型号\", \"数量\", \"价格\", \"总汇\", "
                       "\"进货价\" FROM \"检修配件\" WHERE \"业务编号\" = ? ORDER BY rowid"),
        {number});
    while (q.next())
        parts.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                         q.value(3), q.value(4), q.value(5), q.value(6)});
    return parts;
}

bool JobStore::setWarranty(qint64 number, const QString& warranty) {
    int changed = 0;
    const bool ok = db_.exec(QStringLiteral("UPDATE ") + kJobs +
                                 QStringLiteral(" SET \"保修类型\" = ? WHERE \"业务编号\" = ?"),
                             {warranty, number}, &changed);
    return ok && changed > 0;
}

RepairRecordResult JobStore::saveRepairRecord(qint64 number, const QuoteTexts& quote,
                                              const QString& repairMeasures, const QDateTime& now) {
    RepairRecordResult r;
    Transaction tx(db_);
    if (!tx.active()) return r;

    // The stamp also tells whether the job still exists: a job cancelled
    // meanwhile must not get a 费用 row of its own again.
    const QDateTime stamp(now.date(), QTime(now.time().hour(), now.time().minute()));
    int changed = 0;
    db_.exec(QStringLiteral("UPDATE ") + kJobs +
                 QStringLiteral(" SET \"完成时间\" = ? WHERE \"业务编号\" = ?"),
             {toDbDateTime(stamp), number}, &changed);
    if (changed == 0) return r;
    r.jobFound = true;

    const auto count = db_.scalar(
        QStringLiteral("SELECT count(*) FROM \"费用\" WHERE \"业务编号\" = ?"), {number});
    r.hadQuote = count && count->toLongLong() > 0;

    // Each fee must be a number as a whole; SQLite would otherwise keep the
    // text in a REAL column.
    const auto partCost = strictNumber(quote.partCost);
    const auto repairFee = strictNumber(quote.repairFee);
    const auto serviceFee = strictNumber(quote.serviceFee);
    const auto total = strictNumber(quote.total);
    const auto usable = [](const std::optional<double>& v) { return v && isUsableAmount(*v); };
    if (count && usable(partCost) && usable(repairFee) && usable(serviceFee) && usable(total)) {
        if (r.hadQuote) {
            int updated = 0;
            r.quoteSaved =
                db_.exec(QStringLiteral("UPDATE \"费用\" SET \"配件费用\" = ?, \"维修费\" = ?, "
                                        "\"服务费\" = ?, \"合计\" = ?, \"费用说明\" = ? "
                                        "WHERE \"业务编号\" = ?"),
                         {*partCost, *repairFee, *serviceFee, *total, quote.note, number},
                         &updated) &&
                updated > 0;
        } else {
            r.quoteSaved = db_.exec(
                QStringLiteral("INSERT INTO \"费用\" (\"业务编号\", \"配件费用\", \"维修费\", "
                               "\"服务费\", \"合计\", \"费用说明\") VALUES (?, ?, ?, ?, ?, ?)"),
                {number, *partCost, *repairFee, *serviceFee, *total, quote.note});
        }
    }

    changed = 0;
    r.measuresSaved = db_.exec(QStringLiteral("UPDATE ") + kJobs +
                                   QStringLiteral(" SET \"故障原因\" = ? WHERE \"业务编号\" = ?"),
                               {repairMeasures, number}, &changed) &&
                      changed > 0;
    if (!tx.commit()) {
        r.quoteSaved = false;
        r.measuresSaved = false;
    }
    return r;
}

QStringList JobStore::column(const QString& sql) {
    QStringList out;
    QSqlQuery q = db_.query(sql);
    while (q.next()) out << q.value(0).toString();
    return out;
}

IntakeChoices JobStore::intakeChoices() {
    IntakeChoices c;
    c.brands = column(QStringLiteral("SELECT \"品牌\" FROM \"品牌\" ORDER BY rowid"));
    c.machines = column(QStringLiteral("SELECT \"名称\" FROM \"家电\" ORDER BY rowid"));
    c.casings = column(QStringLiteral("SELECT \"外观\" FROM \"外观\" ORDER BY rowid"));
    c.accessories = column(QStringLiteral("SELECT \"附件\" FROM \"附件\" ORDER BY rowid"));
    c.technicians = column(QStringLiteral("SELECT \"姓名\" FROM \"员工管理\" ORDER BY \"流水号\""));
    return c;
}

QStringList JobStore::modelsOf(const QString& machine) {
    QStringList out;
    QSqlQuery q = db_.query(
        QStringLiteral("SELECT \"型号\" FROM \"家电型号\" WHERE \"名称\" = ? ORDER BY rowid"),
        {machine});
    while (q.next()) out << q.value(0).toString();
    return out;
}

}  // namespace rs
