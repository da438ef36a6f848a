#pragma once

#include <QFrame>
#include <QVector>

#include "jobs/CustomerHistory.h"

class QLabel;
class QTableWidget;

namespace rs {

// The side list of the registration window: the history of the customer
// whose name or phone was typed (earlier jobs with their state, warranty and
// deposits, sales, customer records). Enter or a double click on an entry
// hands it back to fill the form; Esc goes back to the form.
class CustomerHistoryPanel : public QFrame {
    Q_OBJECT
  public:
    explicit CustomerHistoryPanel(QWidget* parent = nullptr);

    void showEntries(const QVector<HistoryEntry>& entries);
    int size() const { return int(entries_.size()); }
    QTableWidget* list() const { return list_; }

    bool eventFilter(QObject* watched, QEvent* event) override;

  signals:
    void picked(const HistoryEntry& entry);
    void left();

  private:
    void pickCurrent();

    QLabel* title_ = nullptr;
    QTableWidget* list_ = nullptr;
    QVector<HistoryEntry> entries_;
};

}  // namespace rs
