#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "core/db/Result.h"

namespace rs {

class Database;

// The pick lists kept in the presets window, numbered as its rows.
enum class PresetCategory {
    Brand = 1,       // 机器品牌: 品牌
    Casing = 2,      // 机器外观: 外观
    Accessory = 3,   // 随机附件: 附件
    JobTitle = 4,    // 职务预置: 职务 with 工资
    Fault = 5,       // 机器故障: 故障 of 类型 故障
    FaultCause = 6,  // 故障原因: 故障 of 类型 原因
    Supplier = 7,    // 供货商: 进货商
    Condition = 8,   // 外观检查: 外观检查项, what is looked at on a machine at intake
};

constexpr int kPresetCategoryCount = 8;

struct PresetEntry {
    QString text;
    QVariant salary;  // 工资 of a job title (a number or null); null elsewhere
};

// The statements of the presets window. The entry text is the key of an
// entry: rename and delete find the row by its text (and by its 类型 for
// faults and fault causes). Every text is a unique key, so adding or
// renaming to a text the list holds already is refused by the database.
class PresetStore {
  public:
    explicit PresetStore(Database& db) : db_(db) {}

    // 机器品牌 … 供货商
    static QString categoryText(PresetCategory category);

    // The entries in table order.
    Result<QVector<PresetEntry>> entries(PresetCategory category);

    // Only the texts, for the pick lists of other windows.
    Result<QStringList> texts(PresetCategory category);

    // The salary is stored for job titles only. A failure when the database
    // refused the row (typically a duplicate text).
    Result<void> add(PresetCategory category, const QString& text, double salary = 0);
    // A failure when the database refused the change or no entry has oldText.
    Result<void> rename(PresetCategory category, const QString& oldText, const QString& newText,
                        double salary = 0);
    // A failure when it failed or no entry has this text. Staff store their job
    // title as its position in the list, so deleting a title moves, in the
    // same transaction, the staff holding it to -1 (no title) and those
    // holding a later title one position up: everyone keeps their title.
    Result<void> remove(PresetCategory category, const QString& text);

  private:
    // The entries the condition picks, recorded as deleted from the
    // category, inside the caller's transaction.
    Result<void> recordRemoval(PresetCategory category, const QString& where,
                               const QVariantList& binds, const QString& text);
    Result<void> removeJobTitle(const QString& title);
    // Runs a statement meant for one entry; a failure when it failed or
    // changed no row.
    Result<void> changeOne(const QString& sql, const QVariantList& binds, const QString& text);

    Database& db_;
};

}  // namespace rs
