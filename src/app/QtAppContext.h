#pragma once

#include "core/AppContext.h"

namespace rs {

// The real outside world: Qt message boxes and file dialogs, the system
// clock, programs started without a shell.
class QtAppContext : public AppContext {
  public:
    MsgResult message(const QString& text, const QString& caption, MsgIcon icon,
                      MsgButtons buttons) override;
    QString saveFileName(const QString& startPath, const QString& filter,
                         const QString& defaultSuffix) override;
    QString openFileName(const QString& startPath, const QString& filter) override;
    QStringList openFileNames(const QString& startPath, const QString& filter) override;
    QDateTime now() const override;
    bool startProgram(const QString& program, const QStringList& args) override;
    QString findProgram(const QString& name) const override;
    bool openFile(const QString& path) override;
    bool openUrl(const QString& url) override;
    void setClipboardText(const QString& text) override;
    int execModal(QDialog* dialog) override;
};

}  // namespace rs
