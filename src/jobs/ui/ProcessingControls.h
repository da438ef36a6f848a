#pragma once

#include <QString>

class QAbstractItemModel;
class QFrame;
class QHBoxLayout;
class QPushButton;
class QTableView;
class QWidget;

namespace rs {

// Controls the job windows (processing with its parts, follow-up) build alike.

// A named button that Enter in a field does not press.
QPushButton* button(const QString& name, const QString& caption, QWidget* parent);
// A named frame with a panel border.
QFrame* frame(const QString& name, QWidget* parent);
// The row of controls inside such a frame.
QHBoxLayout* rowLayout(QWidget* parent);
// A read-only grid of whole rows whose cursor follows the clerk's moves.
QTableView* gridView(const QString& name, QAbstractItemModel* model, QWidget* parent);

}  // namespace rs
