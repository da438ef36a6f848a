#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <initializer_list>

#include "core/AppContext.h"
#include "widgets/PagerBar.h"

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rs {

class AppContext;
class CursorTableView;
class RecordTableModelBase;
class UnsavedChanges;

// The frame of a register window (a list with a search, a pager and an edit
// panel, as the parts, customer and staff windows are): the window makes its
// parts with the make* functions in its own layout and answers the hooks
// below with its records and its store; this class runs the edit panel.
//
// The panel has three modes: none (it shows the cursor's row), adding (新建,
// whose caption turns to 取消) and modifying (修改). Typing into the panel
// outside them starts one: 修改 of the record shown, or 新建 when the panel
// shows none. Typed work counts as unsaved while adding or modifying;
// moving the cursor, paging, searching and closing ask first, and Ctrl+S
// saves.
class RegisterWindow : public QDialog {
    Q_OBJECT
  public:
    enum class EditMode { None, Adding, Modifying };

    // Closing asks first when a record being added or modified is unsaved.
    void reject() override;

  protected:
    struct Texts {
        QString deleted;                          // "…删除成功！"
        QString deleteFailed;                     // "…删除失败！"
        QString deleteCaption = kDefaultCaption;  // the caption of the delete question
    };
    // The title is also the window's object name.
    RegisterWindow(AppContext& ctx, const QString& title, const Texts& texts, QWidget* parent);

    // ---- Parts, made in the window's layout order.
    // Field combo, text box and 开始; Enter in the box searches too. Put
    // anything in front (a display filter) with insertWidget(0, …).
    QHBoxLayout* makeSearchRow(const QString& fieldName, const QStringList& fields,
                               const QString& textName, const QString& buttonName);
    // A display filter in front of the search row, the search kept right.
    QComboBox* makeDisplayFilter(QHBoxLayout* searchRow, const QString& name,
                                 const QStringList& items);
    // The grid of whole rows, read-only; a width of 0 leaves the column's.
    CursorTableView* makeGrid(const QString& name, RecordTableModelBase* model,
                              std::initializer_list<int> widths);
    PagerBar* makePager(const QString& prefix, const PagerBar::Look& look = {});
    // The mode label and 新建 / 修改 / 保存 / 删除 / 关闭, wired to the panel.
    QHBoxLayout* makeActions(QWidget* panel);
    // The framed edit panel; its grid holds the fields, the window adds the
    // panel to its layout (form->parentWidget()).
    QGridLayout* makePanel(const QString& name);
    // Label and editor pairs, perRow pairs to a row from the first row on.
    void placeFields(QGridLayout* form, std::initializer_list<std::pair<QWidget*, QWidget*>> fields,
                     int perRow);
    // An editable combo box whose text is what is stored.
    QComboBox* textCombo(const QString& name, QWidget* parent);
    // A box for a number typed by the clerk: whole or with decimals, a
    // leading minus allowed; maxLength 0 means no limit.
    QLineEdit* numberBox(const QString& name, bool decimals, int maxLength, QWidget* parent);
    // The editors whose typing counts as unsaved work.
    void watchEditors(std::initializer_list<QWidget*> editors);

    // Before a save: the first field left blank shows its message and takes
    // the cursor.
    struct Required {
        QWidget* field;
        QString text;
        QString message;
    };
    bool filled(std::initializer_list<Required> fields);
    // Before a save: a number no shop can stock or charge is refused in the
    // box it was typed into.
    bool usableAmounts(std::initializer_list<QLineEdit*> boxes);

    // ---- What the window answers.
    // Loads the row's record into the panel; -1 empties it.
    virtual void showRow(int row) = 0;
    // Empties the panel after 取消.
    virtual void clearPanel() = 0;
    // Prepares the panel for a new record (the next number, empty fields).
    virtual void startAdding() = 0;
    // Checks and saves the panel in the mode (adding or modifying); the
    // window reports the outcome, and calls afterSave on success.
    virtual void save(EditMode mode) = 0;
    // The row's record as the delete question names it.
    virtual QString deleteName(int row) const = 0;
    virtual bool removeRecord(int row) = 0;
    virtual void search(int field, const QString& text) = 0;
    // Fills the page the pager shows.
    virtual void showPage() = 0;

    // ---- For the window.
    // A cursor move while adding or modifying loads the row but keeps the
    // mode (only its caption goes), as the customer and staff registers do;
    // by default the move ends the mode.
    void keepModeOnCursorMove() { keepModeOnMove_ = true; }
    EditMode editMode() const { return editMode_; }
    void setEditMode(EditMode mode);
    // The panel now shows what is stored (after a load or a successful save).
    void markClean();
    // The row the panel was last loaded from, or -1: the row the focus
    // alone made current is not it.
    int cursorRow() const;
    // After a changed record was saved and the list read again: the cursor
    // goes back onto the record's row, which the panel then shows, so that
    // the next arrow key moves on from there. Nothing when the list no
    // longer holds it.
    void returnToRecord(const QVariant& key);
    // Asks about unsaved work; true when the clerk may move on.
    bool confirmLeave();
    // The pages label after a search: how many records it found.
    void showFoundCount(qsizetype count);
    // "数据读取失败！…": a list that could not be read is never shown as empty.
    void showReadFailed();

    AppContext& ctx_;
    UnsavedChanges* unsaved_ = nullptr;
    CursorTableView* grid_ = nullptr;
    PagerBar* pager_ = nullptr;
    QComboBox* searchField_ = nullptr;
    QLineEdit* searchText_ = nullptr;
    QPushButton* searchButton_ = nullptr;
    QPushButton* newButton_ = nullptr;
    QLabel* modeLabel_ = nullptr;

  private:
    void onCursorMoved(int row);
    void onNewOrCancel();
    void onModify();
    void onDelete();
    void onSearch();
    // The clerk changed an editor of the panel outside 新建 and 修改.
    void editorTouched(QWidget* editor);

    Texts texts_;
    EditMode editMode_ = EditMode::None;
    bool removingRow_ = false;  // the cursor moves while a row is removed
    int shownRow_ = -1;         // the row the panel was loaded from
    bool keepModeOnMove_ = false;
    bool startingMode_ = false;  // a mode is being started by typing
};

}  // namespace rs
