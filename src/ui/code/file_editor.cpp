#include "ui/code/file_editor.h"

FileEditor::FileEditor(RepoDetail& page, EditTarget target, QWidget* parent)
    : QWidget(parent)
{
    Q_UNUSED(page);
    Q_UNUSED(target);
}
