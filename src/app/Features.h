#pragma once

#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

#include "core/Permissions.h"

namespace rs {

class MainWindow;

// A menu of the main window's menu bar.
struct FeatureMenu {
    QString name;   // object name (系统)
    QString title;  // shown, with its Alt key (&S.系统)
};

// One thing the main window offers. Menus, the rolling menu, keys and
// permissions are all made from the table of features, so a new window is
// one entry there.
struct Feature {
    QString menu;                          // the FeatureMenu it sits in
    QString caption;                       // menu item caption and object name
    bool separatorBefore = false;          // a line above it in its menu
    std::optional<Permission> permission;  // the right it needs; none: always allowed
    QKeySequence key;
    QString rollingGroup;    // its page in the rolling menu; empty: not there
    QString rollingCaption;  // its caption there
    // Dashboard counters that open the same kind of window and follow the
    // same right.
    QStringList counters;
    // Opens it (modally, through the main window's context); empty: the
    // item is shown but does nothing.
    std::function<void(MainWindow&)> open;
};

// The menus in menu-bar order and the features in menu order; the rolling
// menu's pages follow the order of the first feature on each.
const QVector<FeatureMenu>& featureMenus();
const QVector<Feature>& programFeatures();
// The feature with this caption, or null.
const Feature* findFeature(const QString& caption);

}  // namespace rs
