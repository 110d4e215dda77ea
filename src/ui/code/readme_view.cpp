#include "ui/code/readme_view.h"

ReadmeView::ReadmeView(RepoDetail& page, QWidget* parent)
    : QWidget(parent)
{
    Q_UNUSED(page);
}
