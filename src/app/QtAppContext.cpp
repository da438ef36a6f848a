/*
 * Carries out the context's requests with Qt: message boxes, file dialogs, the clock, other
 * programs, the clipboard and modal dialogs. Boxes and file dialogs take the active window as
 * parent, so they open over the window the user is working in. The class holds no state of its own
 * here, and each call stands alone. The calls that show a dialog return only once the user has
 * closed it.
 */
#include "app/QtAppContext.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace rs {

// Translates the program's icon and button choices to Qt's, shows the box and translates the
// answer back, so callers never handle Qt button values.
MsgResult QtAppContext::message(const QString& text, const QString& caption, MsgIcon icon,
                                MsgButtons buttons) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(text);
    // Qt's default guesses the format, and a text that looks like markup would be rendered as
    // such; plain text shows names and paths exactly as they are.
    box.setTextFormat(Qt::PlainText);
    switch (icon) {
        case MsgIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case MsgIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MsgIcon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case MsgIcon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case MsgIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
    }
    switch (buttons) {
        case MsgButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Ok);
            break;
        // Closing this box with Escape answers No, as Qt takes the only button with a No role for
        // it.
        case MsgButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            break;
        case MsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Yes);
            // With three buttons, Escape must mean Cancel and not No, since No is an answer that
            // callers may act on.
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        case MsgButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
    }
    switch (box.exec()) {
        case QMessageBox::Ok:
            return MsgResult::Ok;
        case QMessageBox::Yes:
            return MsgResult::Yes;
        case QMessageBox::No:
            return MsgResult::No;
        // Cancel, and any result that is none of the buttons above, counts as cancelled.
        default:
            return MsgResult::Cancel;
    }
}

// Uses a dialog object rather than Qt's static helper because only the object takes a default
// suffix: with suffix "pdf", a typed "list" comes back as "list.pdf". Cancelling gives an empty
// string.
QString QtAppContext::saveFileName(const QString& startPath, const QString& filter,
                                   const QString& defaultSuffix) {
    QFileDialog dlg(QApplication::activeWindow(), QString(), startPath, filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix(defaultSuffix);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().first();
}

QString QtAppContext::openFileName(const QString& startPath, const QString& filter) {
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), startPath, filter);
}

QStringList QtAppContext::openFileNames(const QString& startPath, const QString& filter) {
    return QFileDialog::getOpenFileNames(QApplication::activeWindow(), QString(), startPath,
                                         filter);
}

QDateTime QtAppContext::now() const { return QDateTime::currentDateTime(); }

// Arguments go over as a list, so one containing blanks stays a single argument. The result tells
// whether the program started, not how it ended.
bool QtAppContext::startProgram(const QString& program, const QStringList& args) {
    return QProcess::startDetached(program, args);
}

QString QtAppContext::findProgram(const QString& name) const {
    return QStandardPaths::findExecutable(name);
}

// fromLocalFile keeps characters such as # as part of the path, where parsing it as a URL would
// cut the name there.
bool QtAppContext::openFile(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtAppContext::openUrl(const QString& url) { return QDesktopServices::openUrl(QUrl(url)); }

void QtAppContext::setClipboardText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

// Does not delete the dialog, so a caller can keep it on the stack and read its result afterwards.
int QtAppContext::execModal(QDialog* dialog) { return dialog->exec(); }

}  // namespace rs
