#pragma once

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
        QString type; // "PullRequest", "Issue", "Release", "Commit", "CheckSuite", ...

        static constexpr auto jsonFields()
        {
            return std::tuple{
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
            return std::tuple{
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

    // The last non-empty piece of the subject URL between "/" characters.
    std::optional<QString> subjectUrlEnd() const;
    // The issue or pull-request number at the end of the subject URL, for the
    // types "PullRequest" and "Issue" only.
    std::optional<qint64> number() const;

    static constexpr auto jsonFields()
    {
        return std::tuple{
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
