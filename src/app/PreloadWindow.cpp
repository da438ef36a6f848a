/*
 * Shows a banner while the main window is built and filled out of sight, then swaps the two.
 * prepare() does the work in one go and starts a single-shot timer as its last act. showMain()
 * runs when the timer fires; closeEvent() takes over if the window is closed sooner. A running
 * timer thus means that the main window is ready but not yet shown.
 */
#include "app/PreloadWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "app/MainWindow.h"
#include "core/DateLine.h"
#include "core/PaySettings.h"
#include "widgets/Artwork.h"

namespace rs {

PreloadWindow::PreloadWindow(AppContext& ctx, Session& session, QWidget* parent)
    : QWidget(parent), ctx_(ctx), session_(session) {
    setObjectName(QStringLiteral("预载入窗口"));
    setWindowTitle(QStringLiteral("预载入..."));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(400, 250);

    auto* background = new QLabel(this);
    background->setObjectName(QStringLiteral("背景"));
    // Created first and placed by hand, so the labels made later lie above it and the layout
    // leaves it alone.
    background->setGeometry(0, 0, 400, 250);
    background->setPixmap(bannerPicture(400, 250, QStringLiteral("禾川维修工具箱")));

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(16, 10, 16, 10);
    version_ = new QLabel(this);
    version_->setObjectName(QStringLiteral("版本"));
    version_->setStyleSheet(QStringLiteral("color: white;"));
    box->addWidget(version_, 0, Qt::AlignRight | Qt::AlignTop);
    box->addStretch(1);
    progress_ = new QLabel(this);
    progress_->setObjectName(QStringLiteral("载入"));
    progress_->setStyleSheet(QStringLiteral("color: white;"));
    box->addWidget(progress_);
    auto* footer = new QLabel(QStringLiteral("家电维修店管理 · 数据保存在本机"), this);
    footer->setObjectName(QStringLiteral("标签1"));
    footer->setStyleSheet(QStringLiteral("color: #dde8f0;"));
    box->addWidget(footer);

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("时钟1"));
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &PreloadWindow::showMain);
}

QString PreloadWindow::progressText() const { return progress_->text(); }

void PreloadWindow::step(const QString& text) {
    progress_->setText(text);
    // Painted at once, because prepare() does not return to the event loop between steps and an
    // ordinary update would wait.
    progress_->repaint();
}

bool PreloadWindow::prepare() {
    main_ = new MainWindow(ctx_, session_);
    main_->setAttribute(Qt::WA_DeleteOnClose);
    if (!main_->databaseOpened()) {
        // It was never shown or closed, so WA_DeleteOnClose does not free it.
        delete main_;
        main_ = nullptr;
        return false;
    }
    version_->setText(QStringLiteral("V2.5正式版"));
    step(QStringLiteral("正在载入基本信息... ..."));
    main_->refreshDashboard();
    step(QStringLiteral("正在载入软件信息... ..."));
    session_.pay = readPaySettings(session_.paths().settingsFile());
    step(QStringLiteral("正在获取时间信息... ..."));
    main_->setDateLine(dateLine(ctx_.today()));
    step(QStringLiteral("正在获取权限信息... ..."));
    // Has to come before applyPermissions(), which works from the session's flags.
    session_.loadPermissions();
    main_->applyPermissions();
    step(QStringLiteral("正在初始化软件... ..."));
    main_->showSessionInStatusBar();
    timer_->start(2000);
    return true;
}

void PreloadWindow::closeEvent(QCloseEvent* event) {
    // Closed by the user before the two seconds are up: the main window is
    // ready, so it appears now rather than staying hidden for good.
    if (timer_->isActive()) {
        // Keeps the timeout from emitting done() a second time.
        timer_->stop();
        if (main_) main_->show();
        emit done(main_);
    }
    QWidget::closeEvent(event);
}

void PreloadWindow::showMain() {
    if (main_) main_->show();
    emit done(main_);
    // A single-shot timer is already inactive when it fires, so closeEvent() skips its own show
    // and done() here.
    close();
}

}  // namespace rs
