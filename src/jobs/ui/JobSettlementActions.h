#pragma once

#include <QGroupBox>
#include <optional>

#include "core/ClerkSettings.h"
#include "jobs/JobSettlement.h"
#include "jobs/JobSignature.h"
#include "jobs/JobStore.h"
#include "jobs/ui/JobPrintForms.h"
#include "jobs/ui/JobQuoteGroup.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace rs {

class AppContext;
class ChoiceBox;
struct Session;

// The job at the processing window's cursor as its grid lists it.
struct ListedJob {
    qint64 number = 0;
    bool finished = false;  // the grid's record says 已完成
};

// The group 信息 of the processing window: the status box, the warranty
// type, serial number and completion time of the current job, its
// cancellation and its pickup with the settlement, and the customer notice.
// The window hands it the current job and the quote as shown; it tells the
// window what it changed.
class JobSettlementActions : public QGroupBox {
    Q_OBJECT
  public:
    JobSettlementActions(AppContext& ctx, Session& session, QWidget* parent = nullptr);

    void setJob(std::optional<ListedJob> job) { job_ = job; }
    // The fee boxes as they stand, for the pickup question and its figures.
    void setQuote(const ShownQuote& quote) { quote_ = quote; }
    // Warranty type and serial number of the job's intake data.
    void showIntake(const Job& job);
    // Status box and completion time.
    void showState(const Job& job);
    void clear();

  signals:
    // The status of the job was set (0-3); its listed row is behind.
    void statusChanged(qint64 job);
    // The job was picked up and settled; its listed row is behind.
    void pickedUp(qint64 job);
    // The job was deleted.
    void cancelled(qint64 job);
    void printRequested(JobForm form, qint64 job);
    // A deposit was booked for the job.
    void depositTaken(qint64 job);

  private:
    void statusChosen(int index);
    void warrantyChosen(int index);
    // refusal: the message for a job that is settled already.
    void pickup(const QString& refusal);
    void cancel();
    // 收定金: asks the amount and books it.
    void takeDeposit();
    void showDeposit(qint64 job);
    // 保修至: the end a pickup would give (by the kind of warranty, from
    // today), the end stored for a job picked up, or the end a warranty
    // return inherited (not to be changed).
    void showWarranty(const Job& job);
    void proposeWarranty(const QString& kind);
    // The end the clerk confirmed; invalid for none.
    QDate confirmedWarrantyEnd() const;
    // The pickup, and the customer's signature with it in one transaction.
    Result<void> pickupSigned(const PickupRequest& request,
                              const std::optional<SignatureStrokes>& signature);
    // Settled as the grid lists it, or as stored when the grid is behind.
    bool isFinished(const ListedJob& job);

    AppContext& ctx_;
    Session& session_;
    JobSettlement settlement_;
    JobStore store_;
    std::optional<ListedJob> job_;
    ShownQuote quote_;
    ChoiceBox* statusBox_ = nullptr;
    ChoiceBox* warranty_ = nullptr;
    QLabel* serial_ = nullptr;
    QLineEdit* completed_ = nullptr;
    QLabel* deposit_ = nullptr;
    QDateEdit* warrantyEnd_ = nullptr;
    ClerkSettings clerk_;
    bool warrantyInherited_ = false;
};

}  // namespace rs
