#pragma once

#include <QDialog>
#include <optional>

#include "jobs/CustomerHistory.h"
#include "jobs/Job.h"
#include "jobs/JobSignature.h"
#include "jobs/JobStore.h"
#include "jobs/JobWarranty.h"
#include "jobs/ui/JobPickers.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;

namespace rs {

class AppContext;
class ConditionChecklist;
class CustomerHistoryPanel;
class PhotoStrip;
struct Session;
class UnsavedChanges;

// Opens the registration window on an existing job, to correct its intake data.
struct EditJob {
    qint64 number = 0;
};

// 维修业务[接机登记]: registers new jobs one after another, or corrects the
// intake data of one job. Under the fields, the condition checklist and the
// photos of the machine; 客户签名 takes the customer's signature. A new
// job's ticks, photos and signature are stored with it in one transaction.
class RegistrationWindow : public QDialog {
    Q_OBJECT
  public:
    // New jobs.
    RegistrationWindow(AppContext& ctx, Session& session, QWidget* parent = nullptr);
    // The intake data of an existing job.
    RegistrationWindow(AppContext& ctx, Session& session, EditJob edit, QWidget* parent = nullptr);

    void setPickers(JobPickers pickers) { pickers_ = std::move(pickers); }
    bool isModifyMode() const { return edit_.has_value(); }
    const UnsavedChanges& unsavedChanges() const { return *unsaved_; }

    // Closing (关闭, Esc, the close box) asks first when typed data is unsaved.
    void reject() override;

  signals:
    // A job's intake data was stored; the processing window refreshes its list.
    void jobModified(qint64 number);

  private:
    void buildUi();
    void fillLists();
    void showNextNumber();
    void loadJob(qint64 number);
    void machineChosen();
    void pickCustomer();
    void pickFault();
    void submit();
    bool checkRequired(bool technicianRequired);
    // The job the fields describe; nothing when a time box or the number
    // box does not read.
    // false, with a message naming the field, when a time cannot be read.
    bool clocksReadable();
    std::optional<Job> jobFromFields() const;
    void clearPerJobFields();
    void setUpKeyboard();
    // 客户签名: a new job's signature is held until it is registered; an
    // existing job without one is signed at once.
    void sign();
    void showSignatureState(bool signed_);
    // Opens or folds the checklist and photos under the fields.
    void showExtras(bool shown);
    // The customer's history beside the form, for the name and phones as
    // typed; a warranty return the machine's keys match, shown under the
    // form.
    void lookUpCustomer();
    void showHistory(const QVector<HistoryEntry>& entries);
    void fillFromHistory(const HistoryEntry& entry);
    void checkWarranty();
    MachineKey machineKey() const;

    AppContext& ctx_;
    Session& session_;
    JobStore store_;
    std::optional<EditJob> edit_;
    JobPickers pickers_;

    QLineEdit* numberEdit_ = nullptr;
    QComboBox* intakeKind_ = nullptr;
    QDateEdit* intakeDate_ = nullptr;
    QLineEdit* intakeClock_ = nullptr;
    QDateEdit* appointmentDate_ = nullptr;
    QLineEdit* appointmentClock_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* phone_ = nullptr;
    QLineEdit* mobile_ = nullptr;
    QLineEdit* email_ = nullptr;
    QLineEdit* address_ = nullptr;
    QComboBox* brand_ = nullptr;
    QComboBox* machine_ = nullptr;
    QComboBox* model_ = nullptr;
    QComboBox* casing_ = nullptr;
    QComboBox* accessories_ = nullptr;
    QLineEdit* fault_ = nullptr;
    QComboBox* warranty_ = nullptr;
    QDateEdit* purchaseDate_ = nullptr;
    QLineEdit* makerOrderNo_ = nullptr;
    QLineEdit* serial_ = nullptr;
    QComboBox* technician_ = nullptr;
    QPushButton* submitButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QPushButton* customerPick_ = nullptr;
    QPushButton* faultPick_ = nullptr;
    ConditionChecklist* checklist_ = nullptr;
    PhotoStrip* photos_ = nullptr;
    QPushButton* signButton_ = nullptr;
    QPushButton* extrasButton_ = nullptr;
    QPushButton* labelButton_ = nullptr;
    std::optional<qint64> lastRegistered_;  // for 打印标签 after 登记
    QTabWidget* extras_ = nullptr;
    QLabel* signState_ = nullptr;
    std::optional<SignatureStrokes> intakeSignature_;
    UnsavedChanges* unsaved_ = nullptr;
    CustomerHistoryPanel* history_ = nullptr;
    QLabel* warrantyReturn_ = nullptr;
    std::optional<WarrantyMatch> warrantyMatch_;
    QTimer* lookUp_ = nullptr;
};

}  // namespace rs
