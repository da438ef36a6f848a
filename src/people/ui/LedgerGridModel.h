#pragma once

#include <QColor>

#include "widgets/TextTableModel.h"

namespace rs {

// The ledger grid: its rows come in blocks, so the colour of the type cell
// follows the cell's text (收入 teal, anything else red) instead of being
// stored with each row.
class LedgerGridModel : public TextTableModel {
    Q_OBJECT
  public:
    LedgerGridModel(int typeColumn, QObject* parent = nullptr)
        : TextTableModel(parent), typeColumn_(typeColumn) {}
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::ForegroundRole) return TextTableModel::data(index, role);
        if (index.column() != typeColumn_ || !index.isValid() || index.row() >= rowCount())
            return {};
        return cellText(index.row(), typeColumn_) == QStringLiteral("收入") ? QColor(0, 128, 128)
                                                                            : QColor(255, 0, 0);
    }

  private:
    int typeColumn_;
};

}  // namespace rs
