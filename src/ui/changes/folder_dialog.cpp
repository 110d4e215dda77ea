/*
 * Runs a modal directory dialog and returns the first chosen path, or nothing when it is cancelled
 * or the selection is empty.
 */
#include "ui/changes/folder_dialog.h"

#include <QFileDialog>

std::optional<QString> FolderDialog::choose(const Request& request)
{
    QFileDialog dialog(m_parent ? m_parent->window() : nullptr, request.message, request.start);
    dialog.setFileMode(QFileDialog::Directory);
    QFileDialog::Options options = QFileDialog::ShowDirsOnly;
    // ReadOnly keeps the dialog from offering to create folders.
    if (!request.canCreate)
        options |= QFileDialog::ReadOnly;
    dialog.setOptions(options);
    dialog.setLabelText(QFileDialog::Accept, request.prompt);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
