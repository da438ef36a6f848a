/*
 * Joins stock moves into one text; a blank model is left out together with its space, and no moves
 * give an empty text.
 */
#include "stock/StockMove.h"

#include <QStringList>

#include "core/db/TextForms.h"

namespace rs {

QString stockMovesText(const QVector<StockMove>& moves) {
    QStringList parts;
    for (const StockMove& m : moves) {
        QString name = m.name;
        if (!isBlank(m.model)) name += QLatin1Char(' ') + m.model;
        parts << name + QStringLiteral("×") + numberText(m.quantity);
    }
    return parts.join(QStringLiteral("、"));
}

}  // namespace rs
