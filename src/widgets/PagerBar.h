#pragma once

#include <QFrame>
#include <QString>
#include <functional>
#include <optional>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rs {

// The pager under a paged list: 首页 / 上一页 / page box / 下一页 / 尾页, the
// pages label and whatever the window adds after it (the total, 导出). The
// controls are named from the window's prefix ("配件" gives 配件_首页,
// 配件_当前页数, 配件_页数 …). A move the clerk asks for first asks the leave
// check (the unsaved-changes question), then puts the new page into the box
// and emits pageChosen; the window reads its page then.
class PagerBar : public QFrame {
    Q_OBJECT
  public:
    enum class Move { First, Previous, Next, Last };
    // Where 下一页 and 尾页 stop. Bounded: at the last page, and nowhere in an
    // empty list. UntilPageCount: they act while the page shown is not the
    // page count, so an empty list (0 pages) counts up from 1 and 尾页 shows
    // 0, as the inventory, sales and follow-up windows always did.
    enum class Rule { Bounded, UntilPageCount };

    // How the windows' pagers look; the defaults are the framed pager of
    // the register windows.
    struct Look {
        QString frameName = QStringLiteral("客户_外形框");  // empty: no frame, no margins
        int spacing = -1;                                   // -1: the style's
        int buttonPadding = 28;     // a button is its caption's width plus this…
        int buttonMaxWidth = 0;     // …unless this is set: natural width up to it
        int endButtonMaxWidth = 0;  // 首页 and 尾页 up to this instead, when set
        int pageBoxWidth = 0;       // 0: five digits wide
        bool pageBoxTyped = false;  // the clerk may type a page into the box
        bool wrapSummary = false;   // a long pages label wraps instead of being cut
        Rule rule = Rule::Bounded;
    };

    PagerBar(const QString& prefix, QWidget* parent, const Look& look);
    PagerBar(const QString& prefix, QWidget* parent) : PagerBar(prefix, parent, Look{}) {}

    // The page a move goes to from the page text shown, or nothing when
    // the move does nothing there (already on that page, or no page to go
    // to). A text that is not a whole number of at least 1 reads as page 1.
    static std::optional<qint64> target(Move move, const QString& pageText, qint64 pageCount,
                                        Rule rule = Rule::Bounded);

    // Asked before a move; false stays on the page.
    void setLeaveCheck(std::function<bool()> check) { leaveCheck_ = std::move(check); }
    // Widgets after the pages label (a total, the export button).
    void addTrailing(QWidget* widget);

    QString pageText() const;
    // The page the box stands for (a page text that is no page reads as 1).
    qint64 page() const;
    // Set by the program: a new list starts at page 1.
    void setPage(qint64 page);
    void setPageCount(qint64 pageCount) { pageCount_ = pageCount; }
    qint64 pageCount() const { return pageCount_; }
    // A list shown whole (a search's result): page 1 of 1, so that the
    // moves stay on it instead of going back to the paged list.
    void showWhole() {
        setPage(1);
        setPageCount(1);
    }
    void setSummary(const QString& text);
    QLabel* summaryLabel() const { return summary_; }
    QLineEdit* pageBox() const { return pageBox_; }

    // The clerk's move, as a click on its button does.
    void move(Move move);
    // A page typed into the box (Enter): the window reads it as its page.
    void goToTypedPage();

  signals:
    // The clerk moved to another page; pageText() holds it.
    void pageChosen();

  private:
    QHBoxLayout* row_ = nullptr;
    QLineEdit* pageBox_ = nullptr;
    QLabel* summary_ = nullptr;
    qint64 pageCount_ = 0;
    Rule rule_ = Rule::Bounded;
    std::function<bool()> leaveCheck_;
};

}  // namespace rs
