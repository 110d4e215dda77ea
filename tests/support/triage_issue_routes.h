#pragma once

#include "support/api_stand_in.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QStringList>

#include <memory>
#include <optional>

// One issue's labels, assignees and milestone as GitHub keeps them, served on
// the program's stand-in: the issue's GET reads what the writes (PUT labels,
// POST and DELETE assignees, PATCH of the milestone) left. The routes share
// the state with this object, so they stay safe after it is gone.
class TriageIssueRoutes {
public:
    struct State {
        QStringList labels;
        QStringList assignees;
        std::optional<qint64> milestone;

        // Compares the lists in order, so the same labels in another order make a different state.
        friend bool operator==(const State&, const State&) = default;
    };

    // The repository's milestones by number: 1 "v1" and 2 "v2".
    TriageIssueRoutes(const QString& repo, qint64 number, State initial)
        : m_state(std::make_shared<State>(std::move(initial)))
        , m_issue(QStringLiteral("/repos/%1/issues/%2").arg(repo).arg(number))
    {
        // The handlers capture this local pointer by value. Using m_state in them would capture
        // this object instead, which may be gone when a request arrives.
        const std::shared_ptr<State> state = m_state;
        apiStandIn().route(
            "GET", m_issue, [state](const RecordedRequest&) { return StandIn::json(200, issueJson(*state)); });
        // Replaces the whole list, so a body without labels clears it. The reply is the label
        // array alone, not the issue.
        apiStandIn().route("PUT", m_issue + QStringLiteral("/labels"), [state](const RecordedRequest& request) {
            state->labels = texts(request, "labels");
            return StandIn::json(200, issueJson(*state).value(QStringLiteral("labels")));
        });
        // Adds only logins that are not there yet: posting ann and bob to an issue assigned to ann
        // leaves ann, bob.
        apiStandIn().route("POST", m_issue + QStringLiteral("/assignees"), [state](const RecordedRequest& request) {
            for (const QString& login : texts(request, "assignees")) {
                if (!state->assignees.contains(login))
                    state->assignees.append(login);
            }
            return StandIn::json(201, issueJson(*state));
        });
        // A login that is not assigned is passed over, and the reply is still 200.
        apiStandIn().route("DELETE", m_issue + QStringLiteral("/assignees"), [state](const RecordedRequest& request) {
            for (const QString& login : texts(request, "assignees"))
                state->assignees.removeAll(login);
            return StandIn::json(200, issueJson(*state));
        });
        apiStandIn().route("PATCH", m_issue, [state](const RecordedRequest& request) {
            const QJsonValue milestone =
                QJsonDocument::fromJson(request.body).object().value(QStringLiteral("milestone"));
            // Checked before the state changes, so a refused request leaves the milestone as it
            // was. Null clears it, 2 sets "v2" and 3 gets a 422. A body without the key gives an
            // undefined value, not null; it reads as 0 and is refused too.
            if (!milestone.isNull() && !milestones().contains(milestone.toInteger()))
                return StandIn::errorReply(422, QStringLiteral("Validation Failed"));
            state->milestone = milestone.isNull() ? std::nullopt : std::optional(milestone.toInteger());
            return StandIn::json(200, issueJson(*state));
        });
    }

    State state() const { return *m_state; }
    // Writes into the shared state instead of swapping the pointer, so the handlers registered
    // earlier serve the new value.
    void set(State value) { *m_state = std::move(value); }
    // The path of the issue: "/repos/octo/app/issues/5".
    const QString& issue() const { return m_issue; }

    // GitHub's reply to the issue's GET.
    static QJsonObject issueJson(const State& state)
    {
        QJsonArray labels;
        for (const QString& name : state.labels)
            labels.append(
                QJsonObject{{"name", name}, {"color", "d73a4a"}, {"description", name + QStringLiteral(" label")}});
        QJsonArray assignees;
        for (const QString& login : state.assignees)
            assignees.append(
                QJsonObject{{"login", login}, {"avatar_url", QStringLiteral("https://avatars.example/") + login}});
        // Stays an explicit null when no milestone is set, so the key is present either way.
        QJsonValue milestone = QJsonValue::Null;
        if (state.milestone)
            milestone = QJsonObject{{"number", *state.milestone}, {"title", milestones().value(*state.milestone)},
                {"state", "open"}, {"due_on", QJsonValue::Null}};
        return {{"number", 5}, {"labels", labels}, {"assignees", assignees}, {"milestone", milestone}};
    }

    // Serves both the check in PATCH and the title in the reply. A number given through set() is
    // not checked and gets an empty title if it is not listed here.
    static QMap<qint64, QString> milestones() { return {{1, QStringLiteral("v1")}, {2, QStringLiteral("v2")}}; }

private:
    // Reads an array of strings from the request's JSON object. A body that is not JSON, or lacks
    // the key, gives an empty list.
    static QStringList texts(const RecordedRequest& request, const char* key)
    {
        QStringList values;
        for (const QJsonValue& v : QJsonDocument::fromJson(request.body).object().value(QLatin1String(key)).toArray())
            values.append(v.toString());
        return values;
    }

    std::shared_ptr<State> m_state;
    QString m_issue;
};
