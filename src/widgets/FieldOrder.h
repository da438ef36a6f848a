#pragma once

#include <QList>
#include <QObject>

class QWidget;

namespace rs {

// The order a clerk fills a form in: Tab and Enter go from each field to the
// next, and Enter in the last field goes on to the given button (which Enter
// then clicks). Buttons beside a field stay in the Tab order after it but
// Enter passes them by.
class FieldOrder : public QObject {
    Q_OBJECT
  public:
    // tabStops: every control in Tab order; fields: the subset Enter visits.
    static void install(const QList<QWidget*>& tabStops, const QList<QWidget*>& fields,
                        QWidget* finalButton);

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    FieldOrder(const QList<QWidget*>& fields, QWidget* finalButton, QObject* parent);
    QList<QWidget*> fields_;
    QWidget* final_;
};

}  // namespace rs
