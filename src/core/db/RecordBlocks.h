#pragma once

#include <QVariant>
#include <QVector>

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

}  // namespace rs
