#include "ui/code/releases_tab.h"

ReleasesTab::ReleasesTab(RepoDetail& page, QWidget* parent)
    : QWidget(parent)
{
    Q_UNUSED(page);
}
