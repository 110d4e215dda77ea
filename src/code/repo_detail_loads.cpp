#include "code/repo_detail.h"

// Stub: the page's loads and code requests.
void RepoDetail::finishEditing(const std::optional<QString>& committedText)
{
    Q_UNUSED(committedText);
    setEditing(std::nullopt);
}
