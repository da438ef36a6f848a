#include <QApplication>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/AppController.h"
#include "app/QtAppContext.h"
#include "core/AppPaths.h"
#include "core/FileModes.h"
#include "core/InstallSettings.h"
#include "core/Session.h"
#include "core/SetupCommand.h"
#include "core/db/Log.h"
#include "widgets/WindowMemory.h"

int main(int argc, char* argv[]) {
    // Shop data, settings, logs and archives are the owner's alone.
    rs::restrictNewFilesToOwner();
    // The server setup runs on the command line, without windows.
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == rs::kSetupServerOption) {
        QCoreApplication setup(argc, argv);
        return rs::runSetupCommandLine(QCoreApplication::arguments());
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("repairshop"));
    QApplication::setOrganizationName(QStringLiteral("repairshop"));
    QApplication::setQuitOnLastWindowClosed(false);

    // Standard buttons and calendars in Chinese.
    // Debian ships the Chinese catalogue as qt_zh_CN (older packaging) or qtbase_zh_CN.
    QTranslator qtTranslator;
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    if (qtTranslator.load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), dir) ||
        qtTranslator.load(chinese, QStringLiteral("qt"), QStringLiteral("_"), dir))
        QApplication::installTranslator(&qtTranslator);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));

    // Without a CJK font every Chinese glyph is an empty box.
    const QStringList families = QFontDatabase::families();
    for (const QString& f : {QStringLiteral("WenQuanYi Micro Hei"),
                             QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC")}) {
        if (families.contains(f)) {
            QFont font(f);
            font.setPointSize(QApplication::font().pointSize());
            QApplication::setFont(font);
            break;
        }
    }

    rs::Workspace ws(rs::AppPaths::forRunningProgram());
    ws.install = rs::loadInstallSettings(ws.paths);
    ws.windowSettingsFile = rs::WindowMemory::defaultFile();
    // Support reads this log; without it the program still runs.
    if (rs::installFileLog(ws.paths.logDir()))
        qCInfo(rs::lcApp).noquote() << "started in" << ws.paths.programDir();
    rs::QtAppContext ctx;
    rs::AppController controller(ctx, ws);
    QObject::connect(&controller, &rs::AppController::finished, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    controller.start();
    return app.exec();
}
