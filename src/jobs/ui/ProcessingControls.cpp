/*
 * Builds the buttons, frames, search row, grid and pager shared by the job windows, so that they
 * look and behave alike. The small helpers are the base: jobSearchRow() puts its frame together
 * from frame(), rowLayout() and button(), and hands back the pieces for the window to connect.
 * Given a parent, the widgets belong to it and the caller does not delete them. showPageWindow()
 * then fills a pager after each page read.
 */
#include "jobs/ui/ProcessingControls.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/AppContext.h"
#include "core/db/Paging.h"
#include "widgets/CursorTableView.h"
#include "widgets/PagerBar.h"

namespace rs {

QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Inside a dialog a push button is auto-default, and Enter in a line edit would otherwise
    // press it.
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
    // Passing the parent installs the layout on it, so the parent must not have a layout yet.
    auto* row = new QHBoxLayout(parent);
    row->setContentsMargins(6, 3, 6, 3);
    row->setSpacing(4);
    return row;
}

JobSearchRow jobSearchRow(const QStringList& fields, QWidget* parent) {
    JobSearchRow r;
    r.frame = frame(QStringLiteral("外形框3"), parent);
    r.row = rowLayout(r.frame);
    r.row->addWidget(new QLabel(QStringLiteral("查找"), r.frame));
    r.field = new QComboBox(r.frame);
    r.field->setObjectName(QStringLiteral("组_业务查找"));
    r.field->addItems(fields);
    r.field->setCurrentIndex(0);
    r.text = new QLineEdit(r.frame);
    r.text->setObjectName(QStringLiteral("编_业务查找"));
    r.start = button(QStringLiteral("按_业务查找"), QStringLiteral("开始"), r.frame);
    r.row->addWidget(r.field);
    // The search text takes all spare width; the other controls keep their natural size.
    r.row->addWidget(r.text, 1);
    r.row->addWidget(r.start);
    return r;
}

QTableView* gridView(const QString& name, QAbstractItemModel* model, QWidget* parent) {
    return makeRowGrid(name, model, parent);
}

PagerBar* jobPager(QWidget* parent, int endButtonMaxWidth) {
    PagerBar::Look look;
    look.spacing = 4;
    look.buttonMaxWidth = 56;
    look.endButtonMaxWidth = endButtonMaxWidth;
    look.pageBoxWidth = 44;
    look.pageBoxTyped = true;
    look.rule = PagerBar::Rule::UntilPageCount;
    look.wrapSummary = true;  // long counts wrap instead of widening the window
    return new PagerBar(QStringLiteral("业务"), parent, look);
}

void showPageWindow(AppContext& ctx, PagerBar& pager, const PageWindow* window) {
    // A null window clears the page count and summary before the message appears, so no figures of
    // an earlier page stay beside the error.
    pager.setPageCount(window ? window->pageCount : 0);
    pager.setSummary(window ? window->summary() : QString());
    if (!window) ctx.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
}

}  // namespace rs
