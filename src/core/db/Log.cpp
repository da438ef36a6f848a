/*
 * Copies every Qt message to a log file of limited size and then hands it to the handler that was
 * there before. installFileLog opens the file and puts writeMessage in place; from then on each
 * message is formatted, may trigger a rotation and is written under one mutex, because any thread
 * may log. removeFileLog undoes this, after which the log can be installed again.
 */
#include "core/db/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

namespace rs {

// Debug messages are off unless QT_LOGGING_RULES turns them on, e.g.
// QT_LOGGING_RULES="rs.*.debug=true".
Q_LOGGING_CATEGORY(lcApp, "rs.app", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDb, "rs.db", QtInfoMsg)
Q_LOGGING_CATEGORY(lcData, "rs.data", QtInfoMsg)

namespace {

struct FileLog {
    QMutex mutex;
    QString path;
    QFile file;
    QtMessageHandler previous = nullptr;
    bool installed = false;
};

// A function-local static is constructed once, on first use, even when several threads arrive
// together.
FileLog& fileLog() {
    static FileLog log;
    return log;
}

char levelLetter(QtMsgType type) {
    switch (type) {
        case QtDebugMsg:
            return 'D';
        case QtInfoMsg:
            return 'I';
        case QtWarningMsg:
            return 'W';
        case QtCriticalMsg:
            return 'E';
        case QtFatalMsg:
            return 'F';
    }
    return '?';
}

bool openLogFile(FileLog& log) {
    log.file.setFileName(log.path);
    if (!log.file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    // Set after opening, because a new file exists only from then on.
    QFile::setPermissions(log.path, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

// Called with the mutex held. The shift runs from the oldest file down because QFile::rename does
// not overwrite: with four kept, .4 is removed, .3 becomes .4, .2 becomes .3, .1 becomes .2, and
// the current file becomes .1.
void rotate(FileLog& log) {
    log.file.close();
    QFile::remove(log.path + QStringLiteral(".%1").arg(kLogFilesKept));
    for (int n = kLogFilesKept - 1; n >= 1; --n)
        QFile::rename(log.path + QStringLiteral(".%1").arg(n),
                      log.path + QStringLiteral(".%1").arg(n + 1));
    QFile::rename(log.path, log.path + QStringLiteral(".1"));
    openLogFile(log);
}

void writeMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    FileLog& log = fileLog();
    {
        QMutexLocker lock(&log.mutex);
        if (log.file.isOpen()) {
            const QByteArray line = QDateTime::currentDateTime()
                                        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                                        .toUtf8() +
                                    ' ' + levelLetter(type) + ' ' +
                                    (context.category ? context.category : "default") + ": " +
                                    message.toUtf8() + '\n';
            // At 1,048,500 bytes a line of 100 would pass the 1,048,576 allowed, so the file is
            // rotated first. An empty file is never rotated, so a single line above the limit is
            // still written.
            if (log.file.size() + line.size() > kLogFileBytes && log.file.size() > 0) rotate(log);
            // Asked again because rotate may have failed to reopen the file; the message then
            // reaches only the previous handler.
            if (log.file.isOpen()) {
                log.file.write(line);
                // Flushed line by line, so that the last messages are out of the program's buffer
                // if it ends abruptly, as after a fatal one.
                log.file.flush();
            }
        }
    }
    // Called outside the lock, so a slow handler does not hold up other threads waiting to write.
    if (log.previous) log.previous(type, context, message);
}

}  // namespace

bool installFileLog(const QString& dir) {
    FileLog& log = fileLog();
    QMutexLocker lock(&log.mutex);
    // A second call changes nothing, even when it names another folder.
    if (log.installed) return true;
    if (!QDir().mkpath(dir)) return false;
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    log.path = QDir(dir).filePath(QStringLiteral("repairshop.log"));
    // The handler is replaced only once the file is open, so a failure here leaves logging as it
    // was.
    if (!openLogFile(log)) return false;
    log.previous = qInstallMessageHandler(writeMessage);
    log.installed = true;
    return true;
}

void removeFileLog() {
    FileLog& log = fileLog();
    QMutexLocker lock(&log.mutex);
    if (!log.installed) return;
    // The old handler goes back first, then the file is closed.
    qInstallMessageHandler(log.previous);
    log.previous = nullptr;
    log.file.close();
    log.installed = false;
}

}  // namespace rs
