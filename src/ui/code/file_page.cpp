#include "ui/code/file_page.h"

FilePage::FilePage(RepoDetail& page, QWidget* parent)
    : QWidget(parent)
{
    Q_UNUSED(page);
}
