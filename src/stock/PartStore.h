#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <optional>

#include "core/db/Numbers.h"
#include "core/db/Paging.h"
#include "core/db/Result.h"
#include "core/export/ExportSource.h"
#include "stock/PartList.h"
#include "stock/PartRecord.h"

namespace rs {

class Database;

// The columns the inventory search looks in, in the order of the search box.
enum class PartSearchField { Number, Name, Model };

// Parts as one list shows them, with the purchase value of the stock listed.
struct PartRows {
    QVector<PartRecord> parts;
    double purchaseValue = 0;  // Σ 数量 × 进货价 over the listed parts
};

struct PartPage {
    PageWindow window;
    QVector<PartRecord> parts;  // ascending part number
    double purchaseValue = 0;
};

// The parts inventory (配件管理) and the catalogue lists its editor offers.
class PartStore {
  public:
    explicit PartStore(Database& db) : db_(db) {}

    // The number of parts whose 警戒线 is above 数量.
    Result<qint64> lowStockCount();

    // "PJ-12" for 12.
    static QString shownNumber(qint64 number);
    // A shown part number back to the stored one: the first three characters
    // are dropped whatever they are; the rest must be a whole number.
    static std::optional<qint64> numberFromShown(const QString& shown);

    // A page of 200 in part-number order; the page text as the page box holds it.
    Result<PartPage> page(const QString& pageText);
    // The list another window asked for (the low-stock list).
    Result<PartRows> list(const PartListRequest& request);
    // Every part whose column contains the text. For the part number, a text
    // holding "PJ-" in any case and width searches for its text after the
    // first three characters; any other text is searched as typed.
    Result<PartRows> search(PartSearchField field, const QString& text);

    // An export of parts under the grid's headers: PJ-n, 名称, 型号, then
    // 警戒线, 数量, 进货价, 销售价 as numbers, 进货商, and the stock's purchase
    // value 数量 × 进货价.
    static QVector<ExportColumn> exportColumns(const QStringList& headers);
    static QVariantList exportCells(const PartRecord& part);
    // Every part in part-number order (all pages), read in blocks; null when
    // the parts cannot be counted.
    std::unique_ptr<ExportSource> exportAll(const QStringList& headers);

    // The part as stored now; an empty value when there is no such part.
    Result<std::optional<PartRecord>> find(qint64 number);
    Result<qint64> nextNumber();

    enum class SaveResult { Saved, Duplicate, Failed };
    // (名称, 型号) is the key of a part: adding or changing a part so that it
    // repeats another part's pair is refused as Duplicate. A new part is
    // stored under part.number; when that is the number the window proposed
    // (NumberUse::Proposed) and it was taken meanwhile, under the next free
    // one (claimNumber), which numberGiven receives.
    SaveResult add(const PartRecord& part, NumberUse use = NumberUse::Exact,
                   qint64* numberGiven = nullptr);
    // Changes the part with part.number; a part that is not there is Failed.
    // With the quantity the editor loaded: when part.quantity is still that
    // quantity the stored 数量 is left as it is, so that stock a sale or a
    // job took meanwhile at another counter is not written back.
    SaveResult change(const PartRecord& part, std::optional<double> loadedQuantity = std::nullopt);
    // Deletes the part; a failure when a statement failed or there was no
    // such part.
    Result<void> remove(qint64 number);

    // The part's 数量; nothing inside when the part is not stocked or its
    // quantity is missing.
    Result<std::optional<double>> stockOf(qint64 number);
    // Lowers the stock by the quantity, relative to what is stored, so that
    // stock taken meanwhile at another counter is not written back. False
    // inside when the part is no longer stocked (no row changed). Runs inside
    // the caller's transaction.
    Result<bool> take(qint64 number, double quantity);

    // Choice lists of the editor, in table order.
    Result<QStringList> partNames();
    Result<QStringList> modelsOf(const QString& partName);
    Result<QStringList> suppliers();

    // Whether another part than `except` has the pair already.
    Result<bool> pairTaken(const QString& name, const QString& model, std::optional<qint64> except);

  private:
    Result<PartRows> readAll(const ListQuery& query);

    Database& db_;
};

}  // namespace rs
