#pragma once

#include <QWidget>
#include <optional>

#include "jobs/JobPhotos.h"

class QLabel;
class QListWidget;
class QMediaDevices;
class QPushButton;

namespace rs {

class AppContext;
class Database;

// The photos of one machine as a strip of thumbnails, with what adds them:
// files (several at once), a drop onto the strip, the clipboard (Ctrl+V)
// and a camera attached to the PC. Enter or a double click enlarges
// (PhotoViewer), Delete deletes after a question.
//
// On a stored job each picture is stored or deleted at once; for a job not
// yet registered the strip holds the prepared pictures until the
// registration stores them in its own transaction (storePending).
class PhotoStrip : public QWidget {
    Q_OBJECT
  public:
    PhotoStrip(AppContext& ctx, Database& db, QWidget* parent = nullptr);

    // The stored job's thumbnails (read only for it, never the pictures).
    void showJob(std::optional<qint64> job);
    // Pictures for the job the registration is about to store.
    void holdForNewJob();
    // Stores the held pictures under the job's number; false when one could
    // not be stored (the caller's transaction then stores nothing).
    bool storePending(qint64 job);
    void clearPending();

    int size() const { return int(shown_.size()); }
    const PhotoThumbnail& info(int index) const { return shown_[index].info; }
    // The whole picture at an index of the strip; empty when it cannot be read.
    QByteArray picture(int index);
    bool removeAt(int index);
    bool setCaptionAt(int index, const QString& caption);

    // What the buttons, the drop and the keys do.
    void addFiles(const QStringList& paths);
    void addImage(const QImage& image, const QString& source);
    void paste();
    void takeWithCamera();
    void viewCurrent();
    void deleteCurrent();

    QListWidget* list() const { return list_; }
    // Why the camera button cannot take a picture now; empty when it can.
    static QString cameraUnavailableText();

  signals:
    // A picture was added, deleted or its caption changed.
    void photosChanged();

  protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    struct Shown {
        PhotoThumbnail info;
        PreparedPhoto held;  // only for a job not yet registered
    };
    // One picture prepared from a source; false (with why) when not taken.
    PhotoOutcome take(const PhotoPreparation& prepared);
    void reload();
    void fill();
    // After pictures were added: the strip on the newest one.
    void showAdded();
    void tellRefused(const QStringList& refusals);
    void updateButtons();
    void showCameraState();

    AppContext& ctx_;
    Database& db_;
    std::optional<qint64> job_;
    bool holding_ = false;
    QVector<Shown> shown_;

    QListWidget* list_ = nullptr;
    QLabel* count_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* pasteButton_ = nullptr;
    QPushButton* camera_ = nullptr;
    QPushButton* view_ = nullptr;
    QPushButton* delete_ = nullptr;
    QMediaDevices* cameraWatch_ = nullptr;
};

}  // namespace rs
