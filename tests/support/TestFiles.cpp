/*
 * Reads, writes, copies and damages files for the tests, and can take from a root thread the power
 * to ignore file modes.
 */
#include "TestFiles.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace rs::test {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

bool copyFolderFiles(const QString& from, const QString& to) {
    if (!QDir().mkdir(to)) return false;
    QFile::setPermissions(to, QFile::permissions(from));
    const QDir source(from);
    for (const QString& name : source.entryList(QDir::Files | QDir::Hidden))
        if (!QFile::copy(source.filePath(name), to + '/' + name)) return false;
    return true;
}

}  // namespace rs::test

namespace rs::test {

bool scribble(const QString& path, double from, double to) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) return false;
    // With 1000 bytes, 0.25 and 0.5 give start 250 and end 500, so bytes 250 to 499 change and the
    // length stays. The fixed seed below makes the damage the same on every run.
    const qint64 start = qint64(f.size() * from), end = qint64(f.size() * to);
    QByteArray noise(end - start, Qt::Uninitialized);
    QRandomGenerator gen(17);
    for (char& c : noise) c = char(gen.bounded(256));
    return f.seek(start) && f.write(noise) == noise.size();
}

}  // namespace rs::test

namespace rs::test {

bool obeyFileModes() {
    if (geteuid() != 0) return true;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        // Capabilities are bits spread over 32-bit words: number 2 is bit 2 of word 0, number 33
        // would be bit 1 of word 1. Clearing the permitted set as well as the effective one keeps
        // the thread from raising the capability again.
        const unsigned bit = 1u << (cap % 32);
        data[cap / 32].effective &= ~bit;
        data[cap / 32].permitted &= ~bit;
        data[cap / 32].inheritable &= ~bit;
    }
    return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace rs::test
