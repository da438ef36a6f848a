#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "core/db/Numbers.h"
#include "core/db/Result.h"
#include "people/EmployeeRecord.h"
#include "people/JobTitle.h"

namespace rs {

class Database;

// The display filter of the staff list, in the order of its drop-down list.
// Settled lists the employees without unsettled commission rows in the
// ledger, Unsettled those with some.
enum class StaffFilter { All, Female, Male, Settled, Unsettled };

// The columns the staff search looks in, in the order of its drop-down list.
enum class StaffSearchField { Number, Name, Age, Mobile, Phone, Email };

// The staff register (员工管理) and the job titles it refers to.
class StaffStore {
  public:
    explicit StaffStore(Database& db) : db_(db) {}

    // "YG-7" for 7.
    static QString shownNumber(qint64 number);
    // A shown staff number back to the stored one: the first three
    // characters are dropped whatever they are; the rest must be a whole number.
    static std::optional<qint64> numberFromShown(const QString& shown);
    // The education list, in the order its positions are stored.
    static QStringList educationLevels();

    // The employees' names in insertion order, for the technician, handler
    // and caller lists of other windows.
    Result<QStringList> names();
    // A job title at this position is gone: who held it has no title, who
    // held a later one keeps it at its new position. Runs inside the caller's
    // transaction.
    Result<void> releaseTitle(qint64 position);

    // The job titles in table order; a title's position is what 职务 stores.
    Result<QVector<JobTitle>> titles();

    // All employees the filter selects, by employee number.
    Result<QVector<EmployeeRecord>> list(StaffFilter filter);
    // Every employee whose column contains the text, in insertion order. For
    // the employee number a text holding "YG-" in any case or width searches
    // for its text after the first three characters.
    Result<QVector<EmployeeRecord>> search(StaffSearchField field, const QString& text);

    // Nothing inside when there is no such employee.
    Result<std::optional<EmployeeRecord>> find(qint64 number);
    Result<qint64> nextNumber();

    // Stores a new employee under employee.number; when that is the number the
    // window proposed (NumberUse::Proposed) and it was taken meanwhile, under
    // the next free one (claimNumber). The number given; a number that exists
    // and was not proposed fails.
    Result<qint64> add(const EmployeeRecord& employee, NumberUse use = NumberUse::Exact);
    // Changes the employee with employee.number; a failure when there is none.
    Result<void> change(const EmployeeRecord& employee);
    // Deletes the employee; the ledger rows keep the name. A failure when
    // there was no such employee.
    Result<void> remove(qint64 number);

  private:
    Result<QVector<EmployeeRecord>> readAll(const QString& where, const QVariantList& binds,
                                            const QString& orderBy);

    Database& db_;
};

}  // namespace rs
