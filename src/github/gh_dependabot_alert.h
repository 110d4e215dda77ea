#pragma once

#include "github/gh_user.h"
#include "github/json_codec.h"

#include <QString>

#include <optional>

// One Dependabot alert of a repository, as GitHub's REST API returns it; its
// `number` is its identity within the repository. A plain immutable value,
// decoded with decodeJson (see json_codec.h) and safe to copy between threads.
struct GHDependabotAlert {
    struct Dependency {
        struct Package {
            QString ecosystem;
            QString name;

            static constexpr auto jsonFields()
            {
                return std::tuple{
                    jsonField<"ecosystem">(&Package::ecosystem),
                    jsonField<"name">(&Package::name),
                };
            }
            friend bool operator==(const Package&, const Package&) = default;
        };

        std::optional<Package> package; // GitHub may leave it out
        std::optional<QString> manifestPath;
        std::optional<QString> scope; // "development", "runtime"

        static constexpr auto jsonFields()
        {
            return std::tuple{
                jsonField<"package">(&Dependency::package),
                jsonField<"manifestPath">(&Dependency::manifestPath),
                jsonField<"scope">(&Dependency::scope),
            };
        }
        friend bool operator==(const Dependency&, const Dependency&) = default;

        // The package's name, or the empty text without a package.
        QString packageName() const { return package ? package->name : QString(); }
    };

    struct Advisory {
        QString ghsaId;
        std::optional<QString> cveId;
        QString summary;
        QString severity; // "critical", "high", "medium", "low" in practice

        static constexpr auto jsonFields()
        {
            return std::tuple{
                jsonField<"ghsaId">(&Advisory::ghsaId),
                jsonField<"cveId">(&Advisory::cveId),
                jsonField<"summary">(&Advisory::summary),
                jsonField<"severity">(&Advisory::severity),
            };
        }
        friend bool operator==(const Advisory&, const Advisory&) = default;
    };

    struct Vulnerability {
        struct Version {
            QString identifier;

            static constexpr auto jsonFields() { return std::tuple{jsonField<"identifier">(&Version::identifier)}; }
            friend bool operator==(const Version&, const Version&) = default;
        };

        QString vulnerableVersionRange; // "< 4.17.21"
        std::optional<Version> firstPatchedVersion; // none while no fixed version exists

        static constexpr auto jsonFields()
        {
            return std::tuple{
                jsonField<"vulnerableVersionRange">(&Vulnerability::vulnerableVersionRange),
                jsonField<"firstPatchedVersion">(&Vulnerability::firstPatchedVersion),
            };
        }
        friend bool operator==(const Vulnerability&, const Vulnerability&) = default;
    };

    qint64 number = 0;
    QString state; // "open", "dismissed", "fixed", "auto_dismissed"
    QString htmlUrl;
    Dependency dependency;
    Advisory securityAdvisory;
    Vulnerability securityVulnerability;
    QString createdAt;
    std::optional<QString> dismissedReason;
    std::optional<GHUser> dismissedBy;
    std::optional<QString> dismissedAt;
    std::optional<QString> fixedAt;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"number">(&GHDependabotAlert::number),
            jsonField<"state">(&GHDependabotAlert::state),
            jsonField<"htmlUrl">(&GHDependabotAlert::htmlUrl),
            jsonField<"dependency">(&GHDependabotAlert::dependency),
            jsonField<"securityAdvisory">(&GHDependabotAlert::securityAdvisory),
            jsonField<"securityVulnerability">(&GHDependabotAlert::securityVulnerability),
            jsonField<"createdAt">(&GHDependabotAlert::createdAt),
            jsonField<"dismissedReason">(&GHDependabotAlert::dismissedReason),
            jsonField<"dismissedBy">(&GHDependabotAlert::dismissedBy),
            jsonField<"dismissedAt">(&GHDependabotAlert::dismissedAt),
            jsonField<"fixedAt">(&GHDependabotAlert::fixedAt),
        };
    }
    friend bool operator==(const GHDependabotAlert&, const GHDependabotAlert&) = default;

    // 0 for "critical" down to 3 for "low", compared exactly (letter case
    // included); 4 for any other text. Lower is more severe.
    int severityRank() const;
};
