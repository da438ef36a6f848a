#pragma once

#include <QObject>
#include <optional>

#include "jobs/JobParts.h"

class QLabel;
class QPoint;
class QPushButton;
class QTableView;

namespace rs {

class BalloonLabel;

class AppContext;
class JobProcessingWindow;
struct PartRecord;
struct Session;
class TextTableModel;

// The columns of the processing window's parts grid.
enum PartsGridColumn : int {
    kPartNumberColumn = 0,    // PJ-n
    kPartNameColumn = 1,      // 名称
    kPartModelColumn = 2,     // 型号
    kPartQuantityColumn = 3,  // 数量, editable
    kPartPriceColumn = 4,     // 价格, editable
    kPartTotalColumn = 5,     // 总汇
    kPartPurchaseColumn = 6,  // purchase price per piece, not shown
};

// The tab 更换配件 of the processing window: imports parts from the
// inventory, stores every quantity and price edit with the stock check,
// removes parts and takes the job's parts out of stock. The grid always
// shows what is stored for the job at the window's cursor.
class JobPartsTab : public QObject {
    Q_OBJECT
  public:
    struct Controls {
        TextTableModel* model = nullptr;
        QTableView* grid = nullptr;
        QPushButton* importButton = nullptr;  // 超级按钮2 导入配件
        QPushButton* removeButton = nullptr;  // 超级按钮3 删除
        QPushButton* deductButton = nullptr;  // 超级按钮4 确认从库存扣除
        BalloonLabel* help = nullptr;         // 标签7 需要帮助？
    };
    JobPartsTab(AppContext& ctx, Session& session, JobProcessingWindow& window,
                const Controls& controls);

    // The balloon shown by 需要帮助？.
    static QString helpHtml();

  private:
    void importParts();
    void addPickedPart(qint64 job, const PartRecord& part);
    void cellEdited(int row, int column);
    void removePart();
    void deductStock();

    AppContext& ctx_;
    Session& session_;
    JobProcessingWindow& window_;
    Controls c_;
    JobParts parts_;
};

}  // namespace rs
