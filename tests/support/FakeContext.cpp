/*
 * Stands in for the user and the desktop, so that code under test never waits on a real dialog.
 * Message boxes, file dialogs and modal windows are recorded first and then answered from a queue,
 * a handler or a default. Queued answers are used up in call order, and the open and save dialogs
 * share one queue.
 */
#include "FakeContext.h"

namespace rs::test {

FakeContext::FakeContext() = default;

MsgResult FakeContext::message(const QString& text, const QString& caption, MsgIcon icon,
                               MsgButtons buttons) {
    messages.push_back({text, caption, icon, buttons});
    // Returns before the queue is looked at, so a plain notice between two questions does not use
    // up a scripted answer.
    if (buttons == MsgButtons::Ok) return MsgResult::Ok;
    if (!answers.isEmpty()) return answers.dequeue();
    switch (buttons) {
        case MsgButtons::YesNo:
            return MsgResult::No;
        case MsgButtons::YesNoCancel:
            return MsgResult::Cancel;
        default:
            return MsgResult::Ok;
    }
}

QString FakeContext::saveFileName(const QString& startPath, const QString& filter,
                                  const QString& defaultSuffix) {
    fileDialogs.push_back({true, startPath, filter, defaultSuffix});
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QString FakeContext::openFileName(const QString& startPath, const QString& filter) {
    fileDialogs.push_back({false, startPath, filter, {}});
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

bool FakeContext::startProgram(const QString& program, const QStringList& args) {
    startedPrograms << program;
    startedArgs << args;
    return true;
}

QString FakeContext::findProgram(const QString& name) const {
    // The disk is not consulted: a listed name "tool" gives /usr/bin/tool, an unlisted one a null
    // string.
    return availablePrograms.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
}

bool FakeContext::openFile(const QString& path) {
    openedFiles << path;
    return true;
}

bool FakeContext::openUrl(const QString& url) {
    openedUrls << url;
    return true;
}

int FakeContext::execModal(QDialog* dialog) {
    // Recorded before the handler runs, so a window opened from inside the handler is listed after
    // this one.
    modalTitles << dialog->windowTitle();
    if (onModal) return onModal(dialog);
    return QDialog::Rejected;
}

QStringList FakeContext::texts() const {
    QStringList out;
    for (const auto& m : messages) out << m.text;
    return out;
}

}  // namespace rs::test
