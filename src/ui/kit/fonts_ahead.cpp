#include "ui/kit/fonts_ahead.h"

#include <QFontDatabase>
#include <QThreadPool>

void loadFontsAhead()
{
    // The database is the process's one, behind a lock of Qt's.
    QThreadPool::globalInstance()->start([] { QFontDatabase::families(); });
}

void readyFontsWorker()
{
    QThreadPool::globalInstance()->start([] {});
}
