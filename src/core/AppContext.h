#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <any>
#include <functional>
#include <optional>
#include <typeindex>
#include <unordered_map>

#include "core/db/Result.h"

class QDialog;
class QWidget;

namespace rs {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

// The default caption of a message box without a caption of its own.
inline const QString kDefaultCaption = QStringLiteral("信息：");
// Shown (caption "错误") by a window whose list or count could not be read,
// so that a failed read never passes for an empty list or a 0.
inline const QString kReadFailedText =
    QStringLiteral("数据读取失败！数据库可能已损坏，请恢复数据！");
// Shown on a server install when the connection, ended by a restore at
// another counter, was made again to the restored database.
inline const QString kRestoredElsewhereText = QStringLiteral(
    "数据已在另一台电脑上恢复！本机已重新连接到恢复后的数据。\r\n"
    "本机在那次备份之后所做的登记和修改不在恢复后的数据中（被替换的数据库已保留），"
    "请核对最近的业务，必要时联系管理员。");

// The one seam between the windows and the outside world: message boxes,
// file dialogs, the clock, other programs and modal windows. The program
// uses the real implementation; tests use a fake that records and answers.
struct Session;

class AppContext {
  public:
    virtual ~AppContext() = default;

    virtual MsgResult message(const QString& text, const QString& caption = kDefaultCaption,
                              MsgIcon icon = MsgIcon::None,
                              MsgButtons buttons = MsgButtons::Ok) = 0;
    // Empty text when the user cancels. filter uses Qt's form "备份文件(*.bfd)".
    virtual QString saveFileName(const QString& startPath, const QString& filter,
                                 const QString& defaultSuffix) = 0;
    virtual QString openFileName(const QString& startPath, const QString& filter) = 0;
    // Several files chosen at once; none when the user cancels.
    virtual QStringList openFileNames(const QString& startPath, const QString& filter) {
        const QString one = openFileName(startPath, filter);
        return one.isEmpty() ? QStringList() : QStringList{one};
    }

    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }

    // Starts a program without a shell and without waiting; false when it
    // could not be started.
    virtual bool startProgram(const QString& program, const QStringList& args = {}) = 0;
    // Full path of a program found on PATH, or empty.
    virtual QString findProgram(const QString& name) const = 0;
    virtual bool openFile(const QString& path) = 0;
    virtual bool openUrl(const QString& url) = 0;
    // Puts a text on the system clipboard (for pasting into a chat or SMS).
    virtual void setClipboardText(const QString& text) = 0;

    // Runs a modal window to its end and returns its result code.
    virtual int execModal(QDialog* dialog) = 0;

    // The services by which a window of one subsystem opens the windows of
    // another (JobPickers, LedgerOpeners): each a struct of functions that
    // the subsystem using it defines, so that it never includes the
    // windows it opens. The program provides its set when it starts; a
    // window asks for one when it is made. A set never provided is empty
    // (its buttons do nothing), as in a test that provides none.
    template <class Services>
    void provide(std::function<Services(AppContext&, Session&)> make) {
        providers_[std::type_index(typeid(Services))] = std::move(make);
    }
    template <class Services>
    Services services(Session& session) {
        const auto it = providers_.find(std::type_index(typeid(Services)));
        if (it == providers_.end()) return Services{};
        using Make = std::function<Services(AppContext&, Session&)>;
        return std::any_cast<const Make&>(it->second)(*this, session);
    }

    // What a lookup found, or nothing; a lookup that failed is told to the
    // clerk (kReadFailedText) instead of passing for a record not found.
    template <class T>
    std::optional<T> foundOrTold(const Result<std::optional<T>>& found) {
        if (found) return *found;
        message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
        return std::nullopt;
    }

  private:
    std::unordered_map<std::type_index, std::any> providers_;
};

}  // namespace rs
