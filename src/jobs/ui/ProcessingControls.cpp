#include "jobs/ui/ProcessingControls.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>

#include "widgets/CursorTableView.h"

namespace rs {

QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QFrame* frame(const QString& name, QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

QHBoxLayout* rowLayout(QWidget* parent) {
    auto* row = new QHBoxLayout(parent);
    row->setContentsMargins(6, 3, 6, 3);
    row->setSpacing(4);
    return row;
}

QTableView* gridView(const QString& name, QAbstractItemModel* model, QWidget* parent) {
    return makeRowGrid(name, model, parent);
}

}  // namespace rs
