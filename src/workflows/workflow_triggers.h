#pragma once

#include "github/json_codec.h"
#include "workflows/workflow_dispatch.h"

#include <QHash>
#include <QString>

#include <optional>

// One entry of the listing of .github/workflows: the file and its blob sha,
// which names its content. Only decoded.
struct WorkflowFileEntry {
    QString path;
    QString sha;

    static constexpr auto jsonFields()
    {
        return std::tuple{jsonField<"path">(&WorkflowFileEntry::path), jsonField<"sha">(&WorkflowFileEntry::sha)};
    }
};

// What the workflow files read said about manual starts, by blob sha: a
// later opening of the Actions tab whose listing names the same sha reads
// no file again. A sha names the content, so one store serves every
// repository. Only successful reads are kept. GUI thread only.
class WorkflowTriggers {
public:
    std::optional<Dispatch> find(const QString& sha) const;
    void remember(const QString& sha, const Dispatch& dispatch);

private:
    QHash<QString, Dispatch> m_bySha;
};
