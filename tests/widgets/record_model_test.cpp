/*
 * Tests the record table model, which shows plain structs through column objects made of small
 * functions, and the delegate that edits its number cells. Rows reach the model either as a full
 * list with a key function or from a source read in blocks, and the tests follow reading, editing,
 * key lookup and removal on both ways. A counting source logs where each block read starts, so a
 * test can tell rows served from kept blocks from rows read anew. A last group runs whole
 * sequences of changes under Qt's model checker.
 */
#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>
#include <functional>

#include "widgets/NumberCellDelegate.h"
#include "widgets/RecordTableModel.h"

using namespace rs;

namespace {

// Has no column of its own; it shows up only through the row colour set in makeModel.
enum class State { Waiting, Done };

struct Item {
    qint64 number = 0;
    QString name;
    double price = 0;
    State state = State::Waiting;
};

// Builds three columns that differ on purpose: a plain one, one that takes text, and one with its
// own alignment and colour. The model starts without rows and belongs to parent, which deletes it.
RecordTableModel<Item>* makeModel(QObject* parent) {
    auto* m = new RecordTableModel<Item>(parent);
    using Column = RecordColumn<Item>;
    m->setColumns({
        Column(QStringLiteral("编号"),
               [](const Item& i) { return QStringLiteral("PJ-%1").arg(i.number); }),
        Column(QStringLiteral("名称"), [](const Item& i) { return i.name; })
            .withEdit([](Item& i, const QString& t) {
                // Returning false refuses the edit: the item is left untouched, setData fails and
                // cellEdited is not sent.
                if (t.isEmpty()) return false;
                i.name = t;
                return true;
            }),
        Column(
            QStringLiteral("价格"), [](const Item& i) { return QString::number(i.price, 'f', 2); },
            Qt::AlignRight | Qt::AlignVCenter)
            .withForeground([](const Item& i) { return i.price < 0 ? QColor(Qt::red) : QColor(); }),
    });
    // The row colour applies where the column gives none. An invalid QColor means no colour, so a
    // done item is blue except in a price cell that is red for a negative price.
    m->setRowForeground(
        [](const Item& i) { return i.state == State::Done ? QColor(Qt::blue) : QColor(); });
    return m;
}

// The item's price typed as a number, through the number cell editor.
RecordTableModel<Item>* makePriceModel(QObject* parent) {
    auto* m = new RecordTableModel<Item>(parent);
    using Column = RecordColumn<Item>;
    // Unlike makeModel, the price is shown without fixed decimals, so 1.5 reads "1.5" and 3.0
    // reads "3". The tests compare these texts.
    m->setColumns({
        Column(QStringLiteral("名称"), [](const Item& i) { return i.name; }),
        Column(QStringLiteral("价格"), [](const Item& i) { return QString::number(i.price); })
            .withNumberEdit([](Item& i, double typed) {
                // The upper limit gives the tests a number that is well formed and still refused,
                // such as 2000 or 5000.
                if (typed > 1000) return false;
                i.price = typed;
                return true;
            }),
    });
    m->setRecords({{7, QStringLiteral("电容"), 1.5, State::Waiting}},
                  [](const Item& i) { return QVariant(i.number); });
    return m;
}

// A long list of numbered items that counts what the model reads.
class CountingSource : public RecordBlockSource<Item> {
  public:
    // Numbers start at 1, so at first row r holds number r + 1; after a removal that no longer
    // holds for the rows behind it.
    explicit CountingSource(qsizetype n) {
        for (qsizetype i = 0; i < n; ++i) numbers.push_back(i + 1);
    }
    qsizetype size() const override { return numbers.size(); }
    QVector<KeyedRecord<Item>> read(qsizetype first, qsizetype count) override {
        // Logged before any row is built, so a read counts even if it brings back nothing.
        reads << first;
        QVector<KeyedRecord<Item>> out;
        // The end is cut at the list's size, so the last block may be short: of 1000 rows, a read
        // of 128 from 896 returns 104.
        for (qsizetype i = first; i < std::min(first + count, size()); ++i)
            out.push_back({numbers[i], Item{numbers[i], QStringLiteral("件%1").arg(numbers[i]),
                                            double(numbers[i]), State::Waiting}});
        return out;
    }
    // A key that is not in the list gives -1, as indexOf does.
    qsizetype find(const QVariant& key) override { return numbers.indexOf(key.toLongLong()); }
    void remove(qsizetype row) override { numbers.removeAt(row); }

    QVector<qint64> numbers;
    QVector<qsizetype> reads;
};

}  // namespace

// A change a window makes to a grid model.
using ModelChange = std::function<void(RecordTableModel<Item>&)>;
// Needed so that a change can be a test table column and be fetched back by QFETCH.
Q_DECLARE_METATYPE(ModelChange)

class RecordModelTest : public QObject {
    Q_OBJECT
  private slots:
    void cellsComeFromTheRecords() {
        QObject owner;
        auto* m = makeModel(&owner);
        // The second item is both done and negative in price, so that the row colour and the
        // column colour compete in one cell.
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
        // A column made without an alignment answers with an invalid value, which leaves the
        // choice to the view.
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

        m->removeRowAt(0);
        QCOMPARE(m->rowCount(), 1);
        // Key lookup must follow the removal: key 9 was in row 1 and is now in row 0.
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
        // The column is editable, so this call gets as far as the edit function, which turns down
        // the empty text.
        QVERIFY(!m->setData(m->index(0, 1), QString(), Qt::EditRole));  // refused by the column
        QCOMPARE(m->record(0)->name, QStringLiteral("电容"));
        QVERIFY(m->setData(m->index(0, 1), QStringLiteral("电感"), Qt::EditRole));
        QCOMPARE(m->record(0)->name, QStringLiteral("电感"));
        // One signal after three attempts: the two refused ones sent none. Its arguments 2 and 3
        // are the old and the new text.
        QCOMPARE(edited.size(), 1);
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

        // Row 300 lies in the third block, 300 / 128 = 2, so the read starts at 2 * 128 = 256. Row
        // 299 is in the same block and costs no second read.
        QCOMPARE(m->index(300, 1).data().toString(), QStringLiteral("件301"));
        QCOMPARE(m->record(299)->number, 300);
        QCOMPARE(source->reads, QVector<qsizetype>{256});  // one block of 128

        // Finding a key asks the source, not the rows.
        QCOMPARE(m->findKey(qint64(99999)), 99998);
        QCOMPARE(source->reads.size(), 1);

        // Only a few blocks are kept: the first one is read again after
        // many others were shown.
        for (int b = 0; b < 30; ++b) m->index(1000 + b * 128, 0).data();
        // The loop above touched 30 other blocks, from row 1000 up to row 4712. Clearing the log
        // leaves just the read that row 300 causes now.
        source->reads.clear();
        m->index(300, 0).data();
        QCOMPARE(source->reads, QVector<qsizetype>{256});

        // Removing a row moves the later ones up, read afresh.
        m->removeRowAt(0);
        QCOMPARE(m->rowCount(), 99999);
        QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("PJ-2"));
        // Before the removal row 299 held number 300, so a block kept from then would still show
        // PJ-300.
        QCOMPARE(m->index(299, 0).data().toString(), QStringLiteral("PJ-301"));
    }

    void numberColumnsTakeNumbersNotTexts() {
        QObject owner;
        auto* m = makePriceModel(&owner);
        QSignalSpy edited(m, &RecordTableModelBase::cellEdited);
        const QModelIndex price = m->index(0, 1);
        QVERIFY(m->flags(price) & Qt::ItemIsEditable);
        // A text is never read back into a number by the model.
        QVERIFY(!m->setData(price, QStringLiteral("3"), Qt::EditRole));
        QVERIFY(!m->setData(price, 2000.0, Qt::EditRole));  // refused by the column
        QCOMPARE(m->record(0)->price, 1.5);
        QVERIFY(edited.isEmpty());
        // A whole number held as an int is accepted as well; what counts is that the value is a
        // number and not a text.
        QVERIFY(m->setData(price, 3, Qt::EditRole));
        QCOMPARE(m->record(0)->price, 3.0);
        QCOMPARE(edited.size(), 1);
        // The signal carries the cell's shown text, not the number: 3.0 is written as "3".
        QCOMPARE(edited[0][3].toString(), QStringLiteral("3"));
    }

    // The cell editor reads what was typed once and hands the model a number.
    void theNumberEditorHandsOverNumbers_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("price");
        QTest::newRow("whole") << "25" << 25.0;
        QTest::newRow("trailing point") << "5." << 5.0;
        QTest::newRow("leading zero") << "05" << 5.0;
        QTest::newRow("empty reads 0") << "" << 0.0;
        QTest::newRow("a point alone reads 0") << "." << 0.0;
        // The editor passes on 5000, the column refuses anything above 1000, and the price stays
        // at its starting 1.5.
        QTest::newRow("refused by the column") << "5000" << 1.5;
    }
    void theNumberEditorHandsOverNumbers() {
        QFETCH(QString, typed);
        QFETCH(double, price);
        QObject owner;
        auto* m = makePriceModel(&owner);
        NumberCellDelegate delegate;
        QWidget parent;
        // The editor has a parent widget as well as this pointer. It is declared after the parent
        // and so destroyed first, which takes it off the parent's child list before the parent
        // deletes its children.
        std::unique_ptr<QWidget> editor(
            delegate.createEditor(&parent, QStyleOptionViewItem(), m->index(0, 1)));
        auto* line = qobject_cast<QLineEdit*>(editor.get());
        QVERIFY(line);
        delegate.setEditorData(line, m->index(0, 1));
        QCOMPARE(line->text(), QStringLiteral("1.5"));
        // Only digits and one point can be typed at all.
        QTest::keyClicks(line, QStringLiteral("-x"));
        QCOMPARE(line->text(), QStringLiteral("1.5"));
        line->setText(typed);
        delegate.setModelData(line, m, m->index(0, 1));
        QCOMPARE(m->record(0)->price, price);
    }

    void aHeaderCanCarryAFigure() {
        QObject owner;
        auto* m = makePriceModel(&owner);
        QSignalSpy changed(m, &QAbstractItemModel::headerDataChanged);
        m->setHeader(1, QStringLiteral("价格[￥3]"));
        QCOMPARE(m->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("价格[￥3]"));
        QCOMPARE(changed.size(), 1);
        m->setHeader(5, QStringLiteral("x"));  // no such column: nothing
        QCOMPARE(changed.size(), 1);
    }

    // Qt's own model checker watches the model through each kind of change a
    // window makes to it.
    void itemModelRulesHoldThroughEveryChange_data() {
        using Change = ModelChange;
        QTest::addColumn<Change>("change");
        // Items are numbered from 1 to n, so their numbers are unique and can serve as keys.
        const auto items = [](int n) {
            QVector<Item> out;
            for (int i = 1; i <= n; ++i)
                out.push_back({i, QStringLiteral("件%1").arg(i), double(i), State::Waiting});
            return out;
        };
        const auto byNumber = [](const Item& i) { return QVariant(i.number); };
        // The changes run after this function has returned, so they must capture items and
        // byNumber by value.
        QTest::newRow("fill") << Change(
            [=](RecordTableModel<Item>& m) { m.setRecords(items(3), byNumber); });
        // The second fill is shorter than the first, so rows 17 to 199 have to go in a way the
        // checker accepts.
        QTest::newRow("another page") << Change([=](RecordTableModel<Item>& m) {
            m.setRecords(items(200), byNumber);
            m.setRecords(items(17), byNumber);
        });
        // Rows 127 and 128 sit on either side of a block edge and 999 is in the short last block.
        // Row 300 is read again after its removal, when another item has moved into it.
        QTest::newRow("block reads") << Change([](RecordTableModel<Item>& m) {
            m.setSource(std::make_shared<CountingSource>(1000));
            for (int r : {0, 127, 128, 999}) m.index(r, 0).data();
            m.findKey(qint64(500));
            m.removeRowAt(300);
            m.index(300, 1).data();
        });
        QTest::newRow("from a long list back to rows") << Change([=](RecordTableModel<Item>& m) {
            m.setSource(std::make_shared<CountingSource>(1000));
            m.setRecords(items(2), byNumber);
        });
        // Drops the third column after the rows are cleared, so the column count changes from 3 to
        // 2 as well.
        QTest::newRow("reset") << Change([=](RecordTableModel<Item>& m) {
            m.setRecords(items(5), byNumber);
            m.clearRows();
            m.setColumns(m.columns().mid(0, 2));
        });
        // Item 1 starts in row 0 and moves to row 1 when item 2 is put before it. The edit hits
        // item 2, the replacement hits item 1, and removing row 0 leaves item 1 alone.
        QTest::newRow("lines added, edited and removed") << Change([](RecordTableModel<Item>& m) {
            m.appendRow(1, Item{1, QStringLiteral("电容"), 1, State::Waiting});
            m.insertRowAt(0, 2, Item{2, QStringLiteral("电阻"), 2, State::Done});
            m.setData(m.index(0, 1), QStringLiteral("电感"), Qt::EditRole);
            m.setRecord(1, Item{1, QStringLiteral("电容"), 9, State::Done});
            m.removeRowAt(0);
            m.removeRowAt(5);  // outside the list: nothing
        });
    }
    void itemModelRulesHoldThroughEveryChange() {
        QFETCH(ModelChange, change);
        QObject owner;
        auto* m = makeModel(&owner);
        // Attached before the change, since it checks on the model's signals as they arrive. In
        // QtTest mode a broken rule marks the test as failed but does not stop it, hence the check
        // at the end.
        QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        change(*m);
        QVERIFY(!QTest::currentTestFailed());
    }

    void aRowPastTheReadBlockIsEmpty() {
        // A source that says three rows but reads back only one (two were
        // deleted meanwhile).
        class Shrunk : public CountingSource {
          public:
            // The size stays 3 while every read is cut to its first row, so rows 1 and 2 exist for
            // the view but have no record.
            Shrunk() : CountingSource(3) {}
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
        // The index itself is valid because the row count still says three; only the cell is
        // empty.
        QCOMPARE(m->index(2, 0).data().toString(), QString());
    }
};

QTEST_MAIN(RecordModelTest)
#include "record_model_test.moc"
