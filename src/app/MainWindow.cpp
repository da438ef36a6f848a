/*
 * Builds the main window from the feature table and keeps its reminder counters current. Menu
 * items and rolling buttons lead to openFeature, which checks the right, runs the opener and reads
 * the counters again; most counters instead emit a request for a job or part list. The constructor
 * opens the business data if it is not open yet, and the background work and the quiet refreshes
 * run only while it is. Log-off and closing both wait for a running daily backup before the stores
 * are closed, and two flags keep the close after a log-off from asking or closing the data again.
 */
#include "app/MainWindow.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBox>
#include <QVBoxLayout>

#include "app/Features.h"
#include "app/Pickers.h"
#include "core/ClerkSettings.h"
#include "core/DailyBackupRun.h"
#include "core/DataCheckRun.h"
#include "core/DataFolder.h"
#include "core/OperationLog.h"
#include "core/ShopDetails.h"
#include "core/ui/BackupActions.h"
#include "widgets/Artwork.h"
#include "widgets/ClickableLabel.h"

namespace rs {

namespace {
const QString kTitle = QStringLiteral("禾川维修工具箱");

// The picture right of the dashboard, repainted to its size.
class BackgroundPicture : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    // The picture is drawn anew for each size instead of being scaled.
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        setPixmap(backgroundPicture(width(), height()));
    }
};
}  // namespace

// Builds the widgets, opens the data and connects the timer and the background runs, but leaves
// the window unfilled. The counters, the rights, the status bar and the background work each wait
// for their own call: refreshDashboard, applyPermissions, showSessionInStatusBar and
// startBackgroundWork.
MainWindow::MainWindow(AppContext& ctx, Session& session, QWidget* parent)
    : QMainWindow(parent), ctx_(ctx), session_(session) {
    provideProgramServices(ctx_);
    setWindowTitle(kTitle);
    setObjectName(QStringLiteral("主窗口"));
    resize(712, 490);

    buildMenus();

    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(4);
    left->addWidget(buildDashboard());
    left->addWidget(buildRollingMenu(), 1);
    // The reminder column grows with the window (from 198 wide at the first
    // size), the picture takes the rest.
    row->addLayout(left, 1);
    auto* picture = new BackgroundPicture(central);
    picture->setObjectName(QStringLiteral("背景图片"));
    // A label normally asks for at least the size of its pixmap. With that hint ignored and a
    // minimum of 1 by 1, the window can shrink again after a large picture was set.
    picture->setMinimumSize(1, 1);
    picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    row->addWidget(picture, 3);
    setCentralWidget(central);
    buildStatusBar();

    // A connection that is already open is used as it is; otherwise the business data is opened
    // here. When that fails the window still comes up after the message, so the menus can be
    // reached.
    dbOpened_ = session_.db().isOpen() || openBusinessData(session_.ws);
    if (!dbOpened_)
        ctx_.message(QStringLiteral("数据库打开失败！数据库可能丢失，请回复数据！"),
                     QStringLiteral("错误"), MsgIcon::Error);

    connect(this, &MainWindow::jobListRequested, this, &MainWindow::openJobList);
    connect(this, &MainWindow::partListRequested, this, &MainWindow::openPartList);

    // Other counters change the jobs too: the counters follow at least every
    // minute (and whenever a window of this program closes).
    auto* minute = new QTimer(this);
    minute->setObjectName(QStringLiteral("提醒刷新"));
    minute->setInterval(60 * 1000);
    // A hidden window skips its turn, while the timer itself keeps running.
    connect(minute, &QTimer::timeout, this, [this] {
        if (isVisible()) refreshDashboardQuietly();
    });
    minute->start();

    // Both runs are children of the window and are deleted with it. They are only created here;
    // startBackgroundWork sets them going.
    dailyBackup_ = new DailyBackupRun(session_.ws, this);
    dataCheck_ = new DataCheckRun(this);
    connect(dailyBackup_, &DailyBackupRun::progressed, this, [this](int percent) {
        backupStatus_->setText(QStringLiteral("每日备份：%1%").arg(percent));
        backupStatus_->show();
    });
    connect(dailyBackup_, &DailyBackupRun::finished, this, [this](const DailyBackupResult& r) {
        backupStatus_->hide();
        reportDailyBackup(ctx_, r);
    });
    // A passed check stays silent.
    connect(dataCheck_, &DataCheckRun::finished, this, [this](bool passed, const QString&) {
        if (!passed)
            ctx_.message(QStringLiteral("数据检查发现数据文件已损坏！请尽快恢复数据（数据恢复）。"),
                         QStringLiteral("错误"), MsgIcon::Error);
    });
}

// Does nothing unless the data was opened and still is. The data check works on a file path, so it
// is started only for the SQLite backend; the daily backup is started for any backend, with the
// number of copies to keep taken from the settings file.
void MainWindow::startBackgroundWork() {
    if (!dbOpened_ || !session_.db().isOpen()) return;
    if (session_.db().backend() == Backend::Sqlite) dataCheck_->start(session_.db().path());
    dailyBackup_->start(ctx_.now(),
                        readClerkSettings(session_.paths().settingsFile()).keptDailyBackups);
}

// Blocks until a running backup is done and returns at once when there is none. Both ways out of
// the window call it before closeData, so the stores are not closed under a backup still at work.
void MainWindow::waitForDailyBackup() {
    if (!dailyBackup_->isRunning()) return;
    statusBar()->showMessage(QStringLiteral("正在完成每日备份，请稍候……"));
    dailyBackup_->waitUntilDone();
    statusBar()->clearMessage();
}

MainWindow::~MainWindow() = default;

// The first loop makes the menus in bar order, the second hangs each feature under its menu. A
// feature's menu must be one of the names from the first loop, because value() gives a null
// pointer for any other.
void MainWindow::buildMenus() {
    QHash<QString, QMenu*> menus;
    for (const FeatureMenu& m : featureMenus()) {
        QMenu* menu = menuBar()->addMenu(m.title);
        menu->setObjectName(m.name);
        menus.insert(m.name, menu);
    }
    for (const Feature& f : programFeatures()) {
        QMenu* menu = menus.value(f.menu);
        if (f.separatorBefore) menu->addSeparator();
        QAction* a = menu->addAction(f.caption);
        a->setObjectName(f.caption);
        // A disabled (forbidden) item's key does nothing, like the item.
        if (!f.key.isEmpty()) a->setShortcut(f.key);
        // The handler keeps a reference to the table entry, which outlasts the window. A feature
        // without an opener gets no handler, so its item shows but does nothing.
        if (f.open) connect(a, &QAction::triggered, this, [this, &f] { openFeature(f.caption); });
        actions_.insert(f.caption, a);
    }
}

// The one way in for menu items, rolling buttons and the profit counter. The right is checked here
// as well, so a call by caption does not depend on a widget having been disabled. False means an
// unknown caption, no opener or a forbidden right; true says only that the opener ran, not what
// the user did in it.
bool MainWindow::openFeature(const QString& caption) {
    const Feature* f = findFeature(caption);
    if (!f || !f->open) return false;
    if (f->permission && session_.forbidden(*f->permission)) return false;
    f->open(*this);
    // The window may have changed jobs, stock or money.
    refreshDashboardQuietly();
    return true;
}

QWidget* MainWindow::buildDashboard() {
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("外形框2"));
    frame->setFrameShape(QFrame::StyledPanel);
    // Nine counters in the height that six had: the window's smallest size
    // stays as it was; the column grows with the window.
    frame->setMinimumWidth(198);
    // The height adds up from the parts below: margins 4 + 4, the button 30, and ten rows of 18
    // (nine counters and the date line) make 218. Another row needs 18 more.
    frame->setFixedHeight(218);
    auto* box = new QVBoxLayout(frame);
    box->setContentsMargins(4, 4, 4, 4);
    box->setSpacing(0);

    auto* refresh = new QPushButton(QStringLiteral("今日提醒"), frame);
    refresh->setObjectName(QStringLiteral("超级按钮1"));
    refresh->setToolTip(QStringLiteral("点击刷新今日提醒"));
    refresh->setFixedHeight(30);
    connect(refresh, &QPushButton::clicked, this, &MainWindow::refreshDashboard);
    box->addWidget(refresh);

    auto* backdrop = new QLabel(frame);
    backdrop->setObjectName(QStringLiteral("标签_提醒"));
    backdrop->setAutoFillBackground(true);
    QPalette pal = backdrop->palette();
    pal.setColor(QPalette::Window, QColor(0xf4, 0xf8, 0xfb));
    backdrop->setPalette(pal);
    auto* grid = new QGridLayout(backdrop);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);
    struct RowDef {
        const char16_t* caption;
        const char16_t* value;
    };
    // The position in this list sets the grid row and the caption's object name, 标签1 to 标签9. The
    // value names are the keys of valueLabels_ and are used again in the click handlers, in
    // readDashboard and in the features' counter lists.
    const RowDef rows[] = {
        {u"低于警戒线的配件有", u"标_警戒线"}, {u"等待处理的维修业务有", u"标_未完成"},
        {u"超出预约时间的业务有", u"标_超出"}, {u"到达预约时间的业务有", u"标_到达"},
        {u"等待取机的业务有", u"标_等待"},     {u"本月纯利润", u"标_收入"},
        {u"未变动的业务有", u"标_未动"},       {u"完工未取机的有", u"标_未取"},
        {u"本月保修期内返修", u"标_保修返修"}};
    for (int i = 0; i < int(std::size(rows)); ++i) {
        auto* caption = new QLabel(QString::fromUtf16(rows[i].caption), backdrop);
        caption->setObjectName(QStringLiteral("标签%1").arg(i + 1));
        caption->setMinimumWidth(126);
        caption->setFixedHeight(18);
        auto* value = new ClickableLabel(backdrop);
        const QString name = QString::fromUtf16(rows[i].value);
        value->setObjectName(name);
        value->setMinimumWidth(63);
        value->setFixedHeight(18);
        value->setCursor(Qt::PointingHandCursor);
        value->setStyleSheet(
            QStringLiteral("QLabel { color: #c0392b; } QLabel:disabled { color: gray; }"));
        valueLabels_.insert(name, value);
        // Rows from index 6 on keep their caption label within reach, since readDashboard writes
        // the current number of days into those of 标_未动 and 标_未取. If either moved above index 6,
        // readDashboard would find a null pointer for it.
        if (i >= 6) ageCaptions_.insert(name, caption);
        // Kept so that applyPermissions can hide the caption together with its figure.
        if (name == QStringLiteral("标_收入")) profitCaption_ = caption;
        grid->addWidget(caption, i, 0);
        grid->addWidget(value, i, 1);
    }
    dateLine_ = new QLabel(backdrop);
    dateLine_->setObjectName(QStringLiteral("标_日历"));
    dateLine_->setFixedHeight(18);
    grid->addWidget(dateLine_, int(std::size(rows)), 0, 1, 2);
    box->addWidget(backdrop, 1);

    // Each name looked up from here on must occur in the rows above: operator[] on a missing key
    // would insert a null label and connect to it.
    connect(valueLabels_[QStringLiteral("标_警戒线")], &ClickableLabel::pressed, this,
            [this] { emit partListRequested(PartListRequest::lowStock()); });
    connect(valueLabels_[QStringLiteral("标_未完成")], &ClickableLabel::pressed, this,
            [this] { emit jobListRequested(JobListRequest::waiting()); });
    // The date is asked for at the click, not when the window is built, so a window left open
    // overnight lists by the new day.
    connect(valueLabels_[QStringLiteral("标_超出")], &ClickableLabel::pressed, this,
            [this] { emit jobListRequested(JobListRequest::overdue(ctx_.today())); });
    connect(valueLabels_[QStringLiteral("标_到达")], &ClickableLabel::pressed, this,
            [this] { emit jobListRequested(JobListRequest::dueToday(ctx_.today())); });
    connect(valueLabels_[QStringLiteral("标_等待")], &ClickableLabel::pressed, this,
            [this] { emit jobListRequested(JobListRequest::awaitingPickup()); });
    connect(valueLabels_[QStringLiteral("标_收入")], &ClickableLabel::pressed, this,
            [this] { openFeature(QStringLiteral("收支管理")); });
    connect(valueLabels_[QStringLiteral("标_保修返修")], &ClickableLabel::pressed, this, [this] {
        // The same span as computeDashboard counts, from the first of the month to today, so the
        // list matches the figure. The date is taken once so that both ends come from the same
        // day.
        const QDate today = ctx_.today();
        emit jobListRequested(
            JobListRequest::warrantyReturnsBetween(QDate(today.year(), today.month(), 1), today));
    });
    connect(valueLabels_[QStringLiteral("标_未动")], &ClickableLabel::pressed, this, [this] {
        emit jobListRequested(JobListRequest::untouched(ctx_.today(), reminderDays_.untouched));
    });
    connect(valueLabels_[QStringLiteral("标_未取")], &ClickableLabel::pressed, this, [this] {
        emit jobListRequested(JobListRequest::uncollected(ctx_.today(), reminderDays_.uncollected));
    });
    return frame;
}

// A page is made when the first feature of its group turns up, so the table's order decides the
// order of pages and of buttons. Features without a group are left out.
QWidget* MainWindow::buildRollingMenu() {
    rolling_ = new QToolBox;
    rolling_->setObjectName(QStringLiteral("卷帘式菜单1"));
    rolling_->setMinimumWidth(198);
    QHash<QString, QVBoxLayout*> pages;
    for (const Feature& f : programFeatures()) {
        if (f.rollingGroup.isEmpty()) continue;
        QVBoxLayout* v = pages.value(f.rollingGroup);
        if (!v) {
            auto* page = new QWidget;
            page->setObjectName(f.rollingGroup);
            v = new QVBoxLayout(page);
            v->setContentsMargins(8, 4, 8, 4);
            // The stretch goes in first and stays last, keeping the buttons at the top. With two
            // buttons in place count() is 3, so the third is inserted at index 2, just before the
            // stretch.
            v->addStretch(1);
            rolling_->addItem(page, f.rollingGroup);
            pages.insert(f.rollingGroup, v);
        }
        const QString name = f.rollingGroup + '/' + f.rollingCaption;
        auto* b = new QPushButton(f.rollingCaption, v->parentWidget());
        b->setObjectName(name);
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, [this, &f] { openFeature(f.caption); });
        // Stored under page and caption joined by a slash, such as 维修业务/维修检测, so the same caption
        // could appear on two pages.
        rollingItems_.insert(name, b);
        v->insertWidget(v->count() - 1, b);  // above the stretch
    }
    return rolling_;
}

// Lays out ten parts in pairs: even indexes hold fixed captions, odd ones the values that
// showSessionInStatusBar and showShopInStatusBar fill in by number. Inserting a part means
// changing those numbers too. Only the last part, the address, stretches.
void MainWindow::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("状态条1"));
    bar->setSizeGripEnabled(false);
    const int widths[] = {45, 100, 35, 80, 45, 155, 35, 80, 35, 200};
    const char16_t* texts[] = {u"操作员", u"",     u"权限", u"",     u"使用者",
                               u"",       u"电话", u"",     u"地址", u""};
    for (int i = 0; i < 10; ++i) {
        auto* part = new QLabel(QString::fromUtf16(texts[i]), bar);
        part->setObjectName(QStringLiteral("状态条1_%1").arg(i));
        part->setMinimumWidth(widths[i]);
        // Shop and user names are shown letter for letter; by default a QLabel would take text
        // that looks like HTML as markup.
        part->setTextFormat(Qt::PlainText);
        bar->addWidget(part, i == 9 ? 1 : 0);
        statusParts_ << part;
    }
    backupStatus_ = new QLabel(bar);
    backupStatus_->setObjectName(QStringLiteral("状态条1_每日备份"));
    // A permanent widget sits at the right end and is not covered by temporary messages such as
    // the one in waitForDailyBackup.
    bar->addPermanentWidget(backupStatus_);
    backupStatus_->hide();
}

// Null when there is no such button. applyPermissions relies on that for features outside the
// rolling menu, whose empty names give the key "/".
QPushButton* MainWindow::rollingItem(const QString& group, const QString& item) const {
    return rollingItems_.value(group + '/' + item);
}

// The refresh for a direct request by the user: a failed read brings up a message, unlike the
// quiet form below.
void MainWindow::refreshDashboard() {
    if (!readDashboard()) ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
}

// For refreshes nobody asked for, by the timer and after a window closes. A failed read shows only
// as question marks in the counters, and with the data closed the old figures stay untouched.
void MainWindow::refreshDashboardQuietly() {
    if (dbOpened_ && session_.db().isOpen()) readDashboard();
}

// Updates the two captions that name a number of days, then all counters, and returns whether the
// figures could be read. The captions change even when the query fails. In that case counts_ keeps
// the figures of the last good read although the labels show question marks.
bool MainWindow::readDashboard() {
    // The days are read afresh, so a change in the settings shows at the
    // next refresh; the lists opened from the counters use the same days.
    const ClerkSettings clerk = readClerkSettings(session_.paths().settingsFile());
    reminderDays_ = {clerk.untouchedDays, clerk.uncollectedDays};
    ageCaptions_[QStringLiteral("标_未动")]->setText(
        QStringLiteral("%1天未变动的业务").arg(reminderDays_.untouched));
    ageCaptions_[QStringLiteral("标_未取")]->setText(
        QStringLiteral("%1天未取机的业务").arg(reminderDays_.uncollected));
    const Result<DashboardCounts> counts =
        computeDashboard(session_.db(), ctx_.today(), reminderDays_);
    if (!counts) {
        // A count that could not be read must not pass for "0条".
        for (ClickableLabel* v : valueLabels_) v->setText(QStringLiteral("?"));
        return false;
    }
    counts_ = *counts;
    valueLabels_[QStringLiteral("标_警戒线")]->setText(
        DashboardCounts::countText(counts_.lowStock));
    valueLabels_[QStringLiteral("标_未完成")]->setText(DashboardCounts::countText(counts_.waiting));
    valueLabels_[QStringLiteral("标_超出")]->setText(DashboardCounts::countText(counts_.overdue));
    valueLabels_[QStringLiteral("标_到达")]->setText(DashboardCounts::countText(counts_.dueToday));
    valueLabels_[QStringLiteral("标_等待")]->setText(
        DashboardCounts::countText(counts_.awaitingPickup));
    valueLabels_[QStringLiteral("标_收入")]->setText(
        DashboardCounts::profitText(counts_.monthProfit));
    valueLabels_[QStringLiteral("标_未动")]->setText(DashboardCounts::countText(counts_.untouched));
    valueLabels_[QStringLiteral("标_保修返修")]->setText(
        DashboardCounts::countText(counts_.warrantyReturns));
    valueLabels_[QStringLiteral("标_未取")]->setText(
        DashboardCounts::countText(counts_.uncollected));
    return true;
}

void MainWindow::setDateLine(const QString& text) { dateLine_->setText(text); }

// Sets every governed widget both ways, on and off, so it can be called again after the rights
// change. Features that need no right are skipped and stay enabled. A disabled counter label also
// stops taking clicks, because Qt sends no mouse events to disabled widgets.
void MainWindow::applyPermissions() {
    for (const Feature& f : programFeatures()) {
        if (!f.permission) continue;
        const bool enabled = !session_.forbidden(*f.permission);
        if (QAction* a = actions_.value(f.caption)) a->setEnabled(enabled);
        if (QPushButton* b = rollingItem(f.rollingGroup, f.rollingCaption)) b->setEnabled(enabled);
        for (const QString& counter : f.counters)
            if (ClickableLabel* v = valueLabels_.value(counter)) v->setEnabled(enabled);
    }
    // The month's profit is the owner's figure: shown only with the ledger
    // right.
    const bool profitShown = !session_.forbidden(Permission::Ledger);
    profitCaption_->setVisible(profitShown);
    valueLabels_[QStringLiteral("标_收入")]->setVisible(profitShown);
}

void MainWindow::showSessionInStatusBar() {
    statusParts_[1]->setText(session_.user);
    statusParts_[3]->setText(session_.schemeKnown
                                 ? session_.scheme
                                 : session_.scheme + QStringLiteral("（方案不存在）"));
    showShopInStatusBar();
}

// Reads the settings file at each call and writes parts 5, 7 and 9, so it can be called alone
// after the settings window closes.
void MainWindow::showShopInStatusBar() {
    const ShopDetails shop = readShopDetails(session_.paths().settingsFile());
    statusParts_[5]->setText(shop.name);
    statusParts_[7]->setText(shop.phone);
    statusParts_[9]->setText(shop.address);
}

// Writes the given action, 注销 or 退出, into the operations record and then closes the accounts, the
// schemes and the business data. The record lives in that last database and has to come first. If
// it was never opened the entry is skipped, but the stores are still closed.
void MainWindow::closeData(const QString& action) {
    // The sign-out, while the data is still open.
    if (session_.db().isOpen())
        recordOperation(session_.db(),
                        {QStringLiteral("主窗口"), action, session_.db().account(), {}});
    session_.ws.accounts.close();
    session_.ws.schemes.close();
    session_.db().close();
}

// Cancelling leaves everything as it was. After that the order matters: the backup finishes, the
// data is closed, both flags are set, and only then is the signal sent, so a receiver that closes
// this window gets neither the exit question nor a second closing of the stores.
void MainWindow::logOff() {
    if (ctx_.message(QStringLiteral("你确定要注销用户吗,这样做系统将返回登陆界面."),
                     QStringLiteral("注销提示"), MsgIcon::Question,
                     MsgButtons::OkCancel) != MsgResult::Ok)
        return;
    waitForDailyBackup();
    closeData(QStringLiteral("注销"));
    // The login window that follows reopens the stores; closing this window
    // must not close them again.
    loggedOff_ = true;
    quitting_ = true;
    emit logOffConfirmed();
}

// Skips only the question. The close still passes through closeEvent, which waits for the backup,
// records the exit and closes the data.
void MainWindow::quitNow() {
    quitting_ = true;
    close();
}

// A refused close leaves the window and its data untouched. Once accepted, quitting_ stays set, so
// a further close event does not ask again.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (!quitting_ && !confirmClose()) {
        event->ignore();
        return;
    }
    quitting_ = true;
    waitForDailyBackup();
    if (!loggedOff_) closeData(QStringLiteral("退出"));
    event->accept();
}

}  // namespace rs
