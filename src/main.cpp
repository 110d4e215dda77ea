#include "platform/bundle_info.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QLatin1String(bundle::name));
    QApplication::setApplicationVersion(QLatin1String(bundle::version));

    QMainWindow window;
    window.setWindowTitle(QLatin1String(bundle::name));
    window.resize(1320, 810);
    window.show();
    return QApplication::exec();
}
