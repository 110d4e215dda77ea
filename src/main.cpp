#include "app/quillmore_app.h"
#include "app/single_instance.h"
#include "github/old_url_cache.h"
#include "platform/bundle_info.h"

#include <QApplication>

#include <csignal>

int main(int argc, char* argv[])
{
    // A write to a pipe whose reader has gone fails instead of ending the run.
    std::signal(SIGPIPE, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QLatin1String(bundle::name));
    QApplication::setApplicationVersion(QLatin1String(bundle::version));
    QApplication::setDesktopFileName(QStringLiteral("quillmore"));

    const QList<QUrl> links = QuillmoreApp::linksIn(QApplication::arguments());
    const QString socketPath = SingleInstance::defaultSocketPath();
    if (SingleInstance::handOff(socketPath, links))
        return 0;
    SingleInstance instance(socketPath);
    instance.listen();

    clearOldURLCache();

    QuillmoreApp quillmore;
    quillmore.answer(instance);
    quillmore.start();
    if (!links.isEmpty())
        quillmore.openLinks(links);
    return QApplication::exec();
}
