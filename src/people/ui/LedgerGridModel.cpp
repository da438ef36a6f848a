/*
 * Sets up the ledger grid: the constructor hands the base model nine columns, each a heading with
 * a function that takes its text from a LedgerRow.
 */
#include "people/ui/LedgerGridModel.h"

#include "core/db/TextForms.h"

namespace rs {

LedgerGridModel::LedgerGridModel(QObject* parent) : RecordTableModel<LedgerRow>(parent) {
    using R = LedgerRow;
    using C = RecordColumn<R>;
    // The order must match LedgerGridColumn: the ledger window hides 业务编号 by its index, 8, and
    // sets widths and export kinds by position.
    setColumns({
        C(QStringLiteral("单据编号"), [](const R& e) { return e.number; }),
        C(QStringLiteral("日期"), [](const R& e) { return dateText(e.date.date()); }),
        C(QStringLiteral("类型"),
          [](const R& e) {
              return e.typeText();
          }).withForeground([](const R& e) {
            return e.isIncome() ? QColor(0, 128, 128) : QColor(255, 0, 0);
        }),
        C(QStringLiteral("客户"), [](const R& e) { return e.customer; }),
        C(
            QStringLiteral("金额"), [](const R& e) { return e.amountText; },
            Qt::AlignRight | Qt::AlignVCenter),
        C(QStringLiteral("备注"), [](const R& e) { return e.remark; }),
        C(QStringLiteral("收入类型"), [](const R& e) { return e.incomeKind; }),
        C(QStringLiteral("员工"), [](const R& e) { return e.employee; }),
        C(QStringLiteral("业务编号"), [](const R& e) { return e.incomeNumber; }),
    });
}

}  // namespace rs
