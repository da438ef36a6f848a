#pragma once

#include <QElapsedTimer>
#include <QString>
#include <memory>

#include "core/BackupArchive.h"

class QProgressDialog;
class QWidget;

namespace rs {

// A progress dialog for packing or unpacking the data folder. It appears only
// when the work takes longer than a moment, so short archives (and tests)
// never see it, while a long one does not leave the window looking frozen.
class BackupProgress {
  public:
    BackupProgress(const QString& label, QWidget* parent);
    ~BackupProgress();
    BackupProgress(const BackupProgress&) = delete;
    BackupProgress& operator=(const BackupProgress&) = delete;

    ArchiveProgress callback();

  private:
    void update(qint64 done, qint64 total);

    QString label_;
    QWidget* parent_;
    QElapsedTimer clock_;
    std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace rs
