// Operations that book part of a larger change run only inside their
// caller's transaction, and a transaction made inside another joins it.
#include <QtTest>

#include "LogCapture.h"
#include "TestWorkspace.h"
#include "core/db/Numbers.h"
#include "people/LedgerStore.h"
#include "stock/PartStore.h"

using namespace rs;

namespace {
const LedgerBooking kBooking{QStringLiteral("RC-1"),
                             QDate(2011, 2, 17),
                             0,
                             QStringLiteral("王芳"),
                             35,
                             QStringLiteral("维修业务"),
                             QVariant(),
                             QVariant(),
                             QVariant()};

qint64 ledgerRows(test::TestWorkspace& w) {
    return w.scalar(QStringLiteral("SELECT count(*) FROM \"日常收支\"")).toLongLong();
}
}  // namespace

class TransactionsTest : public QObject {
    Q_OBJECT
  private slots:
    // Called outside a transaction, each refuses, changes nothing and says
    // in the log which operation forgot its transaction.
    void partOperationsRefuseToRunAlone_data() {
        QTest::addColumn<QString>("operation");
        QTest::newRow("ledger booking") << "ledger booking";
        QTest::newRow("stock move") << "stock move";
        QTest::newRow("number claim") << "number claim";
    }
    void partOperationsRefuseToRunAlone() {
        QFETCH(QString, operation);
        test::TestWorkspace w;
        QVERIFY(w.exec(QStringLiteral(
            "INSERT INTO \"配件管理\" (\"配件编号\", \"名称\", \"数量\") VALUES (7, '电容', 3)")));
        const auto run = [&] {
            if (operation == "ledger booking") return LedgerStore(w.db()).book(kBooking).ok();
            if (operation == "stock move") return PartStore(w.db()).take(7, 1).ok();
            return claimNumber(w.db(), NumberSeries::Job, 1).has_value();
        };
        {
            test::LogCapture log;
            QVERIFY(!run());
            QCOMPARE(log.count(operation + QStringLiteral(" outside a transaction")), 1);
        }
        QCOMPARE(ledgerRows(w), 0);
        QCOMPARE(w.scalar(QStringLiteral("SELECT \"数量\" FROM \"配件管理\"")).toDouble(), 3.0);
        Transaction tx(w.db(), "test");
        QVERIFY(run());
        QVERIFY(tx.commit());
    }

    void anInnerTransactionJoinsTheOuterOne() {
        test::TestWorkspace w;
        {
            Transaction outer(w.db(), "outer");
            {
                Transaction inner(w.db(), "inner");
                QVERIFY(inner.active());
                QVERIFY(LedgerStore(w.db()).book(kBooking));
                QVERIFY(inner.commit());
            }
            QVERIFY(w.db().inTransaction());  // the inner commit left it open
            QVERIFY(outer.commit());
        }
        QCOMPARE(ledgerRows(w), 1);
        QVERIFY(!w.db().inTransaction());
    }

    // Half the work must never be committed: an inner part that ends
    // without committing makes the outer commit fail and roll back.
    void anInnerFailureRollsTheOuterBack() {
        test::TestWorkspace w;
        {
            Transaction outer(w.db(), "outer");
            QVERIFY(LedgerStore(w.db()).book(kBooking));
            {
                Transaction inner(w.db(), "inner");
                QVERIFY(inner.active());
            }
            QVERIFY(!outer.commit());
        }
        QCOMPARE(ledgerRows(w), 0);
        // The next transaction starts afresh.
        Transaction next(w.db(), "next");
        QVERIFY(LedgerStore(w.db()).book(kBooking));
        QVERIFY(next.commit());
        QCOMPARE(ledgerRows(w), 1);
    }
};

QTEST_GUILESS_MAIN(TransactionsTest)
#include "transactions_test.moc"
