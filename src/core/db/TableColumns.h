#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <type_traits>

namespace rs {

// One column of a table as a store reads and writes it: its name, how the
// stored value goes into the record, and the value the record writes.
template <class T>
struct TableColumn {
    QString name;
    std::function<void(T&, const QVariant&)> read;
    std::function<QVariant(const T&)> value;
};

// The ways a column goes into a field of the record T (or of a record it
// derives from).
template <class T>
struct ColumnsOf {
    // Kept as it is: text, whole number, number or flag.
    template <class F, class B>
    static TableColumn<T> field(const QString& name, F B::*member) {
        static_assert(std::is_base_of_v<B, T>);
        return {name,
                [member](T& r, const QVariant& v) {
                    if constexpr (std::is_same_v<F, QString>)
                        r.*member = v.toString();
                    else if constexpr (std::is_same_v<F, bool>)
                        r.*member = v.toInt() != 0;
                    else if constexpr (std::is_floating_point_v<F>)
                        r.*member = v.toDouble();
                    else
                        r.*member = F(v.toLongLong());
                },
                [member](const T& r) { return QVariant::fromValue(r.*member); }};
    }
    // A position in a pick list (性别, 职务, …): a missing value reads -1.
    template <class B>
    static TableColumn<T> position(const QString& name, int B::*member) {
        static_assert(std::is_base_of_v<B, T>);
        return {name,
                [member](T& r, const QVariant& v) { r.*member = v.isNull() ? -1 : v.toInt(); },
                [member](const T& r) { return QVariant(r.*member); }};
    }
};

// The columns of one table as its store uses them, defined once: the
// column list of its SELECTs and INSERTs, the reader of a row into the
// record, and the values and assignments the record writes. A column added
// here is read, inserted and updated at once. The first column is the key.
template <class T>
class TableColumns {
  public:
    TableColumns(const QString& table, QVector<TableColumn<T>> columns)
        : table_(quoted(table)), columns_(std::move(columns)) {}

    // The table's name, quoted for SQL.
    const QString& table() const { return table_; }
    qsizetype size() const { return columns_.size(); }
    // "\"a\", \"b\", …": every column, in order.
    QString list() const {
        QStringList names;
        for (const TableColumn<T>& c : columns_) names << quoted(c.name);
        return names.join(QStringLiteral(", "));
    }
    // The record of a row whose columns are these, from column `first` on.
    T read(const QSqlQuery& q, int first = 0) const {
        T r{};
        for (int i = 0; i < columns_.size(); ++i) columns_[i].read(r, q.value(first + i));
        return r;
    }
    // INSERT INTO table (every column but those left out) VALUES (?, …),
    // bound by insertValues with the same columns left out; the table fills
    // those by its defaults.
    QString insertStatement(const QStringList& leftOut = {}) const {
        QStringList names;
        QStringList marks;
        for (const TableColumn<T>& c : columns_) {
            if (leftOut.contains(c.name)) continue;
            names << quoted(c.name);
            marks << QStringLiteral("?");
        }
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table_, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }
    // The key given (unless the key is left out, for the table to number the
    // row), then the record's values of the other columns.
    QVariantList insertValues(const QVariant& key, const T& r,
                              const QStringList& leftOut = {}) const {
        QVariantList values;
        if (!leftOut.contains(columns_[0].name)) values << key;
        for (int i = 1; i < columns_.size(); ++i)
            if (!leftOut.contains(columns_[i].name)) values << columns_[i].value(r);
        return values;
    }
    // UPDATE table SET every column but the key and those left out WHERE
    // key = ?, bound by updateValues with the same columns left out.
    QString updateStatement(const QStringList& leftOut = {}) const {
        QStringList sets;
        for (int i = 1; i < columns_.size(); ++i)
            if (!leftOut.contains(columns_[i].name))
                sets << quoted(columns_[i].name) + QStringLiteral(" = ?");
        return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
            .arg(table_, sets.join(QStringLiteral(", ")), quoted(columns_[0].name));
    }
    QVariantList updateValues(const T& r, const QStringList& leftOut = {}) const {
        QVariantList values;
        for (int i = 1; i < columns_.size(); ++i)
            if (!leftOut.contains(columns_[i].name)) values << columns_[i].value(r);
        values << columns_[0].value(r);
        return values;
    }

  private:
    static QString quoted(const QString& name) { return '"' + name + '"'; }

    QString table_;
    QVector<TableColumn<T>> columns_;
};

}  // namespace rs
