/*
 * Names desktop calculators and editors in order of preference and starts the first one that the
 * application context can find.
 */
#include "core/ExternalTools.h"

#include "core/AppContext.h"

namespace rs {

QStringList calculatorPrograms() {
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
            QStringLiteral("galculator"), QStringLiteral("mate-calc"),
            QStringLiteral("deepin-calculator")};
}

QStringList textEditorPrograms() {
    return {QStringLiteral("gedit"), QStringLiteral("kate"),          QStringLiteral("mousepad"),
            QStringLiteral("pluma"), QStringLiteral("deepin-editor"), QStringLiteral("xed")};
}

bool startFirstAvailable(AppContext& ctx, const QStringList& programs) {
    for (const QString& name : programs) {
        const QString path = ctx.findProgram(name);
        // The first program found settles the result: if it fails to start, false is returned and
        // the later names are not tried.
        if (!path.isEmpty()) return ctx.startProgram(path, {});
    }
    return false;
}

}  // namespace rs
