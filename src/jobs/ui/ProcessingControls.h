#pragma once

#include <QString>
#include <QStringList>

class QAbstractItemModel;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace rs {

class AppContext;
class PagerBar;
struct PageWindow;

// Controls the job windows (processing with its parts, follow-up) build alike.

// A picked-up job's quote, fees and parts are what its receipt and ledger
// row say: changing them is refused with this.
inline const QString kFinishedJobClosed =
    QStringLiteral("该业务已经取机结算，报价、费用和配件不能再修改！");

// A named button that Enter in a field does not press.
QPushButton* button(const QString& name, const QString& caption, QWidget* parent);
// A named frame with a panel border.
QFrame* frame(const QString& name, QWidget* parent);
// The row of controls inside such a frame.
QHBoxLayout* rowLayout(QWidget* parent);
// The job windows' search in frame 外形框3: 查找, the columns (组_业务查找),
// the text (编_业务查找) and 开始 (按_业务查找), in that order in its row.
struct JobSearchRow {
    QFrame* frame;
    QHBoxLayout* row;
    QComboBox* field;
    QLineEdit* text;
    QPushButton* start;
};
JobSearchRow jobSearchRow(const QStringList& fields, QWidget* parent);
// A read-only grid of whole rows whose cursor follows the clerk's moves.
QTableView* gridView(const QString& name, QAbstractItemModel* model, QWidget* parent);
// The job windows' pager (prefix 业务): spacing 4, buttons up to 56 wide, a
// page box of 44 that takes a typed page, a wrapping summary; 下一页 counts
// on while the page is not the page count.
PagerBar* jobPager(QWidget* parent, int endButtonMaxWidth = 0);
// A page's count and summary in the pager; with no page (its read failed)
// an empty pager and the program's read-failure message.
void showPageWindow(AppContext& ctx, PagerBar& pager, const PageWindow* window);

}  // namespace rs
