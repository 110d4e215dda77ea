#pragma once

#include "github/gh_repo.h"

#include <QObject>

#include <optional>

// The repository whose new-release panel is open, if any. The app shell shows
// the panel while this holds a repository and each showing starts afresh;
// clearing it closes the panel. GUI thread only; a write of the same
// repository is silent.
class NewRelease final : public QObject {
    Q_OBJECT
public:
    explicit NewRelease(QObject* parent = nullptr);

    const std::optional<GHRepo>& repo() const { return m_repo; }
    void setRepo(const std::optional<GHRepo>& value);

Q_SIGNALS:
    void repoChanged();

private:
    std::optional<GHRepo> m_repo;
};
