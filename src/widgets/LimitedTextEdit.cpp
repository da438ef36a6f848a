#include "widgets/LimitedTextEdit.h"

#include <QTextCursor>

namespace rs {

LimitedTextEdit::LimitedTextEdit(int maxLength, QWidget* parent)
    : QPlainTextEdit(parent), maxLength_(maxLength) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &LimitedTextEdit::enforceLimit);
}

void LimitedTextEdit::setText(const QString& text) {
    settingText_ = true;
    setPlainText(text);
    settingText_ = false;
    lastLength_ = int(text.size());
}

void LimitedTextEdit::enforceLimit() {
    if (settingText_) return;
    const int length = int(toPlainText().size());
    // A longer text the program showed stays whole; the user may not add to it.
    const int allowed = std::max(maxLength_, lastLength_);
    if (length <= allowed) {
        lastLength_ = length;
        return;
    }
    // Drop what the user typed beyond the limit, where the cursor is.
    QTextCursor c = textCursor();
    const int excess = length - allowed;
    const int pos = c.position();
    c.setPosition(std::max(0, pos - excess));
    c.setPosition(pos, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    setTextCursor(c);
}

}  // namespace rs
