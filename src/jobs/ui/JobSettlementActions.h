#pragma once

#include <QObject>
#include <QString>

#include "jobs/JobSettlement.h"

class QComboBox;
class QPushButton;

namespace rs {

class AppContext;
class Database;
class JobProcessingWindow;

// The group 信息 of the processing window: the status box, the
// cancellation of a job and its pickup with the settlement.
class JobSettlementActions : public QObject {
    Q_OBJECT
  public:
    struct Controls {
        QComboBox* statusBox = nullptr;       // 组_维修状态
        QPushButton* cancelButton = nullptr;  // 按钮2 取消维修
        QPushButton* pickupButton = nullptr;  // 按钮_取机 取机结算
    };
    JobSettlementActions(AppContext& ctx, Database& db, JobProcessingWindow& window,
                         const Controls& controls);

  private:
    void statusChosen(int index);
    // refusal: the message for a job that is settled already.
    void pickup(const QString& refusal);
    void cancel();
    // Settled as the grid shows it, or as stored when the grid is behind.
    bool isFinished(qint64 job);

    AppContext& ctx_;
    JobSettlement settlement_;
    JobProcessingWindow& window_;
    Controls c_;
};

}  // namespace rs
