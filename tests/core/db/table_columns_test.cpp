// A table's columns defined once: the statements and the row reader a store
// makes from them agree with each other and with the table.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "core/db/TableColumns.h"

using namespace rs;

namespace {

// Holds a member that Thing inherits, to show that a column list can point at a base class's field
// as well as at the record's own.
struct Base {
    QString note;
};

// One member for each kind of value the columns carry. The defaults match what a row of NULLs
// reads as, with kind at -1 because 0 is a valid list position.
struct Thing : Base {
    qint64 number = 0;
    QString name;
    int kind = -1;
    double price = 0;
    bool done = false;
};

using Col = ColumnsOf<Thing>;
// The order here is the order of the names, the placeholders and the values read back. The first
// column serves as the key: updates put it in the WHERE clause instead of setting it.
const TableColumns<Thing> kThings(QStringLiteral("东西"),
                                  {
                                      Col::field(QStringLiteral("编号"), &Thing::number),
                                      Col::field(QStringLiteral("名称"), &Thing::name),
                                      Col::position(QStringLiteral("类别"), &Thing::kind),
                                      Col::field(QStringLiteral("价格"), &Thing::price),
                                      Col::field(QStringLiteral("完成"), &Thing::done),
                                      Col::field(QStringLiteral("备注"), &Base::note),
                                  });

// Binds by position, so binds must follow the order of the question marks in sql. A statement that
// cannot be prepared returns false before anything is bound.
bool exec(QSqlDatabase& db, const QString& sql, const QVariantList& binds = {}) {
    QSqlQuery q(db);
    if (!q.prepare(sql)) return false;
    for (const QVariant& b : binds) q.addBindValue(b);
    return q.exec();
}

// Gives a default Thing when the query fails or no row has the number, so a missing row shows up
// as number 0 in the comparisons. The constant 'x' takes result index 0 and pushes the record to
// index 1, which tests the offset passed to read.
Thing readBack(QSqlDatabase& db, qint64 number) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 'x', %1 FROM %2 WHERE \"编号\" = ?")
                  .arg(kThings.list(), kThings.table()));
    q.addBindValue(number);
    if (!q.exec() || !q.next()) return {};
    return kThings.read(q, 1);  // after the column in front
}

}  // namespace

class TableColumnsTest : public QObject {
    Q_OBJECT
  private slots:
    void statementsComeFromTheOneList() {
        QCOMPARE(kThings.table(), QStringLiteral("\"东西\""));
        QCOMPARE(kThings.list(),
                 QStringLiteral("\"编号\", \"名称\", \"类别\", \"价格\", \"完成\", \"备注\""));
        QCOMPARE(kThings.insertStatement(),
                 QStringLiteral("INSERT INTO \"东西\" (\"编号\", \"名称\", \"类别\", \"价格\", "
                                "\"完成\", \"备注\") VALUES (?, ?, ?, ?, ?, ?)"));
        // The left-out price is gone from the SET list, and the key's placeholder comes last, so
        // updateValues must supply the key after all the other values.
        QCOMPARE(kThings.updateStatement({QStringLiteral("价格")}),
                 QStringLiteral("UPDATE \"东西\" SET \"名称\" = ?, \"类别\" = ?, \"完成\" = ?, "
                                "\"备注\" = ? WHERE \"编号\" = ?"));
    }

    void aRecordGoesInAndComesBackWhole() {
        // A named connection keeps this apart from the default one. The in-memory database lives
        // only while the connection is open, so every step below uses this same db.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "things");
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        QVERIFY(exec(db, QStringLiteral("CREATE TABLE \"东西\" (\"编号\" INTEGER PRIMARY KEY, "
                                        "\"名称\" TEXT, \"类别\" INTEGER, \"价格\" REAL, "
                                        "\"完成\" INTEGER, \"备注\" TEXT)")));
        Thing t;
        t.number = 99;  // the key given to insertValues counts, not the record's
        t.name = QStringLiteral("压缩机");
        t.kind = 2;
        t.price = 12.5;
        t.done = true;
        t.note = QStringLiteral("备");
        QVERIFY(exec(db, kThings.insertStatement(), kThings.insertValues(7, t)));
        Thing read = readBack(db, 7);
        QCOMPARE(read.number, 7);
        QCOMPARE((QVariantList{read.name, read.kind, read.price, read.done, read.note}),
                 (QVariantList{t.name, t.kind, t.price, t.done, t.note}));

        // An update leaves out what it is told to, and finds the row by key.
        read.name = QStringLiteral("电机");
        // The record's price changes but the column is left out, so the stored 12.5 must survive;
        // if it were written, 99 would come back.
        read.price = 99;
        const QStringList leftOut{QStringLiteral("价格")};
        // Statement and values must be given the same left-out list, or the number of placeholders
        // and of bound values would differ.
        QVERIFY(exec(db, kThings.updateStatement(leftOut), kThings.updateValues(read, leftOut)));
        const Thing changed = readBack(db, 7);
        QCOMPARE(changed.name, QStringLiteral("电机"));
        QCOMPARE(changed.price, 12.5);

        // A row the table numbers itself: the key and what is left out are
        // neither named nor bound.
        const QStringList numbered{QStringLiteral("编号"), QStringLiteral("备注")};
        QCOMPARE(kThings.insertStatement(numbered),
                 QStringLiteral("INSERT INTO \"东西\" (\"名称\", \"类别\", \"价格\", \"完成\") "
                                "VALUES (?, ?, ?, ?)"));
        // The empty key is not bound because the list leaves its column out. SQLite then numbers
        // an INTEGER PRIMARY KEY one above the largest in the table: 7 is there, so the new row is
        // 8.
        QVERIFY(exec(db, kThings.insertStatement(numbered), kThings.insertValues({}, t, numbered)));
        const Thing numberedRow = readBack(db, 8);
        QCOMPARE(numberedRow.name, QStringLiteral("压缩机"));
        QCOMPARE(numberedRow.note, QString());

        // A missing pick-list position reads -1, a missing number 0.
        QVERIFY(exec(db, QStringLiteral("INSERT INTO \"东西\" (\"编号\") VALUES (9)")));
        const Thing empty = readBack(db, 9);
        QCOMPARE(empty.kind, -1);
        QCOMPARE(empty.price, 0.0);
        QVERIFY(!empty.done);
        db.close();
    }
};

QTEST_GUILESS_MAIN(TableColumnsTest)
#include "table_columns_test.moc"
