#pragma once

#include <QString>
#include <QVector>

#include "core/db/Result.h"

namespace rs {

class Database;

// One item of the condition checklist (外观检查) ticked for a job, with
// what the clerk noted of it ("左下角").
struct ConditionMark {
    QString item;
    QString note;
};

// What was ticked at intake for each job (外观检查); the items to tick are
// the 外观检查 category of 基本信息.
class JobCondition {
  public:
    explicit JobCondition(Database& db) : db_(db) {}

    // The ticked items in the checklist's order (items no longer in the
    // checklist after them, by name).
    Result<QVector<ConditionMark>> marks(qint64 jobNumber);
    // Replaces what is ticked for the job, in one transaction; an empty
    // item is left out, an item ticked twice kept once.
    Result<void> setMarks(qint64 jobNumber, const QVector<ConditionMark>& marks);

  private:
    Database& db_;
};

}  // namespace rs
