#pragma once

#include <QWidget>

#include "jobs/JobCondition.h"

class QLabel;
class QTableWidget;

namespace rs {

// The condition checklist (外观检查) of one machine: each item of the
// checklist with a tick and a note. Space ticks the item at the cursor;
// typing in 备注 writes the note and ticks the item.
class ConditionChecklist : public QWidget {
    Q_OBJECT
  public:
    explicit ConditionChecklist(QWidget* parent = nullptr);

    // The items offered, in the checklist's order; ticks are cleared.
    void setItems(const QStringList& items);
    // Ticks what was stored; an item no longer offered is shown after the
    // others, ticked.
    void showMarks(const QVector<ConditionMark>& marks);
    QVector<ConditionMark> marks() const;
    void clearMarks();
    QTableWidget* table() const { return table_; }

  signals:
    // The clerk ticked, unticked or wrote a note.
    void edited();

  private:
    int addRow(const QString& item);

    QTableWidget* table_ = nullptr;
    QLabel* hint_ = nullptr;
    QStringList items_;
    bool loading_ = false;
};

}  // namespace rs
