#pragma once

#include <QDialog>
#include <QMap>
#include <QVector>
#include <functional>
#include <optional>

#include "core/db/Result.h"
#include "widgets/CursorTableView.h"
#include "widgets/RecordTableModel.h"

class QPushButton;

namespace rs {

class AccountAdmin;
class AppContext;
enum class AdminResult;
struct Session;

// A record of an administration list: an account (its name and scheme) or a
// permission scheme (its name), keyed by its store id.
struct AdminListEntry {
    qint64 id = 0;
    QString name;
    QString scheme;  // an account's scheme; empty for a scheme
};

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
    void setRows(const QVector<AdminListEntry>& rows, std::optional<qint64> keepId);
    // The record the form shows: the one every action works on.
    std::optional<qint64> selectedId() const;
    // The selected record, or nothing after telling the user to choose one.
    std::optional<qint64> requireSelection(const QString& prompt);
    // Shows a refusal and puts the focus where the fault is; always false.
    bool refuse(const QString& text, QWidget* focus);
    // Fills the editing fields from a chosen row.
    virtual void rowChosen(int row) = 0;
    // The records in store order.
    virtual Result<QVector<AdminListEntry>> readRows() = 0;

    // Reads the list afresh and selects keepId (or the last record); a store
    // that cannot be read says so instead of showing an empty list.
    void reload(std::optional<qint64> keepId = std::nullopt, bool keepLast = false);

    // How each refused change is shown: its message and the field that gets
    // the focus. The two last-administrator refusals are known to both
    // windows; anything without an entry is "保存失败!".
    struct Refusal {
        QString text;
        QWidget* focus = nullptr;
    };
    void setRefusals(const QMap<AdminResult, Refusal>& refusals);
    // Shows the message of a refused change; true for Ok.
    bool report(AdminResult r);

    using Change = std::function<AdminResult(AccountAdmin&)>;
    using SelectedChange = std::function<AdminResult(AccountAdmin&, qint64 id)>;
    // Adds a record; on success the list shows the newest record and "添加成功!".
    bool addRecord(const Change& add);
    // Changes the selected record (or asks for one with prompt); on success
    // keeps it selected and says done (when given). False when nothing changed.
    bool changeSelected(const QString& prompt, const SelectedChange& change, const QString& done);
    // Deletes the selected record after asking question (with %1 for the
    // record's name in the first column).
    bool removeSelected(const QString& prompt, const QString& question,
                        const SelectedChange& remove);

    AppContext& ctx_;
    Session& session_;
    RecordTableModel<AdminListEntry>* model_;
    CursorTableView* table_;

  private:
    void showRow(int row);
    std::optional<qint64> shownId_;
    QMap<AdminResult, Refusal> refusals_;
};

}  // namespace rs
