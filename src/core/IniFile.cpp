/*
 * Holds an INI file in memory between load() and save(). setValue() changes only the copy in
 * memory, and save() replaces the file on the disk with all of it.
 */
#include "core/IniFile.h"

#include <QFile>
// Texts are UTF-8 throughout; the wide-character converters are not needed.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <string>

#include "core/FileModes.h"

namespace rs {

struct IniFile::Impl {
    // UTF-8 is on, repeated keys and multi-line values are off.
    CSimpleIniA ini{true, false, false};
};

IniFile::IniFile(QString path) : path_(std::move(path)), impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
IniFile::~IniFile() = default;

bool IniFile::load() {
    // Loading again drops values that were set but not saved.
    impl_->ini.Reset();
    QFile f(path_);
    if (!f.exists()) return true;
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray data = f.readAll();
    return impl_->ini.LoadData(data.constData(), size_t(data.size())) >= 0;
}

QString IniFile::value(const QString& section, const QString& key, const QString& def) const {
    const QByteArray s = section.toUtf8(), k = key.toUtf8();
    const char* v = impl_->ini.GetValue(s.constData(), k.constData(), nullptr);
    // Null means the key is absent; a key with an empty value returns an empty text, not def.
    if (!v) return def;
    QByteArray raw(v);
    if (raw.size() > 10240) raw.truncate(10240);
    return QString::fromUtf8(raw);
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    impl_->ini.SetValue(section.toUtf8().constData(), key.toUtf8().constData(),
                        value.toUtf8().constData());
}

bool IniFile::save() const {
    std::string out;
    if (impl_->ini.Save(out) < 0) return false;
    return writeOwnerOnlyFile(path_, QByteArray(out.data(), qsizetype(out.size())));
}

}  // namespace rs
