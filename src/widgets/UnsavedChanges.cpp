#include "widgets/UnsavedChanges.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QSpinBox>
#include <QTextEdit>

#include "core/AppContext.h"
#include "widgets/CursorTableView.h"

namespace rs {

UnsavedChanges::UnsavedChanges(AppContext& ctx, QWidget* window)
    : QObject(window), ctx_(ctx), window_(window) {}

QVariant UnsavedChanges::valueOf(const QWidget* editor) {
    if (auto* e = qobject_cast<const QLineEdit*>(editor)) return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(editor)) return c->currentText();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(editor)) return p->toPlainText();
    if (auto* t = qobject_cast<const QTextEdit*>(editor)) return t->toPlainText();
    if (auto* d = qobject_cast<const QDateTimeEdit*>(editor)) return d->dateTime();
    if (auto* n = qobject_cast<const QSpinBox*>(editor)) return n->value();
    if (auto* b = qobject_cast<const QAbstractButton*>(editor)) return b->isChecked();
    return {};
}

void UnsavedChanges::watch(std::initializer_list<QWidget*> editors) {
    for (QWidget* e : editors) watch(e);
}

void UnsavedChanges::watch(QWidget* editor) {
    if (!editor || clean_.contains(editor)) return;
    clean_.insert(editor, valueOf(editor));
    // Each kind reports only what the user does; text the program sets does
    // not pass through these signals (or leaves the document unmodified).
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        connect(e, &QLineEdit::textEdited, this, [this, e] { touch(e); });
    } else if (auto* c = qobject_cast<QComboBox*>(editor)) {
        connect(c, &QComboBox::activated, this, [this, c] { touch(c); });
        if (c->lineEdit())
            connect(c->lineEdit(), &QLineEdit::textEdited, this, [this, c] { touch(c); });
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(editor)) {
        connect(p, &QPlainTextEdit::textChanged, this, [this, p] {
            if (p->document()->isModified()) touch(p);
        });
    } else if (auto* t = qobject_cast<QTextEdit*>(editor)) {
        connect(t, &QTextEdit::textChanged, this, [this, t] {
            if (t->document()->isModified()) touch(t);
        });
    } else if (auto* d = qobject_cast<QDateTimeEdit*>(editor)) {
        // Typed or stepped while the box has the focus, or picked from its
        // calendar.
        connect(d, &QDateTimeEdit::dateTimeChanged, this, [this, d] {
            if (d->hasFocus()) touch(d);
        });
        if (d->calendarPopup() && d->calendarWidget())
            connect(d->calendarWidget(), &QCalendarWidget::clicked, this, [this, d] { touch(d); });
    } else if (auto* n = qobject_cast<QSpinBox*>(editor)) {
        // Typed or stepped while the box has the focus.
        connect(n, &QSpinBox::valueChanged, this, [this, n] {
            if (n->hasFocus()) touch(n);
        });
    } else if (auto* b = qobject_cast<QAbstractButton*>(editor)) {
        connect(b, &QAbstractButton::clicked, this, [this, b] { touch(b); });
    }
}

void UnsavedChanges::setSaveButton(QAbstractButton* button) {
    saveButton_ = button;
    save_ = [this] {
        if (saveButton_ && saveButton_->isEnabled()) saveButton_->click();
    };
    // Ctrl+S is a click on the save button, and like a click only when the
    // button can be clicked.
    auto* key = new QShortcut(QKeySequence::Save, window_);
    connect(key, &QShortcut::activated, this, [this] {
        if (saveButton_ && saveButton_->isEnabled() && saveButton_->isVisibleTo(window_))
            saveButton_->click();
    });
}

void UnsavedChanges::guard(CursorTableView* grid) {
    grid->setLeaveCheck([this] { return confirmLeave(); });
}

void UnsavedChanges::touch(QWidget* editor) {
    if (!clean_.contains(editor)) {
        watch(editor);
        clean_[editor] = QVariant();  // its value before the pick is unknown
    }
    touched_.insert(editor);
    emit touched(editor);
}

void UnsavedChanges::markClean() {
    for (auto it = clean_.begin(); it != clean_.end(); ++it) it.value() = valueOf(it.key());
    touched_.clear();
    forced_ = false;
    ++cleanMarks_;
}

bool UnsavedChanges::isDirty() const {
    if (active_ && !active_()) return false;
    if (forced_) return true;
    for (QWidget* e : touched_)
        if (valueOf(e) != clean_.value(e)) return true;
    return false;
}

bool UnsavedChanges::confirmLeave() {
    if (!isDirty()) return true;
    switch (ctx_.message(QStringLiteral("有未保存的修改，是否保存？"), kDefaultCaption,
                         MsgIcon::Question, MsgButtons::YesNoCancel)) {
        case MsgResult::Yes: {
            // A save that fails shows its own message and leaves the panel
            // as it was; only a save that marked it clean lets the clerk on.
            const int marks = cleanMarks_;
            if (save_) save_();
            return cleanMarks_ != marks && !isDirty();
        }
        case MsgResult::No:
            if (discard_) discard_();
            markClean();
            return true;
        default:
            return false;
    }
}

}  // namespace rs
