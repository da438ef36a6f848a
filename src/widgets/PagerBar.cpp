/*
 * Builds a pager row and turns clicks, or Enter in the page box, into page changes. The box's text
 * is the only record of the current page: moves read it, work out a target from it and the page
 * count, and write the result back. The leave check runs before the box is rewritten, and
 * pageChosen follows the rewrite, so a listener that reads page() gets the new page. Setting the
 * page from the program takes neither step.
 */
#include "widgets/PagerBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/db/Paging.h"

namespace rs {

PagerBar::PagerBar(const QString& prefix, QWidget* parent, const Look& look)
    : QFrame(parent), rule_(look.rule) {
    row_ = new QHBoxLayout(this);
    if (look.frameName.isEmpty()) {
        row_->setContentsMargins(0, 0, 0, 0);
    } else {
        setObjectName(look.frameName);
        setFrameShape(QFrame::StyledPanel);
        row_->setContentsMargins(6, 3, 6, 3);
    }
    if (look.spacing >= 0) row_->setSpacing(look.spacing);

    auto button = [&](const QString& name, const QString& caption, Move m) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(prefix + QLatin1Char('_') + name);
        // In a dialog, Enter in a text box could otherwise press one of these buttons.
        b->setAutoDefault(false);
        // An end button without a limit of its own falls back to buttonMaxWidth. With neither set
        // the width is fixed: a caption 26 pixels wide and the default padding of 28 give 54.
        const bool end = m == Move::First || m == Move::Last;
        if (end && look.endButtonMaxWidth > 0)
            b->setMaximumWidth(look.endButtonMaxWidth);
        else if (look.buttonMaxWidth > 0)
            b->setMaximumWidth(look.buttonMaxWidth);
        else
            b->setFixedWidth(b->fontMetrics().horizontalAdvance(caption) + look.buttonPadding);
        // m is captured by value, since the parameter is gone by the time of the click.
        connect(b, &QPushButton::clicked, this, [this, m] { move(m); });
        row_->addWidget(b);
    };
    button(QStringLiteral("首页"), QStringLiteral("首页"), Move::First);
    button(QStringLiteral("上一页"), QStringLiteral("上一页"), Move::Previous);
    pageBox_ = new QLineEdit(QStringLiteral("1"), this);
    pageBox_->setObjectName(prefix + QStringLiteral("_当前页数"));
    pageBox_->setAlignment(Qt::AlignCenter);
    pageBox_->setReadOnly(!look.pageBoxTyped);
    pageBox_->setFixedWidth(
        look.pageBoxWidth > 0
            ? look.pageBoxWidth
            : pageBox_->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    row_->addWidget(pageBox_);
    if (look.pageBoxTyped)
        connect(pageBox_, &QLineEdit::returnPressed, this, &PagerBar::goToTypedPage);
    button(QStringLiteral("下一页"), QStringLiteral("下一页"), Move::Next);
    button(QStringLiteral("尾页"), QStringLiteral("尾页"), Move::Last);
    summary_ = new QLabel(this);
    summary_->setObjectName(prefix + QStringLiteral("_页数"));
    summary_->setTextFormat(Qt::PlainText);
    // A long summary of a huge list must not widen the window.
    if (look.wrapSummary)
        summary_->setWordWrap(true);
    else
        summary_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The stretch gives the label the spare width, so widgets added later sit at the right edge.
    row_->addWidget(summary_, 1);
}

std::optional<qint64> PagerBar::target(Move move, const QString& pageText, qint64 pageCount,
                                       Rule rule) {
    const qint64 page = parsePageText(pageText);
    // The box shows exactly this text after a move; a move that would not
    // change it does nothing.
    auto unlessShown = [&](qint64 to) -> std::optional<qint64> {
        // Texts are compared, not numbers: on "abc", which reads as page 1, First still yields 1
        // and so tidies the box.
        if (QString::number(to) == pageText) return std::nullopt;
        return to;
    };
    switch (move) {
        case Move::First:
            return unlessShown(1);
        case Move::Previous:
            return unlessShown(page > 1 ? page - 1 : 1);
        case Move::Next:
            // On page 7 of 5 Bounded stops, while UntilPageCount goes on to 8, because only
            // equality stops it.
            if (rule == Rule::UntilPageCount ? page == pageCount : page >= pageCount)
                return std::nullopt;
            return page + 1;
        case Move::Last:
            if (rule == Rule::Bounded && pageCount < 1) return std::nullopt;
            return unlessShown(pageCount);
    }
    return std::nullopt;
}

void PagerBar::move(Move m) {
    const std::optional<qint64> to = target(m, pageBox_->text(), pageCount_, rule_);
    if (!to) return;
    // Asked only once there is somewhere to go, so a move that does nothing raises no question.
    if (leaveCheck_ && !leaveCheck_()) return;
    pageBox_->setText(QString::number(*to));
    emit pageChosen();
}

void PagerBar::goToTypedPage() {
    // Within the list: a page past the last is the last, anything else
    // that is no page the first. A list of one page (a search's result
    // shown whole) has nowhere to go.
    qint64 page = parsePageText(pageBox_->text());
    if (pageCount_ > 0 && page > pageCount_) page = pageCount_;
    // Also covers a count of 0. The box is reset without asking the leave check or emitting
    // pageChosen.
    if (pageCount_ <= 1) {
        pageBox_->setText(QStringLiteral("1"));
        return;
    }
    if (leaveCheck_ && !leaveCheck_()) return;
    // With 5 pages a typed "9" becomes "5". The earlier page is not known here, so Enter on the
    // same page emits pageChosen again.
    pageBox_->setText(QString::number(page));
    emit pageChosen();
}

void PagerBar::addTrailing(QWidget* widget) {
    widget->setParent(this);
    row_->addWidget(widget);
}

QString PagerBar::pageText() const { return pageBox_->text(); }

qint64 PagerBar::page() const { return parsePageText(pageBox_->text()); }

// The page is not held to the page count, and pageChosen is not emitted.
void PagerBar::setPage(qint64 page) { pageBox_->setText(QString::number(page)); }

void PagerBar::setSummary(const QString& text) { summary_->setText(text); }

}  // namespace rs
