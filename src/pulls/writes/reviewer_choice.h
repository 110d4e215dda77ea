#pragma once

#include "github/gh_user.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

// The accounts of the hosted reviewer: its bot, the bot's bare name and the
// name GraphQL gives it.
bool isHostedReviewerLogin(const QString& login);

// Whom to ask for a review, while the reviewer card is open: the people one
// can ask, who is ticked, who was already asked when the card opened, and the
// search text. The owner reads `adding` and `removing` when the user confirms.
// Lives as long as the card. GUI thread only.
class ReviewerChoice : public QObject {
    Q_OBJECT
public:
    // A user (id: the login), a team (id: "team:" and its slug) or the hosted
    // reviewer (id: "copilot").
    struct Person {
        QString id;
        QString name;
        std::optional<QString> avatar;
        std::optional<QString> note; // "approved", "changes requested", "you", "team", …

        friend bool operator==(const Person&, const Person&) = default;
    };

    // `picked` starts as `requested`; loading until fill.
    ReviewerChoice(
        QList<Person> people, QSet<QString> requested, QString author, QString me, QObject* parent = nullptr);

    const QList<Person>& people() const { return m_people; }
    const QSet<QString>& picked() const { return m_picked; }
    const QSet<QString>& requested() const { return m_requested; }
    const QString& filter() const { return m_filter; }
    void setFilter(const QString& value);
    bool loading() const { return m_loading; }
    const QString& author() const { return m_author; }
    const QString& me() const { return m_me; }

    // Adds the fetched users (sorted by login, ignoring case, after those
    // known) and teams (in the fetched order), leaving out who is listed
    // already, the author and bots; ends loading. Called once, with empty
    // lists for a fetch that failed.
    void fill(const QList<GHUser>& users, const QList<GHTeam>& teams);

    // Ticks or unticks; a hosted review already asked for stays ticked.
    void toggle(const QString& id);

    // Ticked and not asked yet, and asked but unticked, in list order.
    QList<Person> adding() const;
    QList<Person> removing() const;
    // The confirm button's label: "done", "request", "re-request", "remove" or "update".
    QString verb() const;
    // The people whose name, or id without "team:", holds the trimmed search
    // text, ignoring case.
    QList<Person> shown() const;

Q_SIGNALS:
    void peopleChanged();
    void pickedChanged();
    void filterChanged();
    void loadingChanged();

private:
    QList<Person> m_people;
    QSet<QString> m_picked;
    QSet<QString> m_requested;
    QString m_filter;
    bool m_loading = true;
    QString m_author;
    QString m_me;
};
