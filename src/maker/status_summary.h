#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// GitHub's status page summary ("api/v2/summary.json"), reduced to what the
// status watcher reads.
struct StatusSummary {
    struct Component {
        QString name;
        QString status;
    };
    struct Incident {
        QString name;
        QString status;
        std::optional<QString> shortlink;
        std::optional<QString> updatedAt;
        // The bodies of its updates, newest first; none where an update has no body.
        std::optional<QList<std::optional<QString>>> updates;
        std::optional<QList<Component>> components;
    };
    QList<Component> components;
    QList<Incident> incidents;
};

// One part of GitHub the application depends on, in trouble: "Git", "the
// API", "pull requests", "issues" or "Actions", and how: "down", "partly
// down" or "slow".
struct StatusTrouble {
    QString part;
    QString how;
    friend bool operator==(const StatusTrouble&, const StatusTrouble&) = default;
};

// The summary, or none when a required member is missing or null, or any
// member has a value of another type (every leaf is a text; a null optional
// member counts as absent). Pure.
std::optional<StatusSummary> decodeStatusSummary(const QByteArray& body);

// The watched parts in trouble: down first, then partly down, then slow, and
// within each in the order Git, the API, pull requests, issues, Actions. Only
// the first component of each watched name counts. Pure.
QList<StatusTrouble> troublesOf(const StatusSummary& summary);

// The open incident to feature: the one touching the most watched parts,
// then the one updated last, then the first. None without an open incident. Pure.
std::optional<StatusSummary::Incident> featuredIncident(const StatusSummary& summary);

// The incident's name and, after a blank line, the body of its newest update. Pure.
QString incidentText(const StatusSummary::Incident& incident);

// The incident's short link when it is an http or https address. Pure.
std::optional<QUrl> incidentLink(const StatusSummary::Incident& incident);

// "GitHub is having trouble: Git is down; pull requests are slow. Things here
// may be late or missing until it's fixed."; none without trouble. Pure.
std::optional<QString> troubleSentence(const QList<StatusTrouble>& trouble);

// "Git=down,pull requests=slow". Pure.
QString troubleSignature(const QList<StatusTrouble>& trouble);

// What the Actions views add when Actions is in trouble, without a final
// full stop: "GitHub Actions is running slow right now" or "GitHub Actions is
// having an outage right now"; none while Actions is fine. Pure.
std::optional<QString> actionsNoteOf(const QList<StatusTrouble>& trouble);
