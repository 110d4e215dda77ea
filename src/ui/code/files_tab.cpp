#include "ui/code/files_tab.h"

FilesTab::FilesTab(RepoDetail& page, QWidget* parent)
    : QWidget(parent)
{
    Q_UNUSED(page);
}
