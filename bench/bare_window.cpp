// The least a Qt Widgets program does to show a window: the yardstick for
// the program's start to its login window.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("登录"));
    window.resize(360, 240);
    window.show();
    return app.exec();
}
