#pragma once

#include "github/code_target.h"
#include "github/json_codec.h"

#include <QString>

#include <optional>

// One notification thread (the elements of the "notifications" list). Identity:
// id. A plain immutable value, decoded with decodeJson (see json_codec.h) and
// safe to copy between threads; the derived properties are pure and never fail.
struct GHNotification {
    struct Subject {
        QString title;
        std::optional<QString> url; // the subject's API address
        QString type;               // "PullRequest", "Issue", "Release", "Commit", "CheckSuite", ...

        static constexpr auto jsonFields()
        {
            return std::tuple {
                jsonField<"title">(&Subject::title),
                jsonField<"url">(&Subject::url),
                jsonField<"type">(&Subject::type),
            };
        }
        friend bool operator==(const Subject&, const Subject&) = default;
        friend size_t qHash(const Subject& v, size_t seed = 0) { return qHashFields(v, seed); }
    };

    struct Repo {
        QString fullName;
        QString name;
        QString htmlUrl; // the repository's web address

        static constexpr auto jsonFields()
        {
            return std::tuple {
                jsonField<"fullName">(&Repo::fullName),
                jsonField<"name">(&Repo::name),
                jsonField<"htmlUrl">(&Repo::htmlUrl),
            };
        }
        friend bool operator==(const Repo&, const Repo&) = default;
        friend size_t qHash(const Repo& v, size_t seed = 0) { return qHashFields(v, seed); }
    };

    QString id;
    bool unread = false;
    QString reason;
    QString updatedAt;
    Subject subject;
    Repo repository;

    // What opening the notification shows in the code views, by subject type:
    // releases (with the release id read from the subject URL when it is a
    // number), commit (its SHA from the URL), actions, security; none for pull
    // requests, issues and every other type.
    std::optional<CodeTarget> codeTarget() const;
    // The issue or pull-request number at the end of the subject URL, for the
    // types "PullRequest" and "Issue" only.
    std::optional<qint64> number() const;
    // The web address to open in a browser; the repository's address when
    // nothing more precise is known, so never empty when that is not.
    QString webURL() const;

    static constexpr auto jsonFields()
    {
        return std::tuple {
            jsonField<"id">(&GHNotification::id),
            jsonField<"unread">(&GHNotification::unread),
            jsonField<"reason">(&GHNotification::reason),
            jsonField<"updatedAt">(&GHNotification::updatedAt),
            jsonField<"subject">(&GHNotification::subject),
            jsonField<"repository">(&GHNotification::repository),
        };
    }
    friend bool operator==(const GHNotification&, const GHNotification&) = default;
    friend size_t qHash(const GHNotification& v, size_t seed = 0) { return qHashFields(v, seed); }
};
