#pragma once

#include "github/json_codec.h"

#include <QList>
#include <QString>

// One Actions workflow of a repository (repos/{repo}/actions/workflows) and the
// reply that lists them. Plain immutable values, only decoded (decodeJson, see
// json_codec.h) and safe to copy between threads. Identity: id.
struct GHWorkflow {
    qint64 id = 0;
    QString name;
    QString path; // the workflow file, ".github/workflows/ci.yml"
    QString state; // GitHub's word: "active", "disabled_manually" and the like

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"id">(&GHWorkflow::id),
            jsonField<"name">(&GHWorkflow::name),
            jsonField<"path">(&GHWorkflow::path),
            jsonField<"state">(&GHWorkflow::state),
        };
    }
    friend bool operator==(const GHWorkflow&, const GHWorkflow&) = default;
    friend size_t qHash(const GHWorkflow& v, size_t seed = 0) { return qHashFields(v, seed); }
};

// The list reply; its count is ignored.
struct GHWorkflows {
    QList<GHWorkflow> workflows;

    static constexpr auto jsonFields() { return std::tuple{jsonField<"workflows">(&GHWorkflows::workflows)}; }
};
