#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

#include "core/db/Numbers.h"
#include "core/db/Paging.h"
#include "core/db/Result.h"
#include "core/export/ExportSource.h"
#include "people/CustomerRecord.h"

namespace rs {

class Database;

// The display filter of the customer list, in the order of its drop-down list.
enum class CustomerFilter { All, Female, Male };

// The columns the customer search looks in, in the order of its drop-down list.
enum class CustomerSearchField { Number, Name, Mobile, Phone, Email };

struct CustomerPage {
    PageWindow window;
    QVector<CustomerRecord> customers;  // insertion order
};

// The customer register (客户管理).
class CustomerStore {
  public:
    explicit CustomerStore(Database& db) : db_(db) {}

    // "KH-12" for 12.
    static QString shownNumber(qint64 number);
    // A shown customer number back to the stored one: the first three
    // characters are dropped whatever they are; the rest must be a whole number.
    static std::optional<qint64> numberFromShown(const QString& shown);

    // A page of 200 in insertion order; the page text as the page box holds it.
    Result<CustomerPage> page(CustomerFilter filter, const QString& pageText);
    // Every customer whose column contains the text. A customer number is
    // searched by "begins with" as typed, unless the text holds "KH-" in any
    // case or width: then the rest after the first three characters is
    // searched anywhere in the number.
    Result<QVector<CustomerRecord>> search(CustomerSearchField field, const QString& text);

    // Every customer of the filter (all pages, insertion order) for an
    // export, each made into cells by cellsOf; read in blocks. Null when the
    // customers cannot be counted.
    std::unique_ptr<ExportSource> exportFilter(
        CustomerFilter filter, QVector<ExportColumn> columns,
        std::function<QVariantList(const CustomerRecord&)> cellsOf);

    // Nothing inside when there is no such customer.
    Result<std::optional<CustomerRecord>> find(qint64 number);
    Result<qint64> nextNumber();
    // The customers' names, newest first, for other windows' customer lists.
    Result<QStringList> namesNewestFirst();

    // Stores a new customer under customer.number; when that is the number the
    // window proposed (NumberUse::Proposed) and it was taken meanwhile, under
    // the next free one (claimNumber). The number given; a number that exists
    // and was not proposed fails.
    Result<qint64> add(const CustomerRecord& customer, NumberUse use = NumberUse::Exact);
    // Changes the customer with customer.number; a failure when there is none.
    Result<void> change(const CustomerRecord& customer);
    // Deletes the customer; a failure when there was no such customer.
    Result<void> remove(qint64 number);

  private:
    Result<QVector<CustomerRecord>> readAll(const ListQuery& query);

    Database& db_;
};

}  // namespace rs
