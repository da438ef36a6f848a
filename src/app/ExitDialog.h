#pragma once

#include <QDialog>

class QLabel;

namespace rs {

class AppPaths;

// Asked when the user closes the main window: stay, end, or back up to the
// remembered archive and end. Its own close box means stay.
class ExitDialog : public QDialog {
    Q_OBJECT
  public:
    enum class Choice { Stay, ExitWithoutBackup, ExitWithBackup };

    explicit ExitDialog(const AppPaths& paths, QWidget* parent = nullptr);

    Choice choice() const { return choice_; }
    // The archive 备份后退出 writes, as shown in 标签3.
    QString archivePath() const { return archive_; }

  private:
    void choose(Choice c);

    Choice choice_ = Choice::Stay;
    QString archive_;
};

}  // namespace rs
