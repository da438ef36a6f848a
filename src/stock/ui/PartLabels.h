#pragma once

#include <QDialog>
#include <QVector>

#include "core/ShopDetails.h"
#include "stock/PartRecord.h"
#include "widgets/Labels.h"

class QRadioButton;
class QSpinBox;

namespace rs {

class AppContext;

// What a part's label says: the shop's name, the part's name and model, the
// sale price and the Code 128 of its shown number (PJ-n).
LabelContent partLabel(const PartRecord& part, const ShopDetails& shop);

// How many labels of each part: the same number of each, or as many as
// are in stock (none for a part out of stock).
struct LabelCopies {
    bool byStock = false;
    int each = 1;
};
constexpr int kMaxLabelsAtOnce = 2000;
// The labels of the parts, each part's copies one after the other.
QVector<LabelContent> partLabels(const QVector<PartRecord>& parts, const LabelCopies& copies,
                                 const ShopDetails& shop);

// 打印配件标签: which parts (the one at the cursor, or every part listed)
// and how many labels of each; 预览打印 opens the print preview on the
// label stock chosen in 软件设置.
class PartLabelDialog : public QDialog {
    Q_OBJECT
  public:
    PartLabelDialog(AppContext& ctx, const ShopDetails& shop, std::optional<PartRecord> current,
                    QVector<PartRecord> listed, QWidget* parent = nullptr);

    // The labels as the choices stand.
    QVector<LabelContent> labels() const;
    void accept() override;

  private:
    AppContext& ctx_;
    ShopDetails shop_;
    std::optional<PartRecord> current_;
    QVector<PartRecord> listed_;
    QRadioButton* currentOnly_ = nullptr;
    QRadioButton* byStock_ = nullptr;
    QSpinBox* each_ = nullptr;
};

}  // namespace rs
