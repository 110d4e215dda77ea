#include "ui/changes/changes_split_view.h"

#include "workingcopy/working_copy.h"

ChangesSplitView::ChangesSplitView(const ChangesServices& services, WorkingCopy& copy, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_copy(copy)
{
    setObjectName(QStringLiteral("changesSplit"));
}
