#pragma once

#include "github/json_codec.h"

#include <QList>
#include <QString>

#include <optional>

// One entry of GitHub's dependency-graph comparison of two commits: a
// package a manifest gains ("added") or loses ("removed"), with the known
// vulnerabilities of that version. Decoded from the REST reply (snake_case
// keys); a missing required key fails the whole reply. A plain value; any
// thread.
struct GHDependencyChange {
    struct Vulnerability {
        QString severity; // GitHub's word: "critical", "high", "moderate", "low"
        QString advisoryGhsaId;
        QString advisorySummary;
        QString advisoryUrl;

        static constexpr auto jsonFields()
        {
            return std::tuple{
                jsonField<"severity">(&Vulnerability::severity),
                jsonField<"advisoryGhsaId">(&Vulnerability::advisoryGhsaId),
                jsonField<"advisorySummary">(&Vulnerability::advisorySummary),
                jsonField<"advisoryUrl">(&Vulnerability::advisoryUrl),
            };
        }
        friend bool operator==(const Vulnerability&, const Vulnerability&) = default;
        friend size_t qHash(const Vulnerability& v, size_t seed = 0) { return qHashFields(v, seed); }
    };

    QString changeType; // only "removed" is told apart
    QString manifest;
    QString ecosystem;
    QString name;
    QString version;
    std::optional<QString> license;
    std::optional<QString> scope;
    QList<Vulnerability> vulnerabilities;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"changeType">(&GHDependencyChange::changeType),
            jsonField<"manifest">(&GHDependencyChange::manifest),
            jsonField<"ecosystem">(&GHDependencyChange::ecosystem),
            jsonField<"name">(&GHDependencyChange::name),
            jsonField<"version">(&GHDependencyChange::version),
            jsonField<"license">(&GHDependencyChange::license),
            jsonField<"scope">(&GHDependencyChange::scope),
            jsonField<"vulnerabilities">(&GHDependencyChange::vulnerabilities),
        };
    }
    friend bool operator==(const GHDependencyChange&, const GHDependencyChange&) = default;
};
