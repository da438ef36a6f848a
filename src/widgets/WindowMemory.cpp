/*
 * Carries a window's position, size, maximized state and column layout from one opening to the
 * next through an INI file. The event filter drives it: the first Show of a qualifying window
 * marks it with a property and restores it, and a later Hide of a marked window writes its state
 * back. Both directions use the same nesting, user, then window name, then grid name, so a change
 * to the keys in one has to be made in the other.
 */
#include "widgets/WindowMemory.h"

#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <algorithm>

namespace rs {

namespace {

// A dynamic property on the window object itself: hiding and showing the same object does not
// restore it twice, while a new object of the same name starts unmarked.
const char* const kRestored = "rs_windowRestored";

// A user or window name as one level of a settings key: the separators
// QSettings knows are escaped.
QString keyPart(QString name) {
    // The percent sign goes first, or it would escape the escapes made after it: "a/b%" becomes
    // "a%2Fb%25".
    return name.replace('%', QStringLiteral("%25"))
        .replace('/', QStringLiteral("%2F"))
        .replace('\\', QStringLiteral("%5C"));
}

QList<QTableView*> namedGrids(QWidget* window) {
    QList<QTableView*> out;
    // findChildren also reaches into dialogs parented to this window; their grids belong to the
    // dialog's own group.
    for (QTableView* t : window->findChildren<QTableView*>())
        if (!t->objectName().isEmpty() && t->window() == window) out << t;
    return out;
}

}  // namespace

WindowMemory::WindowMemory(const QString& settingsFile, const QString& user, QObject* parent)
    : QObject(parent), file_(settingsFile), user_(user) {}

QString WindowMemory::defaultFile() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/windows.ini");
}

bool WindowMemory::isRemembered(const QObject* object) {
    if (!object->isWidgetType()) return false;
    auto* w = static_cast<const QWidget*>(object);
    if (!w->isWindow() || w->objectName().isEmpty()) return false;
    // A window being destroyed no longer casts to its class, so it is not
    // remembered half taken apart.
    if (!qobject_cast<const QDialog*>(w) && !qobject_cast<const QMainWindow*>(w)) return false;
    return !qobject_cast<const QMessageBox*>(w) && !qobject_cast<const QFileDialog*>(w);
}

QString WindowMemory::groupOf(const QWidget* window) const {
    return keyPart(user_) + '/' + keyPart(window->objectName());
}

bool WindowMemory::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && isRemembered(watched)) {
        auto* w = static_cast<QWidget*>(watched);
        // Marked before restoring, so a Show that arrives during the restore does not start
        // another.
        if (event->type() == QEvent::Show && !w->property(kRestored).toBool()) {
            w->setProperty(kRestored, true);
            restore(w);
        } else if (event->type() == QEvent::Hide && w->property(kRestored).toBool()) {
            remember(w);
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowMemory::remember(QWidget* window) const {
    QSettings s(file_, QSettings::IniFormat);
    s.beginGroup(groupOf(window));
    const bool maximized = window->isMaximized();
    // The geometry of a maximized window is that of the screen; the normal one is kept for when it
    // is un-maximized.
    s.setValue(QStringLiteral("geometry"),
               maximized ? window->normalGeometry() : window->geometry());
    s.setValue(QStringLiteral("maximized"), maximized);
    for (QTableView* grid : namedGrids(window)) {
        const QHeaderView* h = grid->horizontalHeader();
        QVariantList widths, order;
        // The lists are indexed differently: widths by logical column, order by visual position.
        // Dragging the last of three columns to the front gives the order 2, 0, 1.
        for (int i = 0; i < h->count(); ++i) {
            widths << h->sectionSize(i);
            order << h->logicalIndex(i);
        }
        s.beginGroup(keyPart(grid->objectName()));
        s.setValue(QStringLiteral("widths"), widths);
        s.setValue(QStringLiteral("order"), order);
        s.endGroup();
    }
    s.endGroup();
    s.sync();
}

void WindowMemory::restore(QWidget* window) const {
    QSettings s(file_, QSettings::IniFormat);
    s.beginGroup(groupOf(window));
    const QRect stored = s.value(QStringLiteral("geometry")).toRect();
    if (stored.isValid()) {
        QScreen* screen = QGuiApplication::screenAt(stored.center());
        if (!screen) screen = window->screen();
        if (!screen) screen = QGuiApplication::primaryScreen();
        QRect r = stored;
        if (screen) {
            // On the screen that holds its middle, or pulled back onto the
            // screen when that screen is gone; never larger than it.
            const QRect avail = screen->availableGeometry();
            r.setWidth(std::max(std::min(r.width(), avail.width()), window->minimumWidth()));
            r.setHeight(std::max(std::min(r.height(), avail.height()), window->minimumHeight()));
            // On a screen from 0 to 1919 a window 800 wide may start between 0 and 1120, so a
            // stored 1500 becomes 1120. The inner max keeps the upper bound from falling below the
            // lower one, which std::clamp requires, when the window is wider than the screen.
            r.moveLeft(std::clamp(r.left(), avail.left(),
                                  std::max(avail.left(), avail.right() + 1 - r.width())));
            r.moveTop(std::clamp(r.top(), avail.top(),
                                 std::max(avail.top(), avail.bottom() + 1 - r.height())));
        }
        window->setGeometry(r);
    }
    if (s.value(QStringLiteral("maximized")).toBool())
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    for (QTableView* grid : namedGrids(window)) {
        s.beginGroup(keyPart(grid->objectName()));
        const QVariantList widths = s.value(QStringLiteral("widths")).toList();
        const QVariantList order = s.value(QStringLiteral("order")).toList();
        s.endGroup();
        QHeaderView* h = grid->horizontalHeader();
        // A grid whose columns changed since starts afresh.
        if (widths.size() != h->count()) continue;
        for (int i = 0; i < h->count(); ++i) {
            // Hidden columns stay hidden and stretched ones keep stretching.
            if (h->isSectionHidden(i) || h->sectionResizeMode(i) != QHeaderView::Interactive)
                continue;
            const int w = widths[i].toInt();
            if (w > 0) h->resizeSection(i, w);
        }
        if (order.size() == h->count() && h->sectionsMovable()) {
            // Filled from the left, so positions before this one are already final; each column is
            // looked up afresh because earlier moves shift the rest. An index out of range ends
            // the loop and keeps the moves made so far.
            for (int visual = 0; visual < order.size(); ++visual) {
                const int logical = order[visual].toInt();
                if (logical < 0 || logical >= h->count()) break;
                h->moveSection(h->visualIndex(logical), visual);
            }
        }
    }
    s.endGroup();
}

}  // namespace rs
