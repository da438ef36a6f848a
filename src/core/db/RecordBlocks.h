#pragma once

#include <QHash>
#include <QVariant>
#include <QVector>
#include <algorithm>
#include <functional>

namespace rs {

// One line of a typed list: the key the window knows it by (a job or part
// number) and the record itself, numbers as numbers and states as enums.
template <class T>
struct KeyedRecord {
    QVariant key;
    T record;
};

// A long list of records read in blocks: its order and length are known at
// once, the records are read when a grid shows them. A store answers a
// search of a long history with one of these so that no list holds more
// than the rows on screen.
template <class T>
class RecordBlockSource {
  public:
    virtual ~RecordBlockSource() = default;
    virtual qsizetype size() const = 0;
    // Records [first, first + count) in list order. A record gone from the
    // database meanwhile comes back with a null key and a default record.
    virtual QVector<KeyedRecord<T>> read(qsizetype first, qsizetype count) = 0;
    // The position of the record with this key, or -1.
    virtual qsizetype find(const QVariant& key) = 0;
    // Takes a record out of the list (its row was deleted).
    virtual void remove(qsizetype row) = 0;
};

// A long list known by its records' numbers, in list order: fetch reads one
// block's numbers and gives the records found by number; a number not found
// (its record deleted meanwhile) comes back without a key.
template <class T>
class NumberedBlockSource : public RecordBlockSource<T> {
  public:
    using Fetch = std::function<QHash<qint64, T>(const QVector<qint64>&)>;
    NumberedBlockSource(QVector<qint64> numbers, Fetch fetch)
        : numbers_(std::move(numbers)), fetch_(std::move(fetch)) {}

    qsizetype size() const override { return numbers_.size(); }
    QVector<KeyedRecord<T>> read(qsizetype first, qsizetype count) override {
        QVector<KeyedRecord<T>> rows;
        first = std::clamp<qsizetype>(first, 0, numbers_.size());
        count = std::clamp<qsizetype>(count, 0, numbers_.size() - first);
        if (count == 0) return rows;
        const QHash<qint64, T> found = fetch_(numbers_.mid(first, count));
        rows.reserve(count);
        for (qsizetype i = first; i < first + count; ++i) {
            const auto it = found.constFind(numbers_[i]);
            rows.push_back(it != found.cend() ? KeyedRecord<T>{numbers_[i], *it}
                                              : KeyedRecord<T>{});
        }
        return rows;
    }
    qsizetype find(const QVariant& number) override {
        return numbers_.indexOf(number.toLongLong());
    }
    void remove(qsizetype row) override {
        if (row >= 0 && row < numbers_.size()) numbers_.removeAt(row);
    }

  private:
    QVector<qint64> numbers_;
    Fetch fetch_;
};

// "?, ?, ?" and the numbers as binds, for an IN list.
inline std::pair<QString, QVariantList> numberBinds(const QVector<qint64>& numbers) {
    QVariantList binds;
    for (qint64 n : numbers) binds << n;
    QString marks = QStringLiteral("?");
    for (qsizetype i = 1; i < numbers.size(); ++i) marks += QStringLiteral(",?");
    return {marks, binds};
}

}  // namespace rs
