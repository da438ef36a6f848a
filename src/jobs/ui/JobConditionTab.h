#pragma once

#include <QWidget>
#include <optional>

#include "jobs/JobSignature.h"

class QLabel;
class QPushButton;

namespace rs {

class AppContext;
class ConditionChecklist;
class PhotoStrip;
struct Session;

// 外观与签名, a tab of the processing window: what the machine looked like
// when it came in and what the customer signed. The condition checklist
// (each tick or note stored at once) and the customer's signatures at
// intake and at pickup, with a button to sign when one is missing; the
// photo strip is a tab of its own (photoPage, 照片). What each shows is read
// only while it is on screen, for the job at the cursor.
class JobConditionTab : public QWidget {
    Q_OBJECT
  public:
    JobConditionTab(AppContext& ctx, Session& session, QWidget* parent = nullptr);

    void showJob(std::optional<qint64> job);
    // The job's status changed (a pickup makes the pickup signature possible).
    void refresh();

    ConditionChecklist* checklist() const { return checklist_; }
    PhotoStrip* photos() const { return photos_; }
    // The tab of the photos.
    QWidget* photoPage() const { return photoPage_; }
    void sign(SignatureOccasion occasion);

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void load();
    void storeChecklist();
    void showSignature(SignatureOccasion occasion, const std::optional<StoredSignature>& s);

    AppContext& ctx_;
    Session& session_;
    std::optional<qint64> job_;
    bool stale_ = true;
    bool photosStale_ = true;
    QWidget* photoPage_ = nullptr;
    ConditionChecklist* checklist_ = nullptr;
    PhotoStrip* photos_ = nullptr;
    QLabel* intakeSignature_ = nullptr;
    QLabel* pickupSignature_ = nullptr;
    QPushButton* signIntake_ = nullptr;
    QPushButton* signPickup_ = nullptr;
    QPushButton* labelButton_ = nullptr;
};

}  // namespace rs
