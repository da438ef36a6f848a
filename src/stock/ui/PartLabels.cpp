/*
 * Turns part records into label contents and lets the user choose which parts and how many copies
 * go to the print preview. One function builds a single label and another repeats it per part. The
 * dialog calls the latter through labels(), which reads the radio buttons and the spin box at that
 * moment. Accepting counts the result, refuses an empty or oversized batch with a message, and
 * otherwise closes the dialog and hands the labels over.
 */
#include "stock/ui/PartLabels.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "core/AppContext.h"
#include "core/db/TextForms.h"
#include "stock/PartStore.h"

namespace rs {

LabelContent partLabel(const PartRecord& part, const ShopDetails& shop) {
    LabelContent l;
    l.heading =
        shop.name.trimmed().isEmpty() ? QStringLiteral("禾川维修工具箱") : shop.name.trimmed();
    l.title = part.name;
    // A blank model adds no line, so the label has no empty row between name and price.
    if (!part.model.trimmed().isEmpty()) l.lines = {part.model};
    l.emphasis = QStringLiteral("售价 ￥") + QString::number(part.salePrice, 'f', 2);
    // PartsInventoryWindow::scanned reads this PJ- form back, so code and scanner must keep the
    // same format.
    l.code = PartStore::shownNumber(part.number);
    return l;
}

QVector<LabelContent> partLabels(const QVector<PartRecord>& parts, const LabelCopies& copies,
                                 const ShopDetails& shop) {
    QVector<LabelContent> out;
    for (const PartRecord& p : parts) {
        // Stock may be fractional or negative: 2.5 gives 3 labels, -1 gives none.
        const double n = copies.byStock ? std::ceil(std::max(0.0, p.quantity)) : copies.each;
        const LabelContent label = partLabel(p, shop);
        // The <= lets the list grow to one past the limit, 2001 labels, and no further. accept()
        // can then tell too many from exactly 2000 without building a huge list.
        for (int i = 0; i < n && out.size() <= kMaxLabelsAtOnce; ++i) out << label;
    }
    return out;
}

PartLabelDialog::PartLabelDialog(AppContext& ctx, const ShopDetails& shop,
                                 std::optional<PartRecord> current, QVector<PartRecord> listed,
                                 QWidget* parent)
    : QDialog(parent),
      ctx_(ctx),
      shop_(shop),
      current_(std::move(current)),
      listed_(std::move(listed)) {
    setWindowTitle(QStringLiteral("打印配件标签"));
    setObjectName(QStringLiteral("打印配件标签"));
    // Read the members from here on: the constructor arguments current and listed have been moved
    // from.
    currentOnly_ = new QRadioButton(
        current_ ? QStringLiteral("当前配件（%1 %2）")
                       .arg(PartStore::shownNumber(current_->number), current_->name)
                 : QStringLiteral("当前配件"),
        this);
    currentOnly_->setObjectName(QStringLiteral("选_当前配件"));
    currentOnly_->setEnabled(current_.has_value());
    auto* all =
        new QRadioButton(QStringLiteral("列表中的全部配件（%1种）").arg(listed_.size()), this);
    all->setObjectName(QStringLiteral("选_列表配件"));
    (current_ ? currentOnly_ : all)->setChecked(true);
    // Radio buttons with one parent exclude each other, so each question needs its own group.
    // Without them, choosing the copies would undo the choice of parts.
    auto* which = new QButtonGroup(this);
    which->addButton(currentOnly_);
    which->addButton(all);

    auto* same = new QRadioButton(QStringLiteral("每种"), this);
    same->setObjectName(QStringLiteral("选_每种份数"));
    same->setChecked(true);
    each_ = new QSpinBox(this);
    each_->setObjectName(QStringLiteral("编_标签份数"));
    each_->setRange(1, 999);
    each_->setValue(1);
    each_->setSuffix(QStringLiteral(" 张"));
    byStock_ = new QRadioButton(QStringLiteral("按库存数量"), this);
    byStock_->setObjectName(QStringLiteral("选_按库存"));
    auto* copies = new QButtonGroup(this);
    copies->addButton(same);
    copies->addButton(byStock_);
    // The spin box does not count while copies follow the stock.
    connect(byStock_, &QRadioButton::toggled, each_, [this](bool on) { each_->setEnabled(!on); });

    auto* copiesRow = new QHBoxLayout;
    copiesRow->addWidget(same);
    copiesRow->addWidget(each_);
    copiesRow->addWidget(byStock_);
    copiesRow->addStretch(1);
    auto* stock = new QLabel(
        QStringLiteral("标签纸：%1（在软件设置中选择）")
            .arg(labelStockName(chosenLabelStock(shop_.partLabelStock, partLabelStocks()))),
        this);
    stock->setObjectName(QStringLiteral("标_标签纸"));
    auto* ok = new QPushButton(QStringLiteral("预览打印"), this);
    ok->setObjectName(QStringLiteral("按钮_预览打印"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("按钮_取消"));
    cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* box = new QVBoxLayout(this);
    box->addWidget(currentOnly_);
    box->addWidget(all);
    box->addLayout(copiesRow);
    box->addWidget(stock);
    box->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &PartLabelDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QVector<LabelContent> PartLabelDialog::labels() const {
    QVector<PartRecord> parts;
    // The second test guards the dereference when the dialog was opened without a current part.
    if (currentOnly_->isChecked() && current_)
        parts = {*current_};
    else
        parts = listed_;
    return partLabels(parts, {byStock_->isChecked(), each_->value()}, shop_);
}

void PartLabelDialog::accept() {
    // Built once, so the labels counted here are the ones previewed.
    const QVector<LabelContent> l = labels();
    if (l.isEmpty()) {
        ctx_.message(QStringLiteral("没有要打印的标签！（按库存数量时，库存为0的配件不打印）"));
        return;
    }
    if (l.size() > kMaxLabelsAtOnce) {
        ctx_.message(QStringLiteral("一次最多打印%1张标签，请少选一些配件或减少份数。")
                         .arg(kMaxLabelsAtOnce));
        return;
    }
    // The base version closes the dialog; a refusal above returns earlier and leaves it open with
    // its choices.
    QDialog::accept();
    previewLabels(ctx_, chosenLabelStock(shop_.partLabelStock, partLabelStocks()), l,
                  QStringLiteral("配件标签"));
}

}  // namespace rs
