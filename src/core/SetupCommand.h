#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

#include "core/AppPaths.h"

namespace rs {

// The option of the program's command line that runs the setup instead of
// the windows.
inline const QString kSetupServerOption = QStringLiteral("--setup-postgresql");

// repairshop --setup-postgresql [options]: sets a PostgreSQL server up for
// this installation and moves its data folder into it (setUpServer), then
// prints the rows of each table before and after. arguments are the whole
// command line (the program's name first). Passwords never come from the
// command line: the administrator's from RS_PG_ADMIN_PASSWORD or askPassword
// (a prompt without echo; empty for a local socket without password), the
// program role's from RS_PG_PASSWORD or generated. Refuses while the
// program runs in paths or when the installation already uses a server.
// Returns the process's exit code.
int runSetupCommand(const QStringList& arguments, const AppPaths& paths, QTextStream& out,
                    QTextStream& err, const std::function<QString(const QString&)>& askPassword);

// The same for main(): the program's own paths, standard output and error,
// a prompt on the terminal, the program's log.
int runSetupCommandLine(const QStringList& arguments);

}  // namespace rs
