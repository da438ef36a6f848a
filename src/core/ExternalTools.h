#pragma once

#include <QStringList>

namespace rs {

class AppContext;

// Desktop programs that stand in for the system calculator and text editor,
// in the order they are tried.
QStringList calculatorPrograms();
QStringList textEditorPrograms();

// Starts the first of programs found on PATH, without a shell and without
// waiting; false (and nothing shown) when none is installed.
bool startFirstAvailable(AppContext& ctx, const QStringList& programs);

}  // namespace rs
