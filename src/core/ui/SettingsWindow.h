#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace rs {

class AppContext;
struct Session;

// 软件设置: the pay settlement's switches and commission rates in soft.ini
// ([gzz]). The file is read when the window opens; what is saved takes
// effect at the next login.
class SettingsWindow : public QDialog {
    Q_OBJECT
  public:
    SettingsWindow(AppContext& ctx, Session& session, QWidget* parent = nullptr);

  private:
    void save();
    // The rate typed into box as a fraction from 0 to 1, or nothing (the user
    // has been told).
    bool readRate(QLineEdit* box, QString& text);

    AppContext& ctx_;
    QString iniPath_;
    QCheckBox* enabled_;
    QCheckBox* baseSalary_;
    QCheckBox* repairCommission_;
    QLineEdit* repairRate_;
    QCheckBox* salesCommission_;
    QLineEdit* salesRate_;
};

}  // namespace rs
