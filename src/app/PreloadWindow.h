#pragma once

#include <QWidget>

#include "core/AppContext.h"
#include "core/Session.h"

class QLabel;
class QTimer;

namespace rs {

class MainWindow;

// Shown after a login while the main window is prepared hidden; after two
// seconds the main window appears and this window goes.
class PreloadWindow : public QWidget {
    Q_OBJECT
  public:
    PreloadWindow(AppContext& ctx, Session& session, QWidget* parent = nullptr);

    // Creates and fills the main window. False when the business database
    // could not be opened: the main window is gone and nothing is shown.
    bool prepare();
    MainWindow* mainWindow() const { return main_; }
    QTimer* timer() const { return timer_; }
    QString progressText() const;

  signals:
    // The main window is on screen (or preparation failed: null).
    void done(rs::MainWindow* main);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void step(const QString& text);
    void showMain();

    AppContext& ctx_;
    Session& session_;
    MainWindow* main_ = nullptr;
    QLabel* version_;
    QLabel* progress_;
    QTimer* timer_;
};

}  // namespace rs
