#include "code/file_editing.h"

// Stub: opening a file for editing and committing it.
QCoro::Task<std::optional<EditTarget>> openFileEditor(
    std::optional<GitHub> gh, GHRepo repo, QString path, Overlays& overlays)
{
    Q_UNUSED(gh);
    Q_UNUSED(repo);
    Q_UNUSED(path);
    Q_UNUSED(overlays);
    co_return std::nullopt;
}
