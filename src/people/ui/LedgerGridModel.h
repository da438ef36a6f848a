#pragma once

#include <QColor>

#include "widgets/TextTableModel.h"

namespace rs {

// The ledger grid: its rows come in blocks, each with its type (0 收入,
// 1 支出) as the row's record; the type cell is teal for income and red for
// anything else.
class LedgerGridModel : public TextTableModel {
    Q_OBJECT
  public:
    LedgerGridModel(int typeColumn, QObject* parent = nullptr)
        : TextTableModel(parent), typeColumn_(typeColumn) {}
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::ForegroundRole) return TextTableModel::data(index, role);
        if (index.column() != typeColumn_ || !index.isValid() || index.row() >= rowCount())
            return {};
        const QVariant type = row(index.row()).record;
        return type.isValid() && type.toInt() == 0 ? QColor(0, 128, 128) : QColor(255, 0, 0);
    }

  private:
    int typeColumn_;
};

}  // namespace rs
