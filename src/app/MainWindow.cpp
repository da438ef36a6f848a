#include "app/MainWindow.h"

#include "app/Pickers.h"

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
#include <QToolBox>
#include <QVBoxLayout>

#include "core/ClerkSettings.h"
#include "core/DataFolder.h"
#include "core/ShopDetails.h"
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
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        setPixmap(backgroundPicture(width(), height()));
    }
};
}  // namespace

MainWindow::MainWindow(AppContext& ctx, Session& session, QWidget* parent)
    : QMainWindow(parent), ctx_(ctx), session_(session) {
    installProgramHooks();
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
    picture->setMinimumSize(1, 1);
    picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    row->addWidget(picture, 3);
    setCentralWidget(central);
    buildStatusBar();

    dbOpened_ = session_.db().isOpen() || openBusinessDatabase(session_.db(), session_.paths());
    if (!dbOpened_)
        ctx_.message(QStringLiteral("数据库打开失败！数据库可能丢失，请回复数据！"),
                     QStringLiteral("错误"), MsgIcon::Error);

    connect(this, &MainWindow::jobListRequested, this, &MainWindow::openJobList);
    connect(this, &MainWindow::partListRequested, this, &MainWindow::openPartList);
}

MainWindow::~MainWindow() = default;

QAction* MainWindow::addItem(QMenu* menu, const QString& caption, void (MainWindow::*slot)()) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(caption);
    if (slot) connect(a, &QAction::triggered, this, slot);
    actions_.insert(caption, a);
    return a;
}

void MainWindow::buildMenus() {
    QMenu* sys = menuBar()->addMenu(QStringLiteral("&S.系统"));
    sys->setObjectName(QStringLiteral("系统"));
    addItem(sys, QStringLiteral("系统初始化"), nullptr);
    sys->addSeparator();
    addItem(sys, QStringLiteral("数据备份"), &MainWindow::backupData);
    addItem(sys, QStringLiteral("数据恢复"), &MainWindow::restoreData);
    sys->addSeparator();
    addItem(sys, QStringLiteral("权限管理"), &MainWindow::openSchemeAdmin);
    addItem(sys, QStringLiteral("用户管理"), &MainWindow::openUserAdmin);
    sys->addSeparator();
    addItem(sys, QStringLiteral("注销"), &MainWindow::logOff);
    addItem(sys, QStringLiteral("退出"), &MainWindow::quitNow);

    QMenu* jobs = menuBar()->addMenu(QStringLiteral("&W.维修业务"));
    jobs->setObjectName(QStringLiteral("维修业务"));
    addItem(jobs, QStringLiteral("业务登记"), &MainWindow::openRegistration);
    addItem(jobs, QStringLiteral("维修检修"), &MainWindow::openProcessing);
    addItem(jobs, QStringLiteral("客户回访"), &MainWindow::openFollowUp);
    jobs->addSeparator();
    addItem(jobs, QStringLiteral("销售管理"), &MainWindow::openSales);

    QMenu* data = menuBar()->addMenu(QStringLiteral("&D.数据"));
    data->setObjectName(QStringLiteral("数据"));
    addItem(data, QStringLiteral("客户管理"), &MainWindow::openCustomers);
    addItem(data, QStringLiteral("员工管理"), &MainWindow::openStaff);
    addItem(data, QStringLiteral("配件管理"), &MainWindow::openParts);
    addItem(data, QStringLiteral("收支管理"), &MainWindow::openLedger);

    QMenu* presets = menuBar()->addMenu(QStringLiteral("&Y.预置"));
    presets->setObjectName(QStringLiteral("预置"));
    addItem(presets, QStringLiteral("基础信息"), &MainWindow::openPresets);
    presets->addSeparator();
    addItem(presets, QStringLiteral("配件资料"), &MainWindow::openPartsCatalogue);
    addItem(presets, QStringLiteral("家电资料"), &MainWindow::openApplianceCatalogue);

    QMenu* materials = menuBar()->addMenu(QStringLiteral("&Z.资料"));
    materials->setObjectName(QStringLiteral("资料"));
    addItem(materials, QStringLiteral("资料管理"), &MainWindow::startMaterials);

    QMenu* tools = menuBar()->addMenu(QStringLiteral("&G.工具"));
    tools->setObjectName(QStringLiteral("工具"));
    addItem(tools, QStringLiteral("查看备份日志"), &MainWindow::showBackupLog);
    tools->addSeparator();
    addItem(tools, QStringLiteral("计算器"), &MainWindow::startCalculator);
    addItem(tools, QStringLiteral("记事本"), &MainWindow::startTextEditor);
    addItem(tools, QStringLiteral("色环电阻辨识"), &MainWindow::openResistorTool);

    QMenu* info = menuBar()->addMenu(QStringLiteral("&R.软件信息"));
    info->setObjectName(QStringLiteral("软件信息"));
    addItem(info, QStringLiteral("软件设置"), &MainWindow::openSoftwareSettings);
    info->addSeparator();
    addItem(info, QStringLiteral("关于"), &MainWindow::openAbout);
    addItem(info, QStringLiteral("帮助"), nullptr);

    // Keys for the everyday windows, shown beside their items. A disabled
    // (forbidden) item's key does nothing, like the item itself.
    const struct {
        const char16_t* caption;
        QKeySequence key;
    } keys[] = {
        {u"业务登记", QKeySequence(Qt::Key_F2)},
        {u"维修检修", QKeySequence(Qt::Key_F3)},
        {u"配件管理", QKeySequence(Qt::Key_F4)},
        {u"销售管理", QKeySequence(Qt::Key_F5)},
        {u"客户管理", QKeySequence(Qt::Key_F6)},
        {u"收支管理", QKeySequence(Qt::Key_F7)},
        {u"员工管理", QKeySequence(Qt::Key_F8)},
        {u"客户回访", QKeySequence(Qt::Key_F9)},
        {u"基础信息", QKeySequence(Qt::CTRL | Qt::Key_I)},
        {u"配件资料", QKeySequence(Qt::CTRL | Qt::Key_J)},
        {u"家电资料", QKeySequence(Qt::CTRL | Qt::Key_E)},
        {u"数据备份", QKeySequence(Qt::CTRL | Qt::Key_B)},
        {u"注销", QKeySequence(Qt::CTRL | Qt::Key_L)},
        {u"退出", QKeySequence(Qt::CTRL | Qt::Key_Q)},
    };
    for (const auto& k : keys) actions_.value(QString::fromUtf16(k.caption))->setShortcut(k.key);
}

QWidget* MainWindow::buildDashboard() {
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("外形框2"));
    frame->setFrameShape(QFrame::StyledPanel);
    // Eight counters in the height that six had: the window's smallest size
    // stays as it was; the column grows with the window.
    frame->setMinimumWidth(198);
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
    const RowDef rows[] = {
        {u"低于警戒线的配件有", u"标_警戒线"}, {u"等待处理的维修业务有", u"标_未完成"},
        {u"超出预约时间的业务有", u"标_超出"}, {u"到达预约时间的业务有", u"标_到达"},
        {u"等待取机的业务有", u"标_等待"},     {u"本月纯利润", u"标_收入"},
        {u"未变动的业务有", u"标_未动"},       {u"完工未取机的有", u"标_未取"}};
    for (int i = 0; i < 8; ++i) {
        auto* caption = new QLabel(QString::fromUtf16(rows[i].caption), backdrop);
        caption->setObjectName(QStringLiteral("标签%1").arg(i + 1));
        caption->setMinimumWidth(126);
        caption->setFixedHeight(20);
        auto* value = new ClickableLabel(backdrop);
        const QString name = QString::fromUtf16(rows[i].value);
        value->setObjectName(name);
        value->setMinimumWidth(63);
        value->setFixedHeight(20);
        value->setCursor(Qt::PointingHandCursor);
        value->setStyleSheet(
            QStringLiteral("QLabel { color: #c0392b; } QLabel:disabled { color: gray; }"));
        valueLabels_.insert(name, value);
        if (i >= 6) ageCaptions_.insert(name, caption);
        grid->addWidget(caption, i, 0);
        grid->addWidget(value, i, 1);
    }
    dateLine_ = new QLabel(backdrop);
    dateLine_->setObjectName(QStringLiteral("标_日历"));
    dateLine_->setFixedHeight(20);
    grid->addWidget(dateLine_, 8, 0, 1, 2);
    box->addWidget(backdrop, 1);

    connect(valueLabels_[QStringLiteral("标_警戒线")], &ClickableLabel::pressed, this,
            [this] { emit partListRequested(PartListRequest::lowStock()); });
    connect(valueLabels_[QStringLiteral("标_未完成")], &ClickableLabel::pressed, this,
            [this] { emit jobListRequested(JobListRequest::waiting()); });
    connect(valueLabels_[QStringLiteral("标_超出")], &ClickableLabel::pressed, this,
            [this] { emit jobListRequested(JobListRequest::overdue(ctx_.today())); });
    connect(valueLabels_[QStringLiteral("标_到达")], &ClickableLabel::pressed, this,
            [this] { emit jobListRequested(JobListRequest::dueToday(ctx_.today())); });
    connect(valueLabels_[QStringLiteral("标_等待")], &ClickableLabel::pressed, this,
            [this] { emit jobListRequested(JobListRequest::awaitingPickup()); });
    connect(valueLabels_[QStringLiteral("标_收入")], &ClickableLabel::pressed, this,
            &MainWindow::openLedger);
    connect(valueLabels_[QStringLiteral("标_未动")], &ClickableLabel::pressed, this, [this] {
        emit jobListRequested(JobListRequest::untouched(ctx_.today(), reminderDays_.untouched));
    });
    connect(valueLabels_[QStringLiteral("标_未取")], &ClickableLabel::pressed, this, [this] {
        emit jobListRequested(JobListRequest::uncollected(ctx_.today(), reminderDays_.uncollected));
    });
    return frame;
}

QWidget* MainWindow::buildRollingMenu() {
    rolling_ = new QToolBox;
    rolling_->setObjectName(QStringLiteral("卷帘式菜单1"));
    rolling_->setMinimumWidth(198);
    struct Item {
        const char16_t* caption;
        void (MainWindow::*slot)();
    };
    auto addGroup = [&](const QString& group, std::initializer_list<Item> items) {
        auto* page = new QWidget;
        page->setObjectName(group);
        auto* v = new QVBoxLayout(page);
        v->setContentsMargins(8, 4, 8, 4);
        for (const Item& it : items) {
            const QString caption = QString::fromUtf16(it.caption);
            auto* b = new QPushButton(caption, page);
            b->setObjectName(group + '/' + caption);
            b->setFlat(true);
            b->setCursor(Qt::PointingHandCursor);
            connect(b, &QPushButton::clicked, this, it.slot);
            rollingItems_.insert(group + '/' + caption, b);
            v->addWidget(b);
        }
        v->addStretch(1);
        rolling_->addItem(page, group);
    };
    addGroup(QStringLiteral("维修业务"), {{u"业务登记", &MainWindow::openRegistration},
                                          {u"维修检测", &MainWindow::openProcessing},
                                          {u"客户回访", &MainWindow::openFollowUp},
                                          {u"销售业务", &MainWindow::openSales}});
    addGroup(QStringLiteral("数据管理"), {{u"客户管理", &MainWindow::openCustomers},
                                          {u"员工管理", &MainWindow::openStaff},
                                          {u"配件管理", &MainWindow::openParts},
                                          {u"收支管理", &MainWindow::openLedger}});
    addGroup(QStringLiteral("基本信息"), {{u"基础信息", &MainWindow::openPresets},
                                          {u"配件资料", &MainWindow::openPartsCatalogue},
                                          {u"家电资料", &MainWindow::openApplianceCatalogue}});
    return rolling_;
}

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
        part->setTextFormat(Qt::PlainText);
        bar->addWidget(part, i == 9 ? 1 : 0);
        statusParts_ << part;
    }
}

QPushButton* MainWindow::rollingItem(const QString& group, const QString& item) const {
    return rollingItems_.value(group + '/' + item);
}

void MainWindow::refreshDashboard() {
    // The days are read afresh, so a change in the settings shows at the
    // next refresh; the lists opened from the counters use the same days.
    const ClerkSettings clerk = readClerkSettings(session_.paths().settingsFile());
    reminderDays_ = {clerk.untouchedDays, clerk.uncollectedDays};
    ageCaptions_[QStringLiteral("标_未动")]->setText(
        QStringLiteral("%1天未变动的业务").arg(reminderDays_.untouched));
    ageCaptions_[QStringLiteral("标_未取")]->setText(
        QStringLiteral("%1天未取机的业务").arg(reminderDays_.uncollected));
    counts_ = computeDashboard(session_.db(), ctx_.today(), reminderDays_);
    if (!counts_.ok) {
        // A count that could not be read must not pass for "0条".
        for (ClickableLabel* v : valueLabels_) v->setText(QStringLiteral("?"));
        ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
        return;
    }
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
    valueLabels_[QStringLiteral("标_未取")]->setText(
        DashboardCounts::countText(counts_.uncollected));
}

void MainWindow::setDateLine(const QString& text) { dateLine_->setText(text); }

void MainWindow::applyPermissions() {
    struct Target {
        Permission flag;
        const char16_t* menu;
        const char16_t* rolling;  // group/item or null
        std::initializer_list<const char16_t*> labels;
    };
    const Target targets[] = {
        {Permission::SystemInit, u"系统初始化", nullptr, {}},
        {Permission::Backup, u"数据备份", nullptr, {}},
        {Permission::Restore, u"数据恢复", nullptr, {}},
        {Permission::UserAdmin, u"用户管理", nullptr, {}},
        {Permission::Registration, u"业务登记", u"维修业务/业务登记", {}},
        {Permission::Processing,
         u"维修检修",
         u"维修业务/维修检测",
         {u"标_未完成", u"标_超出", u"标_到达", u"标_等待", u"标_未动", u"标_未取"}},
        {Permission::FollowUp, u"客户回访", u"维修业务/客户回访", {}},
        {Permission::SchemeAdmin, u"权限管理", nullptr, {}},
        {Permission::Customers, u"客户管理", u"数据管理/客户管理", {}},
        {Permission::Staff, u"员工管理", u"数据管理/员工管理", {}},
        {Permission::Parts, u"配件管理", u"数据管理/配件管理", {u"标_警戒线"}},
        {Permission::Ledger, u"收支管理", u"数据管理/收支管理", {u"标_收入"}},
        {Permission::Presets, u"基础信息", u"基本信息/基础信息", {}},
        {Permission::PartsCatalogue, u"配件资料", u"基本信息/配件资料", {}},
        {Permission::ApplianceCatalogue, u"家电资料", u"基本信息/家电资料", {}},
        {Permission::Sales, u"销售管理", u"维修业务/销售业务", {}},
    };
    for (const Target& t : targets) {
        const bool enabled = !session_.forbidden(t.flag);
        if (QAction* a = actions_.value(QString::fromUtf16(t.menu))) a->setEnabled(enabled);
        if (t.rolling)
            if (QPushButton* b = rollingItems_.value(QString::fromUtf16(t.rolling)))
                b->setEnabled(enabled);
        for (const char16_t* l : t.labels)
            if (ClickableLabel* v = valueLabels_.value(QString::fromUtf16(l)))
                v->setEnabled(enabled);
    }
    // The settings window edits the pay settings; it follows the user
    // administration right.
    if (QAction* a = actions_.value(QStringLiteral("软件设置")))
        a->setEnabled(!session_.forbidden(Permission::UserAdmin));
}

void MainWindow::showSessionInStatusBar() {
    statusParts_[1]->setText(session_.user);
    statusParts_[3]->setText(session_.schemeKnown
                                 ? session_.scheme
                                 : session_.scheme + QStringLiteral("（方案不存在）"));
    showShopInStatusBar();
}

void MainWindow::showShopInStatusBar() {
    const ShopDetails shop = readShopDetails(session_.paths().settingsFile());
    statusParts_[5]->setText(shop.name);
    statusParts_[7]->setText(shop.phone);
    statusParts_[9]->setText(shop.address);
}

void MainWindow::closeData() {
    session_.ws.accounts.close();
    session_.ws.schemes.close();
    session_.db().close();
}

void MainWindow::logOff() {
    if (ctx_.message(QStringLiteral("你确定要注销用户吗,这样做系统将返回登陆界面."),
                     QStringLiteral("注销提示"), MsgIcon::Question,
                     MsgButtons::OkCancel) != MsgResult::Ok)
        return;
    closeData();
    // The login window that follows reopens the stores; closing this window
    // must not close them again.
    loggedOff_ = true;
    quitting_ = true;
    emit logOffConfirmed();
}

void MainWindow::quitNow() {
    quitting_ = true;
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!quitting_ && !confirmClose()) {
        event->ignore();
        return;
    }
    quitting_ = true;
    if (!loggedOff_) closeData();
    event->accept();
}

}  // namespace rs
