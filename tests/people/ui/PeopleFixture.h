// Rows and control helpers shared by the customer, staff and payroll tests.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "Controls.h"
#include "TestWorkspace.h"
#include "core/db/Database.h"
#include "widgets/RecordTableModel.h"

namespace rs::test {

// Seeds workspace tables with plain SQL and works Qt widgets by object name, so tests can set up
// rows and then act on a window as its user would. The insert helpers write straight to the
// tables, so rows belong there before the window that lists them is built. The reading helpers
// return what a control or grid shows. The clicking ones send mouse events at cell positions,
// which needs a grid that is already shown.
inline void addCustomers(TestWorkspace& tw, int count) {
    // One transaction spans the loop, so a register of 450 rows is committed once, not row by row.
    Transaction tx(tw.db());
    // Sex is n % 2: odd numbers are men (1), even ones women (0). 450 customers thus give 225 of
    // each.
    for (int n = 1; n <= count; ++n)
        tw.exec(QStringLiteral("INSERT INTO \"客户管理\" (\"客户编号\", \"姓名\", \"性别\", "
                               "\"电话\", \"手机\", \"电子邮件\", \"地址\", \"备注\") "
                               "VALUES (?, ?, ?, '0571-1', '139', 'a@b.c', '杭州', '')"),
                {n, QStringLiteral("客户%1").arg(n), n % 2});
    tx.commit();
}

inline void addTitle(TestWorkspace& tw, const QString& title, double salary) {
    tw.exec(QStringLiteral("INSERT INTO \"职务\" (\"职务\", \"工资\") VALUES (?, ?)"),
            {title, salary});
}

// title is a number bound to the 职务 column, not the title's text. Age and education are fixed, so
// tests cannot tell employees apart by them.
inline void addEmployee(TestWorkspace& tw, qint64 number, const QString& name, int title,
                        int sex = 1) {
    tw.exec(QStringLiteral("INSERT INTO \"员工管理\" (\"员工编号\", \"姓名\", \"年龄\", \"性别\", "
                           "\"职务\", \"学历\") VALUES (?, ?, '30', ?, ?, 1)"),
            {number, name, sex, title});
}

// An income row credited to an employee, as pickups and sales write them.
inline void addIncome(TestWorkspace& tw, const QString& employee, const QString& kind,
                      double amount, bool settled = false) {
    // kind fills both the remark and the income kind, and settled is stored as -1, unsettled as 0.
    // Number and date are the same for each row, so tests must tell rows apart by employee, kind
    // or amount.
    tw.exec(QStringLiteral("INSERT INTO \"日常收支\" (\"单据编号\", \"日期\", \"类型\", \"客户\", "
                           "\"金额\", \"备注\", \"收入类型\", \"员工\", \"是否结算\") "
                           "VALUES ('RC-2011-2-1YW-1', '2011-02-01 00:00:00', 0, '客', ?, ?, ?, "
                           "?, ?)"),
            {amount, kind, kind, employee, settled ? -1 : 0});
}

// The statement should select a single number: QVariant turns a null or non-numeric value into 0.
inline qint64 count(TestWorkspace& tw, const QString& sql, const QVariantList& binds = {}) {
    return tw.scalar(sql, binds).toLongLong();
}

// The texts of a control as the user sees them.
inline QString shownText(QWidget& w, const char16_t* name) {
    // Looked up as a plain QWidget, then matched by class; any other class of control gives an
    // empty string.
    QWidget* c = child<QWidget>(w, name);
    if (auto* e = qobject_cast<QLineEdit*>(c)) return e->text();
    if (auto* b = qobject_cast<QComboBox*>(c)) return b->currentText();
    if (auto* l = qobject_cast<QLabel*>(c)) return l->text();
    if (auto* p = qobject_cast<QPushButton*>(c)) return p->text();
    return {};
}

inline void press(QWidget& w, const char16_t* name) { child<QPushButton>(w, name)->click(); }

// The cast is unchecked, so the grid's model must derive from RecordTableModelBase.
inline RecordTableModelBase* gridModel(QTableView* grid) {
    return static_cast<RecordTableModelBase*>(grid->model());
}

inline QStringList gridColumn(QTableView* grid, int column) {
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r) out << gridModel(grid)->cellText(r, column);
    return out;
}

// A click on a cell, as the user moves the cursor with the mouse.
inline void clickRow(QTableView* grid, int row, int column = 1) {
    const QModelIndex index = grid->model()->index(row, column);
    // Scrolled into view first, because the click goes to viewport coordinates and a row outside
    // the viewport would be missed.
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

inline void doubleClickRow(QTableView* grid, int row, int column = 1) {
    const QModelIndex index = grid->model()->index(row, column);
    grid->scrollTo(index);
    const QPoint at = grid->visualRect(index).center();
    // A plain click comes first, as with a real mouse, so the cursor is on the row when the double
    // click arrives.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// Picks an item of a drop-down list as the user does (activated fires).
inline void choose(QComboBox* box, int index) {
    // The index is set before the signal, so handlers of activated read the new item.
    // setCurrentIndex alone does not emit it.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

}  // namespace rs::test
