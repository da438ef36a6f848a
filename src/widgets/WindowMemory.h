#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace rs {

// Remembers, per login user, where each window was and how big, and the
// widths and order of its grids' columns; a window opened again comes back
// that way, kept on the visible screen. Installed on the application, it
// restores a window when it is first shown and remembers it when it hides.
//
// The values live in the user's own configuration file (one group per user
// and window name), never in the program directory beside the shop's data.
class WindowMemory : public QObject {
    Q_OBJECT
  public:
    WindowMemory(const QString& settingsFile, const QString& user, QObject* parent = nullptr);

    // The file under the user's configuration location.
    static QString defaultFile();

    void restore(QWidget* window) const;
    void remember(QWidget* window) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The program's windows with a name; message boxes and file dialogs are not.
    static bool isRemembered(const QObject* object);
    QString groupOf(const QWidget* window) const;

    QString file_;
    QString user_;
};

}  // namespace rs
