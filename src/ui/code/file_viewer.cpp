#include "ui/code/file_viewer.h"

FileViewer::FileViewer(QWidget* parent)
    : QWidget(parent)
{
}

void FileViewer::setFile(const FileText& file) { Q_UNUSED(file); }
void FileViewer::setSelectable(bool selectable) { Q_UNUSED(selectable); }
void FileViewer::setSelection(const std::optional<LineSpan>& selection) { m_selection = selection; }
void FileViewer::setInline(std::optional<int> line, QWidget* view)
{
    Q_UNUSED(line);
    delete view;
}
