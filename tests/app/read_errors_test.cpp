// A query that fails on a damaged database is shown as an error by the
// window that asked, never as a count of 0 or an empty list.
#include <QLabel>
#include <QTest>

#include "FakeContext.h"
#include "TestFiles.h"
#include "TestWorkspace.h"
#include "app/MainWindow.h"
#include "jobs/ui/JobProcessingWindow.h"
#include "stock/ui/PartsInventoryWindow.h"

using namespace rs;
using rs::test::FakeContext;
using rs::test::TestWorkspace;

namespace {

// Jobs and parts interleaved through the file, then random bytes over its
// middle; the connection is opened again without the start's checks, as if
// the damage came while the program ran.
void damage(TestWorkspace& tw) {
    {
        Transaction tx(tw.db());
        const QString filler(100, QChar(u'修'));
        for (int i = 1; i <= 3000; ++i) {
            QVERIFY(tw.exec(QStringLiteral("INSERT INTO \"维修业务\" (\"业务编号\", \"报修故障\", "
                                           "\"维修状态\", \"预约时间\") VALUES (?, ?, ?, ?)"),
                            {i, filler, i % 4, QStringLiteral("2011-02-17 10:00:00")}));
            QVERIFY(tw.exec(QStringLiteral("INSERT INTO \"配件管理\" (\"配件编号\", \"名称\", "
                                           "\"警戒线\", \"数量\") VALUES (?, ?, 5, 1)"),
                            {i, filler}));
        }
        QVERIFY(tx.commit());
    }
    const QString path = tw.ws->paths.databaseFile();
    tw.db().close();
    QVERIFY(rs::test::scribble(path, 0.2, 0.9));
    QVERIFY(tw.db().open(path));
}

}  // namespace

class ReadErrorsTest : public QObject {
    Q_OBJECT
  private slots:
    void dashboardSaysSoInsteadOfZero() {
        TestWorkspace tw;
        damage(tw);
        FakeContext ctx;
        MainWindow w(ctx, *tw.session);
        w.refreshDashboard();
        QCOMPARE(ctx.texts(),
                 QStringList{QStringLiteral("数据读取失败！数据库可能已损坏，请恢复数据！")});
        QCOMPARE(ctx.messages.last().caption, QStringLiteral("错误"));
        QCOMPARE(ctx.messages.last().icon, MsgIcon::Error);
        for (const char* name :
             {"标_警戒线", "标_未完成", "标_超出", "标_到达", "标_等待", "标_收入"})
            QCOMPARE(w.findChild<QLabel*>(QString::fromUtf8(name))->text(), QStringLiteral("?"));
    }

    void jobListSaysSoInsteadOfAnEmptyList() {
        TestWorkspace tw;
        damage(tw);
        FakeContext ctx;
        JobProcessingWindow w(ctx, *tw.session, std::nullopt);
        QCOMPARE(ctx.texts(),
                 QStringList{QStringLiteral("数据读取失败！数据库可能已损坏，请恢复数据！")});
        QCOMPARE(ctx.messages.last().caption, QStringLiteral("错误"));
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("业务_页数"))->text(), QString());
    }

    void partsListSaysSoInsteadOfAnEmptyList() {
        TestWorkspace tw;
        damage(tw);
        FakeContext ctx;
        PartsInventoryWindow w(ctx, *tw.session, std::nullopt, PartsInventoryWindow::Use::Manage);
        QVERIFY(
            ctx.texts().contains(QStringLiteral("数据读取失败！数据库可能已损坏，请恢复数据！")));
        QCOMPARE(ctx.messages.last().caption, QStringLiteral("错误"));
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("配件_页数"))->text(), QString());
    }
};

QTEST_MAIN(ReadErrorsTest)
#include "read_errors_test.moc"
