#pragma once

#include <QString>
#include <memory>

namespace rs {

// A UTF-8 INI file read and written with SimpleIni, which keeps section
// names such as [上次] and comments as they are.
class IniFile {
  public:
    explicit IniFile(QString path);
    ~IniFile();
    // False when the file exists but cannot be read; a missing file is empty.
    bool load();
    QString value(const QString& section, const QString& key, const QString& def) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    // Writes the whole file in one step, owner-only: the settings steer where
    // backups go, so no one else may read or change them.
    bool save() const;

  private:
    struct Impl;
    QString path_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rs
