/*
 * Collects log messages through Qt's process-wide message handler, which the constructor installs
 * and the destructor replaces with the earlier one. The list and the saved handler are shared by
 * all objects, so only one capture may live at a time.
 */
#include "LogCapture.h"

#include <QMutex>
#include <QtGlobal>

namespace rs::test {

namespace {
QMutex mutex;
QStringList kept;
QtMessageHandler previous = nullptr;

void keep(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type >= QtWarningMsg) {
        QMutexLocker lock(&mutex);
        kept << QString::fromUtf8(context.category ? context.category : "") + ": " + message;
    }
    // Runs after the lock's scope has ended, so the earlier handler is not called with the mutex
    // held.
    if (previous) previous(type, context, message);
}
}  // namespace

LogCapture::LogCapture() {
    clear();
    previous = qInstallMessageHandler(keep);
}

LogCapture::~LogCapture() { qInstallMessageHandler(previous); }

QStringList LogCapture::lines() const {
    QMutexLocker lock(&mutex);
    return kept;
}

int LogCapture::count(const QString& text) const {
    int n = 0;
    for (const QString& line : lines()) n += line.contains(text) ? 1 : 0;
    return n;
}

void LogCapture::clear() {
    QMutexLocker lock(&mutex);
    kept.clear();
}

}  // namespace rs::test
