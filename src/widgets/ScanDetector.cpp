/*
 * Watches the key presses of one line edit and collects printable text in burst_, with sinceKey_
 * timing the gap between keys. At Enter it decides between that burst and the box's own text, and
 * either emits scanned or lets the Enter through. A separate parser turns prefix-plus-digits codes
 * into positive numbers.
 */
#include "widgets/ScanDetector.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace rs {

std::optional<qint64> scannedNumber(const QString& code, const QString& prefix) {
    const QString t = code.trimmed();
    if (!t.startsWith(prefix, Qt::CaseInsensitive) || t.size() == prefix.size())
        return std::nullopt;
    const QString digits = t.mid(prefix.size());
    // Checked by hand because toLongLong also accepts a sign: "PJ-+5" would otherwise give 5.
    for (QChar c : digits)
        if (c < u'0' || c > u'9') return std::nullopt;
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok);
    return ok && n > 0 ? std::optional<qint64>(n) : std::nullopt;
}

ScanDetector::ScanDetector(QLineEdit* edit, int maxGapMs, int minLength)
    : QObject(edit), edit_(edit), maxGapMs_(maxGapMs), minLength_(minLength) {
    edit->installEventFilter(this);
}

bool ScanDetector::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edit_ || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool quick = sinceKey_.isValid() && sinceKey_.elapsed() <= maxGapMs_;
    if (enter) {
        const bool burst = quick && burst_.size() >= minLength_;
        // A burst replaces what the box held: "12" typed slowly, then PJ-7 scanned, gives "PJ-7",
        // not "12PJ-7".
        const QString code = (burst ? burst_ : edit_->text()).trimmed();
        burst_.clear();
        sinceKey_.invalidate();
        if (!(burst || every_) || code.isEmpty()) return QObject::eventFilter(watched, event);
        edit_->setText(code);
        emit scanned(code);
        return true;
    }
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint()) {
        burst_.clear();
        sinceKey_.invalidate();
        return QObject::eventFilter(watched, event);
    }
    if (!quick) burst_.clear();
    burst_ += text;
    sinceKey_.start();
    return QObject::eventFilter(watched, event);
}

}  // namespace rs
