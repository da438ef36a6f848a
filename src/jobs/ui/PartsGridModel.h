#pragma once

#include "widgets/TextTableModel.h"

namespace rs {

// The parts grid of the processing window: like every grid, but the price
// and total cells show their numbers with two decimals. The cell texts stay
// as stored and typed; only what the grid displays is formatted.
class PartsGridModel : public TextTableModel {
    Q_OBJECT
  public:
    using TextTableModel::TextTableModel;
    QVariant data(const QModelIndex& index, int role) const override;
};

}  // namespace rs
