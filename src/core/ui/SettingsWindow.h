#pragma once

#include <QDialog>

#include "core/ShopDetails.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QLineEdit;
class QSpinBox;

namespace rs {

class AppContext;
struct Session;
class UnsavedChanges;

// 软件设置: the pay settlement's switches and commission rates in soft.ini
// ([gzz]), and on a second page the shop's details and the paper of the
// printed forms ([店铺]), the reminders' days and the dated backups kept, and
// the customer message templates (ClerkSettings). The file is read when the window opens; the pay
// settings take effect at the next login, the shop's details at once.
class SettingsWindow : public QDialog {
    Q_OBJECT
  public:
    SettingsWindow(AppContext& ctx, Session& session, QWidget* parent = nullptr);
    // Esc and the close box ask first when something typed is not saved.
    void reject() override;

  private:
    void save();
    void watchEditors(QAbstractButton* saveButton);
    // The rate typed into box as a fraction from 0 to 1, or nothing (the user
    // has been told).
    bool readRate(QLineEdit* box, QString& text);
    QWidget* buildShopPage(const ShopDetails& shop);
    QWidget* buildReminderPage();
    QWidget* buildMessagePage();
    // Whether a pickup waits for a signature; the photos on the 维修单.
    QWidget* buildEvidencePage();
    QWidget* buildWarrantyPage();

    AppContext& ctx_;
    QString iniPath_;
    QCheckBox* enabled_;
    QCheckBox* baseSalary_;
    QCheckBox* repairCommission_;
    QLineEdit* repairRate_;
    QCheckBox* salesCommission_;
    QLineEdit* salesRate_;
    QLineEdit* shopName_;
    QLineEdit* shopAddress_;
    QLineEdit* shopPhone_;
    QPlainTextEdit* terms_;
    QComboBox* paper_;
    QSpinBox* untouchedDays_;
    QSpinBox* uncollectedDays_;
    QSpinBox* keptBackups_;
    QCheckBox* pickupSignature_ = nullptr;
    QVector<QSpinBox*> warrantyDays_;  // by warrantyKinds()
    QCheckBox* addCustomers_ = nullptr;
    QSpinBox* repairOrderPhotos_ = nullptr;
    QComboBox* partLabels_ = nullptr;
    QComboBox* machineLabels_ = nullptr;
    QLineEdit* receivedTemplate_;
    QLineEdit* quoteTemplate_;
    QLineEdit* pickupTemplate_;
    UnsavedChanges* unsaved_ = nullptr;
};

}  // namespace rs
