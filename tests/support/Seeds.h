#pragma once

#include <QString>
#include <functional>

#include "stock/PartRecord.h"
#include "stock/SalesStore.h"

namespace rs {
class Database;
}

namespace rs::test {

// A stocked part with the defaults most tests need, and the fields a test is
// about named:  PartSeed(7).stock(10)  is 件7, model M, 10 in stock, bought
// for 1 and sold for 2, no warning line and no supplier.
class PartSeed {
  public:
    explicit PartSeed(qint64 number) {
        part_.number = number;
        part_.name = QStringLiteral("件%1").arg(number);
        part_.model = QStringLiteral("M");
        part_.purchasePrice = 1;
        part_.salePrice = 2;
    }
    PartSeed name(const QString& v) const { return with(&PartRecord::name, v); }
    PartSeed model(const QString& v) const { return with(&PartRecord::model, v); }
    PartSeed warningLine(double v) const { return with(&PartRecord::warningLine, v); }
    PartSeed stock(double v) const { return with(&PartRecord::quantity, v); }
    PartSeed prices(double purchase, double sale) const {
        return with(&PartRecord::purchasePrice, purchase).with(&PartRecord::salePrice, sale);
    }
    PartSeed supplier(const QString& v) const { return with(&PartRecord::supplier, v); }
    operator PartRecord() const { return part_; }

  private:
    template <class V>
    PartSeed with(V PartRecord::*field, const V& v) const {
        PartSeed s = *this;
        s.part_.*field = v;
        return s;
    }
    PartRecord part_;
};

// Adds the part as the inventory window does; false when it was not saved.
bool addPart(Database& db, const PartRecord& part);
// Parts 1 … count as make(n) gives them, inserted in one transaction (fast
// enough for several pages of parts); false when one was refused.
bool addParts(Database& db, int count, const std::function<PartRecord(qint64)>& make);

// A sale line of PartSeed(part) as the sales window composes it: named 件n,
// model M, total = quantity × unit price.
SaleLine saleLineOf(qint64 part, double quantity, double unitPrice, double purchasePrice);

// A job as a row of 维修业务: JobSeed(15) is 张三's job 15, waiting (status
// 0), with no technician and no fault stored; name what differs:
// JobSeed(15).status(3).technician("李四").
class JobSeed {
  public:
    explicit JobSeed(qint64 number) : number_(number) {}
    JobSeed status(int v) const { return with(&JobSeed::status_, v); }
    JobSeed customer(const QString& v) const { return with(&JobSeed::customer_, v); }
    JobSeed technician(const QString& v) const { return with(&JobSeed::technician_, v); }
    JobSeed fault(const QString& v) const { return with(&JobSeed::fault_, v); }

  private:
    template <class V>
    JobSeed with(V JobSeed::*field, const V& v) const {
        JobSeed s = *this;
        s.*field = v;
        return s;
    }
    friend bool addJob(Database& db, const JobSeed& job);
    qint64 number_;
    int status_ = 0;  // 维修状态
    QString customer_ = QStringLiteral("张三");
    QString technician_;
    QString fault_;  // 报修故障
};
bool addJob(Database& db, const JobSeed& job);

}  // namespace rs::test
