#pragma once

#include <QDialog>
#include <QQueue>
#include <QStringList>
#include <QVector>
#include <functional>

#include "core/AppContext.h"

namespace rs::test {

// Records what a window shows and answers as a test scripted it.
class FakeContext : public AppContext {
  public:
    // The windows under test pick customers, presets and parts from the
    // program's own windows, as the shell wires them.
    FakeContext();
    struct Message {
        QString text;
        QString caption;
        MsgIcon icon;
        MsgButtons buttons;
    };
    QVector<Message> messages;
    // Answers to OK/Cancel, Yes/No and Yes/No/Cancel boxes; when empty OK,
    // or No to a Yes/No question, or Cancel to a Yes/No/Cancel question.
    QQueue<MsgResult> answers;

    QDateTime clock{QDate(2011, 2, 17), QTime(15, 30, 20)};

    QQueue<QString> fileAnswers;  // answers to file dialogs; cancel when empty
    struct FileDialog {
        bool save;
        QString startPath;
        QString filter;
        QString defaultSuffix;
    };
    QVector<FileDialog> fileDialogs;

    QStringList startedPrograms;
    QVector<QStringList> startedArgs;
    QStringList availablePrograms;  // names findProgram knows
    QStringList openedFiles;
    QStringList openedUrls;
    QString clipboard;  // the last text put on the clipboard

    // Called for each modal window instead of running its loop. The handler
    // may operate the window and returns its result code. Without a handler
    // the window is recorded and rejected.
    std::function<int(QDialog*)> onModal;
    QStringList modalTitles;  // window titles of the modal windows opened

    MsgResult message(const QString& text, const QString& caption, MsgIcon icon,
                      MsgButtons buttons) override;
    QString saveFileName(const QString& startPath, const QString& filter,
                         const QString& defaultSuffix) override;
    QString openFileName(const QString& startPath, const QString& filter) override;
    QDateTime now() const override { return clock; }
    bool startProgram(const QString& program, const QStringList& args) override;
    QString findProgram(const QString& name) const override;
    bool openFile(const QString& path) override;
    bool openUrl(const QString& url) override;
    void setClipboardText(const QString& text) override { clipboard = text; }
    int execModal(QDialog* dialog) override;

    // The last message's text, or empty.
    QString lastText() const { return messages.isEmpty() ? QString() : messages.last().text; }
    QStringList texts() const;
};

}  // namespace rs::test
