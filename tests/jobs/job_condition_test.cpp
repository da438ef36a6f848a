// The condition checklist: its items are a category of 基本信息, and what
// was ticked is kept per job in the checklist's order.
#include <QtTest>

#include "Seeds.h"
#include "TestWorkspace.h"
#include "jobs/JobCondition.h"
#include "stock/PresetStore.h"

using namespace rs;

class JobConditionTest : public QObject {
    Q_OBJECT
  private slots:
    void ticksAreKeptInTheChecklistsOrder() {
        test::TestWorkspace tw;
        PresetStore presets(tw.db());
        QCOMPARE(PresetStore::categoryText(PresetCategory::Condition), QStringLiteral("外观检查"));
        for (const char* item : {"外壳划痕", "屏幕破损", "进水痕迹", "按键失灵"})
            QVERIFY(presets.add(PresetCategory::Condition, QString::fromUtf8(item)));
        QCOMPARE(presets.texts(PresetCategory::Condition).value(),
                 (QStringList{"外壳划痕", "屏幕破损", "进水痕迹", "按键失灵"}));
        QVERIFY(test::addJob(tw.db(), test::JobSeed(15)));
        JobCondition condition(tw.db());
        QVERIFY(condition.marks(15).value().isEmpty());
        QVERIFY(condition.setMarks(15, {{QStringLiteral("按键失灵"), {}},
                                        {QStringLiteral(" 外壳划痕 "), QStringLiteral("左下角")},
                                        {QStringLiteral("外壳划痕"), QStringLiteral("又一次")},
                                        {QStringLiteral(""), QStringLiteral("无名")},
                                        {QStringLiteral("电源线磨损"), {}}}));
        const auto texts = [&] {
            QStringList out;
            const QVector<ConditionMark> marks = condition.marks(15).value();
            for (const ConditionMark& m : marks) out << m.item + u':' + m.note;
            return out;
        };
        // The checklist's order; an item not (or no longer) in it last.
        QCOMPARE(texts(), (QStringList{"外壳划痕:左下角", "按键失灵:", "电源线磨损:"}));
        QVERIFY(presets.remove(PresetCategory::Condition, QStringLiteral("按键失灵")));
        QCOMPARE(texts(), (QStringList{"外壳划痕:左下角", "按键失灵:", "电源线磨损:"}));
        // Saved again: replaced, not added to.
        QVERIFY(condition.setMarks(15, {{QStringLiteral("屏幕破损"), {}}}));
        QCOMPARE(texts(), QStringList{"屏幕破损:"});
        QVERIFY(condition.marks(16).value().isEmpty());
    }
};

QTEST_GUILESS_MAIN(JobConditionTest)
#include "job_condition_test.moc"
