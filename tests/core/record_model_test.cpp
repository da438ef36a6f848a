/*
 * Tests a table model that shows typed records through column functions, in two ways of feeding
 * it. With setRecords the model gets a whole list and a function that yields a record's key; with
 * setSource it asks a block source for rows as cells are read. makeModel supplies the same three
 * columns to the tests, and CountingSource logs where its reads start, so the tests can tell a
 * kept block from one fetched again.
 */
#include <QSignalSpy>
#include <QTest>

#include "widgets/RecordTableModel.h"

using namespace rs;

namespace {

enum class State { Waiting, Done };

struct Item {
    qint64 number = 0;
    QString name;
    double price = 0;
    State state = State::Waiting;
};

// The model is a child of parent, so the owner object on a test's stack frees it. Of the three
// columns, 名称 has an edit function; the other two stay read-only.
RecordTableModel<Item>* makeModel(QObject* parent) {
    auto* m = new RecordTableModel<Item>(parent);
    using Column = RecordColumn<Item>;
    m->setColumns({
        Column(QStringLiteral("编号"),
               [](const Item& i) { return QStringLiteral("PJ-%1").arg(i.number); }),
        Column(QStringLiteral("名称"), [](const Item& i) { return i.name; })
            .withEdit([](Item& i, const QString& t) {
                // Returning false refuses the text: setData then fails and the name stays as it
                // was.
                if (t.isEmpty()) return false;
                i.name = t;
                return true;
            }),
        Column(
            QStringLiteral("价格"), [](const Item& i) { return QString::number(i.price, 'f', 2); },
            Qt::AlignRight | Qt::AlignVCenter)
            .withForeground([](const Item& i) { return i.price < 0 ? QColor(Qt::red) : QColor(); }),
    });
    // An invalid QColor means no colour of its own. A column's valid colour wins over the row's:
    // the done item at -2 is blue in the number column and red in the price column.
    m->setRowForeground(
        [](const Item& i) { return i.state == State::Done ? QColor(Qt::blue) : QColor(); });
    return m;
}

// A long list of numbered items that counts what the model reads.
class CountingSource : public RecordBlockSource<Item> {
  public:
    // Row r holds number r + 1, so row 300 shows 件301 as long as nothing has been removed.
    explicit CountingSource(qsizetype n) {
        for (qsizetype i = 0; i < n; ++i) numbers.push_back(i + 1);
    }
    qsizetype size() const override { return numbers.size(); }
    QVector<KeyedRecord<Item>> read(qsizetype first, qsizetype count) override {
        // Logged before any row is built, so a read that returns no rows would count as well.
        reads << first;
        QVector<KeyedRecord<Item>> out;
        // The last block may reach past the end, so the loop stops at size(): with 3 numbers and a
        // count of 128, three records come back.
        for (qsizetype i = first; i < std::min(first + count, size()); ++i)
            out.push_back({numbers[i], Item{numbers[i], QStringLiteral("件%1").arg(numbers[i]),
                                            double(numbers[i]), State::Waiting}});
        return out;
    }
    // indexOf gives -1 for a number that is not in the list.
    qsizetype find(const QVariant& key) override { return numbers.indexOf(key.toLongLong()); }
    void remove(qsizetype row) override { numbers.removeAt(row); }

    QVector<qint64> numbers;
    QVector<qsizetype> reads;
};

}  // namespace

class RecordModelTest : public QObject {
    Q_OBJECT
  private slots:
    void cellsComeFromTheRecords() {
        QObject owner;
        auto* m = makeModel(&owner);
        m->setRecords({{7, QStringLiteral("电容"), 1.5, State::Waiting},
                       {9, QStringLiteral("电阻"), -2, State::Done}},
                      [](const Item& i) { return QVariant(i.number); });
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->columnCount(), 3);
        QCOMPARE(m->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("价格"));
        QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("PJ-7"));
        QCOMPARE(m->index(1, 2).data().toString(), QStringLiteral("-2.00"));
        QCOMPARE(m->index(0, 2).data(Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignRight | Qt::AlignVCenter));
        // This column was given no alignment, and the model answers with an invalid variant
        // instead of a default value.
        QVERIFY(!m->index(0, 0).data(Qt::TextAlignmentRole).isValid());
        // No colour for a waiting item; a done one is blue, but its
        // negative price keeps the column's own red.
        QVERIFY(!m->index(0, 2).data(Qt::ForegroundRole).isValid());
        QCOMPARE(m->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
        QCOMPARE(m->index(1, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

        QCOMPARE(m->findKey(9), 1);
        QCOMPARE(m->findKey(8), -1);
        QCOMPARE(m->record(1)->price, -2.0);
        QCOMPARE(m->record(2), nullptr);
        QCOMPARE(m->rowKey(0).toLongLong(), 7);

        // The keys have to follow the rows: 9 was in row 1 and is found in row 0 once the first
        // row is gone.
        m->removeRowAt(0);
        QCOMPARE(m->rowCount(), 1);
        QCOMPARE(m->findKey(9), 0);
    }

    void onlyEditableColumnsTakeTypedText() {
        QObject owner;
        auto* m = makeModel(&owner);
        m->setRecords({{7, QStringLiteral("电容"), 1.5, State::Waiting}},
                      [](const Item& i) { return QVariant(i.number); });
        QSignalSpy edited(m, &RecordTableModelBase::cellEdited);
        QVERIFY(!(m->flags(m->index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
        QVERIFY(!m->setData(m->index(0, 0), QStringLiteral("x"), Qt::EditRole));
        QVERIFY(!m->setData(m->index(0, 1), QString(), Qt::EditRole));  // refused by the column
        QCOMPARE(m->record(0)->name, QStringLiteral("电容"));
        QVERIFY(m->setData(m->index(0, 1), QStringLiteral("电感"), Qt::EditRole));
        QCOMPARE(m->record(0)->name, QStringLiteral("电感"));
        QCOMPARE(edited.size(), 1);
        // Arguments 2 and 3 of the signal are the text before and after the edit. The two refused
        // edits above sent no signal.
        QCOMPARE(edited[0][2].toString(), QStringLiteral("电容"));
        QCOMPARE(edited[0][3].toString(), QStringLiteral("电感"));
    }

    void aLongListIsReadInBlocksAsShown() {
        QObject owner;
        auto* m = makeModel(&owner);
        auto source = std::make_shared<CountingSource>(100000);
        m->setSource(source);
        QVERIFY(m->isBlockRead());
        QCOMPARE(m->rowCount(), 100000);
        QVERIFY(source->reads.isEmpty());  // counting reads no rows

        // Row 300 lies in block 300 / 128 = 2, which starts at row 2 * 128 = 256.
        QCOMPARE(m->index(300, 1).data().toString(), QStringLiteral("件301"));
        // Row 299 is in the same block, rows 256 to 383, so it costs no second read.
        QCOMPARE(m->record(299)->number, 300);
        QCOMPARE(source->reads, QVector<qsizetype>{256});  // one block of 128

        // Finding a key asks the source, not the rows.
        QCOMPARE(m->findKey(qint64(99999)), 99998);
        QCOMPARE(source->reads.size(), 1);

        // Only a few blocks are kept: the first one is read again after
        // many others were shown.
        for (int b = 0; b < 30; ++b) m->index(1000 + b * 128, 0).data();
        // The 30 cells just shown run from row 1000 to row 4712, in blocks 7 to 36. Emptying the
        // log here leaves just the read caused by the next line.
        source->reads.clear();
        m->index(300, 0).data();
        QCOMPARE(source->reads, QVector<qsizetype>{256});

        // Removing a row moves the later ones up, read afresh.
        m->removeRowAt(0);
        // Numbers 2 to 100000 remain, so row r now holds number r + 2 and row 299 shows PJ-301. A
        // block kept from before the removal would still show PJ-300.
        QCOMPARE(m->rowCount(), 99999);
        QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("PJ-2"));
        QCOMPARE(m->index(299, 0).data().toString(), QStringLiteral("PJ-301"));
    }

    void aRowPastTheReadBlockIsEmpty() {
        // A source that says three rows but reads back only one (two were
        // deleted meanwhile).
        class Shrunk : public CountingSource {
          public:
            Shrunk() : CountingSource(3) {}
            // size() still says 3 while one record comes back, so row 2 lies inside the model's
            // range but has no record behind it.
            QVector<KeyedRecord<Item>> read(qsizetype first, qsizetype count) override {
                return CountingSource::read(first, count).mid(0, 1);
            }
        };
        QObject owner;
        auto* m = makeModel(&owner);
        m->setSource(std::make_shared<Shrunk>());
        QCOMPARE(m->index(0, 1).data().toString(), QStringLiteral("件1"));
        QVERIFY(!m->rowKey(2).isValid());
        QCOMPARE(m->record(2), nullptr);
        QCOMPARE(m->index(2, 0).data().toString(), QString());
    }
};

// No windows are opened here, and QColor is a plain value type, so a core application is enough.
QTEST_GUILESS_MAIN(RecordModelTest)
#include "record_model_test.moc"
