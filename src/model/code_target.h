#pragma once

#include <QString>

#include <optional>
#include <variant>

// What the code views of a repository should open. A plain value, compared by
// case and payload; it has no JSON form.
class CodeTarget {
public:
    struct Releases {
        std::optional<qint64> releaseId; // that release picked, when present
        friend bool operator==(const Releases&, const Releases&) = default;
    };
    struct Commit {
        QString sha;
        friend bool operator==(const Commit&, const Commit&) = default;
    };
    struct Run {
        qint64 runId = 0;
        friend bool operator==(const Run&, const Run&) = default;
    };
    struct Security {
        std::optional<QString> package; // filtered to that package, when present
        friend bool operator==(const Security&, const Security&) = default;
    };
    struct Actions {
        friend bool operator==(const Actions&, const Actions&) = default;
    };
    using Case = std::variant<Releases, Commit, Run, Security, Actions>;

    explicit CodeTarget(Case c)
        : m_case(std::move(c))
    {
    }

    static CodeTarget releases(std::optional<qint64> releaseId = std::nullopt)
    {
        return CodeTarget(Releases{releaseId});
    }
    static CodeTarget commit(const QString& sha) { return CodeTarget(Commit{sha}); }
    static CodeTarget run(qint64 runId) { return CodeTarget(Run{runId}); }
    static CodeTarget security(std::optional<QString> package = std::nullopt)
    {
        return CodeTarget(Security{std::move(package)});
    }
    static CodeTarget actions() { return CodeTarget(Actions{}); }

    const Case& which() const { return m_case; }
    template <class T>
    const T* as() const
    {
        return std::get_if<T>(&m_case);
    }

    // The GitHub web page that shows this target of the repository `fullName`
    // ("owner/name"): "https://github.com/owner/name" followed by "/releases"
    // (the release id is not used), "/commit/<sha>", "/actions/runs/<id>",
    // "/actions", or "/security/dependabot", with "?q=" and the
    // percent-encoded "is:open package:<package>" for one package. Every
    // path segment (owner, name, sha) is percent-encoded, so text from
    // outside cannot add a query or a fragment; only ASCII letters, digits
    // and "-._~" stay as they are in the query. Never fails; any thread.
    QString webURL(const QString& fullName) const;

    friend bool operator==(const CodeTarget&, const CodeTarget&) = default;

private:
    Case m_case;
};
