#pragma once

#include "widgets/TextTableModel.h"

namespace rs {

// A grid model whose rows' text colour paints one column only, as in lists
// where just the state or type cell is coloured.
class OneColumnColorModel : public TextTableModel {
    Q_OBJECT
  public:
    OneColumnColorModel(int colouredColumn, QObject* parent = nullptr)
        : TextTableModel(parent), column_(colouredColumn) {}
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::ForegroundRole && index.column() != column_) return {};
        return TextTableModel::data(index, role);
    }

  private:
    int column_;
};

}  // namespace rs
