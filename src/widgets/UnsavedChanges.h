#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariant>
#include <functional>
#include <initializer_list>

class QAbstractButton;
class QWidget;

namespace rs {

class AppContext;
class CursorTableView;

// Knows whether the clerk has typed into a window's edit panel since it was
// last loaded or saved, and asks before that work is left behind.
//
// Only the clerk's own edits count: typing, choosing an item, ticking a box,
// or a picker the clerk used (touch). Whatever the program puts into the
// panel is not a change; after a load or a successful save the window calls
// markClean. An editor typed back to its loaded value is clean again.
class UnsavedChanges : public QObject {
    Q_OBJECT
  public:
    UnsavedChanges(AppContext& ctx, QWidget* window);

    // Line edits, combo boxes, multi-line boxes, date boxes, number boxes,
    // check and radio buttons.
    void watch(std::initializer_list<QWidget*> editors);
    void watch(QWidget* editor);

    // Yes to the question clicks the button (when enabled), and so does
    // Ctrl+S in the window. A window without a save button gives its save
    // path as a function instead.
    void setSaveButton(QAbstractButton* button);
    void setSave(std::function<void()> save) { save_ = std::move(save); }
    // Changes count only while this holds (e.g. in an adding or modifying
    // mode, where the panel can be saved at all).
    void setActiveWhen(std::function<bool()> active) { active_ = std::move(active); }
    // Called after No, before the clerk moves on: put the stored values back.
    void setDiscard(std::function<void()> discard) { discard_ = std::move(discard); }
    // The clerk's moves to another row of the grid ask first.
    void guard(CursorTableView* grid);

    // A value the program set for the clerk (a picker's choice) counts as typed.
    void touch(QWidget* editor);
    // A change outside the watched editors (e.g. a grid cell the clerk edited).
    void markDirty() { forced_ = true; }
    // The panel now shows what is stored: after a load or a successful save.
    void markClean();
    bool isDirty() const;

    // Asks "有未保存的修改，是否保存？" when there are changes. Yes saves
    // through the window's save path and goes on only if that save succeeded
    // (marked the panel clean); No discards and goes on; Cancel stays. true
    // when the caller may leave the panel.
    bool confirmLeave();

  signals:
    // The clerk changed a watched editor (typed, chose, ticked, picked).
    void touched(QWidget* editor);

  private:
    static QVariant valueOf(const QWidget* editor);

    AppContext& ctx_;
    QPointer<QWidget> window_;
    QHash<QWidget*, QVariant> clean_;  // each watched editor's value when clean
    QSet<QWidget*> touched_;           // editors the clerk changed since then
    bool forced_ = false;
    int cleanMarks_ = 0;  // tells a save that succeeded from one that did not
    QPointer<QAbstractButton> saveButton_;
    std::function<void()> save_;
    std::function<bool()> active_;
    std::function<void()> discard_;
};

}  // namespace rs
