#pragma once

#include <QDialog>
#include <QVector>
#include <optional>

#include "widgets/CursorTableView.h"
#include "widgets/TextTableModel.h"

class QPushButton;

namespace rs {

class AppContext;
struct Session;

// What the two administration windows share: a list of records (accounts or
// permission schemes) keyed by their store id, chosen by a click, and the way
// refusals are shown.
class AdminListWindow : public QDialog {
    Q_OBJECT
  public:
    // Selects the row of a record (as a click on it does).
    void selectRow(int row);

  protected:
    AdminListWindow(AppContext& ctx, Session& session, QWidget* parent, const QString& title,
                    const QStringList& headers, const QString& tableName);

    static QPushButton* button(const QString& name, const QString& text, QWidget* parent);
    // Replaces the list; the row of keepId stays selected (and shown) when it
    // is still there, otherwise no record is shown.
    void setRows(QVector<TextTableModel::Row> rows, std::optional<qint64> keepId);
    // The record the form shows: the one every action works on.
    std::optional<qint64> selectedId() const;
    // The selected record, or nothing after telling the user to choose one.
    std::optional<qint64> requireSelection(const QString& prompt);
    // Shows a refusal and puts the focus where the fault is; always false.
    bool refuse(const QString& text, QWidget* focus);
    // Fills the editing fields from a chosen row.
    virtual void rowChosen(int row) = 0;

    AppContext& ctx_;
    Session& session_;
    TextTableModel* model_;
    CursorTableView* table_;

  private:
    void showRow(int row);
    std::optional<qint64> shownId_;
};

}  // namespace rs
