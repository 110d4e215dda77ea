/*
 * Answers the demo's requests for labels, milestones and assignees, and the edits of issues and
 * pull requests, out of m_sample in memory. serveTriage and serveTriageEdits register handlers
 * that keep only a repository name and a number, and look the stored object up again on each
 * request. An edit changes that object in place, so the next answer built from it shows the
 * change. changeText and changeState return a reply when they refuse an edit and nothing when the
 * handler may go on. The handlers count on their repository and conversation being in m_sample.
 */
#include "demo_github.h"

#include "stand_in_reply.h"

#include <QJsonDocument>
#include <QUrlQuery>

#include <algorithm>

namespace {

// The logins of a JSON array of texts; none when it is not one.
std::optional<QStringList> loginsIn(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    // An empty array gives an empty list, not nullopt, which is how a client clears all labels. A
    // single item that is not a text refuses the whole array. The labels of an issue are read
    // through here too.
    QStringList logins;
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isString())
            return std::nullopt;
        logins.append(item.toString());
    }
    return logins;
}

StandInReply invalid(const QString& field)
{
    return StandIn::errorReply(422, QStringLiteral("Invalid request.\n\n\"%1\" is not an array of texts.").arg(field));
}

}

// Takes the whole list, not a slice: the page count comes from its size, and pageOf gets the same
// array with the request. An empty list still counts as one page.
StandInReply pagedReply(const QJsonArray& all, const RecordedRequest& request, const QString& baseUrl)
{
    const QString perPageText = request.queryItem(QStringLiteral("per_page"));
    // A missing per_page means 30. Text that is no number reads as 0 and is raised to 1, so the
    // division below never has a zero divisor.
    const qsizetype size = perPageText.isEmpty() ? 30 : qBound(1, perPageText.toInt(), 100);
    const qsizetype page = qMax(1, request.queryItem(QStringLiteral("page")).toInt());
    // Rounds up: 65 items at 30 a page give (65 + 29) / 30 = 3, so pages 1 and 2 get a Link header
    // and page 3 gets none.
    const qsizetype last = qMax<qsizetype>(1, (all.size() + size - 1) / size);
    HttpHeaderList headers;
    if (page < last) {
        const auto pageUrl = [&](qsizetype number) {
            QUrlQuery query(QString::fromUtf8(request.rawQuery));
            // The old page item has to go first, or the link would carry two. The other items
            // stay, so a client that follows the links keeps its state filter and page size.
            query.removeAllQueryItems(QStringLiteral("page"));
            query.addQueryItem(QStringLiteral("page"), QString::number(number));
            // The path loses its leading slash here, so baseUrl has to end with one.
            return baseUrl + request.path.mid(1) + u'?' + query.toString(QUrl::FullyEncoded);
        };
        headers.append({"Link",
            StandIn::linkHeader(
                {{QStringLiteral("next"), pageUrl(page + 1)}, {QStringLiteral("last"), pageUrl(last)}})});
    }
    return StandIn::json(200, pageOf(all, request), headers);
}

void DemoGitHub::serveTriage(const DemoRepo& repo)
{
    const QString base = QStringLiteral("/repos/") + repo.fullName;
    const QString name = repo.fullName;
    // The name is captured by value and the repository looked up per request, so a label made
    // later by a PUT is listed as well.
    serve("GET", base + QStringLiteral("/labels"), [this, name](const RecordedRequest& request) {
        QJsonArray labels;
        for (const DemoLabel& label : repoNamed(name)->labels)
            labels.append(labelJson(name, label.name));
        return pagedReply(labels, request, m_server.baseUrl());
    });
    serve("GET", base + QStringLiteral("/milestones"), [this, name](const RecordedRequest& request) {
        const QString state = request.queryItem(QStringLiteral("state"));
        QJsonArray milestones;
        for (const DemoMilestone& milestone : repoNamed(name)->milestones) {
            // Without a state the comparison with "closed" is false, which differs from open only
            // when open is true, so open milestones are the default. "closed" turns this round,
            // and "all" skips the test.
            const bool wanted = state == QLatin1String("all") || (state == QLatin1String("closed")) != milestone.open;
            if (wanted)
                milestones.append(milestoneJson(name, milestone.number));
        }
        return pagedReply(milestones, request, m_server.baseUrl());
    });
    serve("GET", base + QStringLiteral("/assignees"), [this, name](const RecordedRequest& request) {
        QJsonArray people;
        for (const QString& login : repoNamed(name)->assignable)
            people.append(user(login));
        return pagedReply(people, request, m_server.baseUrl());
    });
}

void DemoGitHub::serveTriageEdits(const DemoConversation& conversation)
{
    const QString repo = conversation.repo;
    const qint64 number = conversation.number;
    const QString base = QStringLiteral("/repos/%1/issues/%2").arg(repo).arg(number);

    // GitHub makes a label it does not know yet.
    serve("PUT", base + QStringLiteral("/labels"), [this, repo, number](const RecordedRequest& request) {
        // A body that is not JSON gives an empty object, whose missing "labels" is no array, so it
        // is refused like a wrong type.
        const std::optional<QStringList> names =
            loginsIn(QJsonDocument::fromJson(request.body).object().value(QStringLiteral("labels")));
        if (!names)
            return invalid(QStringLiteral("labels"));
        // Searched by hand because repoNamed gives a const pointer, while a new label has to be
        // added to the stored repository.
        DemoRepo& owner = *std::find_if(
            m_sample.repos.begin(), m_sample.repos.end(), [&](const DemoRepo& r) { return r.fullName == repo; });
        QStringList kept;
        for (const QString& label : *names) {
            // A name sent twice counts once, at its first place: "bug", "ui", "bug" is kept as
            // "bug", "ui".
            if (kept.contains(label))
                continue;
            kept.append(label);
            const bool known = std::any_of(
                owner.labels.cbegin(), owner.labels.cend(), [&](const DemoLabel& l) { return l.name == label; });
            if (!known)
                owner.labels.append({label, QStringLiteral("ededed"), {}});
        }
        DemoConversation* item = conversationNamed(repo, number);
        // The sent list replaces the old one rather than adding to it.
        item->labels = kept;
        item->updatedHoursAgo = 0;
        item->touchedAt = m_clock();
        QJsonArray labels;
        for (const QString& label : std::as_const(kept))
            labels.append(labelJson(repo, label));
        return StandIn::json(200, labels);
    });

    // Logins that cannot be assigned are left out without a word, as GitHub does.
    const auto assign = [this, repo, number](const RecordedRequest& request, bool adding) {
        const std::optional<QStringList> logins =
            loginsIn(QJsonDocument::fromJson(request.body).object().value(QStringLiteral("assignees")));
        if (!logins)
            return invalid(QStringLiteral("assignees"));
        DemoConversation* item = conversationNamed(repo, number);
        for (const QString& login : *logins) {
            // Removing needs no check, as a login that is not assigned changes nothing. Adding
            // skips a login already there, so a repeated request makes no duplicates.
            if (!adding)
                item->assignees.removeAll(login);
            else if (!item->assignees.contains(login) && repoNamed(repo)->assignable.contains(login))
                item->assignees.append(login);
        }
        item->updatedHoursAgo = 0;
        item->touchedAt = m_clock();
        return StandIn::json(adding ? 201 : 200, issueJson(*item));
    };
    serve("POST", base + QStringLiteral("/assignees"),
        [assign](const RecordedRequest& request) { return assign(request, true); });
    serve("DELETE", base + QStringLiteral("/assignees"),
        [assign](const RecordedRequest& request) { return assign(request, false); });

    serve("PATCH", base, [this, repo, number](const RecordedRequest& request) {
        const QJsonObject sent = QJsonDocument::fromJson(request.body).object();
        DemoConversation* item = conversationNamed(repo, number);
        // The helpers change the item themselves; a reply from one ends the request before the
        // update time is set.
        if (std::optional<StandInReply> refused = changeText(*item, sent))
            return *refused;
        if (std::optional<StandInReply> refused = changeState(*item, sent))
            return *refused;
        if (sent.contains(QStringLiteral("milestone"))) {
            const QJsonValue value = sent.value(QStringLiteral("milestone"));
            // An explicit null takes the item off its milestone, stored as 0, while a missing key
            // leaves the milestone alone.
            if (value.isNull()) {
                item->milestone = 0;
            } else {
                // A value that is no whole number becomes -1 and is then refused unless a
                // milestone has that number.
                const qint64 wanted = value.toInteger(-1);
                const QList<DemoMilestone>& milestones = repoNamed(repo)->milestones;
                const bool known = std::any_of(
                    milestones.cbegin(), milestones.cend(), [&](const DemoMilestone& m) { return m.number == wanted; });
                if (!known)
                    return StandIn::errorReply(422, QStringLiteral("Validation Failed"));
                item->milestone = wanted;
            }
        }
        item->updatedHoursAgo = 0;
        item->touchedAt = m_clock();
        return StandIn::json(200, issueJson(*item));
    });
    // Pull requests share the issue routes above; only they get the route below.
    if (!conversation.isPR)
        return;

    // A pull request's own edit also moves it onto another base, as a stack's
    // move does once the pull request beneath has merged.
    serve("PATCH", QStringLiteral("/repos/%1/pulls/%2").arg(repo).arg(number),
        [this, repo, number](const RecordedRequest& request) {
            const QJsonObject sent = QJsonDocument::fromJson(request.body).object();
            DemoConversation* pull = conversationNamed(repo, number);
            const QJsonValue into = sent.value(QStringLiteral("base"));
            // Checked before the text and state are touched, so an unknown branch changes nothing.
            // A null base is refused too, since only a missing key means no move.
            if (!into.isUndefined() && !(into.isString() && hasBranch(repo, into.toString())))
                return StandIn::errorReply(422, QStringLiteral("Validation Failed"));
            if (std::optional<StandInReply> refused = changeText(*pull, sent))
                return *refused;
            if (std::optional<StandInReply> refused = changeState(*pull, sent))
                return *refused;
            // Naming the current base is no move and skips serveDependencies. The new base is
            // stored first, because that call is given the pull request itself.
            if (into.isString() && into.toString() != pull->base) {
                pull->base = into.toString();
                serveDependencies(*pull);
            }
            pull->updatedHoursAgo = 0;
            pull->touchedAt = m_clock();
            return StandIn::json(200, pullJson(*pull));
        });
}

std::optional<StandInReply> DemoGitHub::changeText(DemoConversation& item, const QJsonObject& sent)
{
    const QJsonValue title = sent.value(QStringLiteral("title"));
    const QJsonValue body = sent.value(QStringLiteral("body"));
    // Both fields are checked before either is written. A title that is null or a number reads as
    // empty text and is refused like a blank one.
    if ((!title.isUndefined() && title.toString().trimmed().isEmpty())
        || (!body.isUndefined() && !body.isNull() && !body.isString()))
        return StandIn::errorReply(422, QStringLiteral("Validation Failed"));
    if (title.isString())
        item.title = title.toString();
    // A null body reads as empty text and so clears the stored one.
    if (!body.isUndefined())
        item.body = body.toString();
    return std::nullopt;
}

std::optional<StandInReply> DemoGitHub::changeState(DemoConversation& item, const QJsonObject& sent)
{
    const QJsonValue state = sent.value(QStringLiteral("state"));
    const QJsonValue reason = sent.value(QStringLiteral("state_reason"));
    const QStringList reasons{QStringLiteral("completed"), QStringLiteral("not_planned"), QStringLiteral("reopened")};
    if ((!state.isUndefined() && state != QLatin1String("open") && state != QLatin1String("closed"))
        || (!reason.isUndefined() && !reason.isNull() && !reasons.contains(reason.toString())))
        return StandIn::errorReply(422, QStringLiteral("Validation Failed"));
    // A reason sent without a state is checked above but changes nothing.
    if (state.isUndefined())
        return std::nullopt;
    const bool open = state == QLatin1String("open");
    if (open && item.merged)
        return StandIn::errorReply(422, QStringLiteral("Validation Failed"));
    // Closing what is already closed stops here, so the first closing time and reason stay.
    if (open == item.open)
        return std::nullopt;
    item.open = open;
    // Reopening clears the time, so closedAt is set only by a move to closed.
    item.closedAt = open ? QDateTime() : m_clock();
    // GitHub gives an issue a reason of its own when the client sends none;
    // a pull request has none.
    if (item.isPR)
        item.stateReason.clear();
    else if (reason.isString())
        item.stateReason = reason.toString();
    else
        item.stateReason = open ? QStringLiteral("reopened") : QStringLiteral("completed");
    return std::nullopt;
}

QJsonObject DemoGitHub::labelJson(const QString& repo, const QString& name) const
{
    const QList<DemoLabel>& labels = repoNamed(repo)->labels;
    const auto found = std::find_if(labels.cbegin(), labels.cend(), [&](const DemoLabel& l) { return l.name == name; });
    // A name the repository does not list still gets a full object, with the same colour the PUT
    // handler gives new labels.
    const QString color = found == labels.cend() ? QStringLiteral("ededed") : found->color;
    const QString description = found == labels.cend() ? QString() : found->description;
    return {
        {QStringLiteral("name"), name},
        {QStringLiteral("color"), color},
        {QStringLiteral("description"), description.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(description)},
        {QStringLiteral("default"), false},
        {QStringLiteral("url"), apiUrl(QStringLiteral("repos/%1/labels/%2").arg(repo, name))},
    };
}

QJsonValue DemoGitHub::milestoneJson(const QString& repo, qint64 number) const
{
    const QList<DemoMilestone>& milestones = repoNamed(repo)->milestones;
    const auto found = std::find_if(
        milestones.cbegin(), milestones.cend(), [&](const DemoMilestone& m) { return m.number == number; });
    // A conversation without a milestone holds 0, which becomes null here unless a milestone has
    // that number.
    if (found == milestones.cend())
        return QJsonValue::Null;
    QJsonValue due = QJsonValue::Null;
    // Tests whether a value is there, not its size, so 0 means due on the starting day. Days count
    // from m_started in UTC, so the date stays put while the demo runs: a Monday start and 3 days
    // give Thursday at 08:00.
    if (found->dueInDays) {
        const QDate day = m_started.toUTC().date().addDays(*found->dueInDays);
        due = QDateTime(day, QTime(8, 0), Qt::UTC).toString(Qt::ISODate);
    }
    // Counted anew on each call, so closing an issue or moving it needs no counter kept in step.
    // Pull requests count too, and the repository is compared because numbers are unique only
    // within one.
    qsizetype open = 0;
    qsizetype closed = 0;
    for (const DemoConversation& c : std::as_const(m_sample.conversations)) {
        if (c.repo == repo && c.milestone == number)
            ++(c.open ? open : closed);
    }
    return QJsonObject{
        {QStringLiteral("number"), found->number},
        {QStringLiteral("title"), found->title},
        {QStringLiteral("state"), found->open ? QStringLiteral("open") : QStringLiteral("closed")},
        {QStringLiteral("due_on"), due},
        {QStringLiteral("open_issues"), open},
        {QStringLiteral("closed_issues"), closed},
        {QStringLiteral("html_url"), QStringLiteral("https://github.com/%1/milestone/%2").arg(repo).arg(number)},
    };
}

// The pointer leads into m_sample, so writing through it is the edit. It holds only until the list
// of conversations changes, so look it up again rather than keep it.
DemoConversation* DemoGitHub::conversationNamed(const QString& repo, qint64 number)
{
    const auto found = std::find_if(m_sample.conversations.begin(), m_sample.conversations.end(),
        [&](const DemoConversation& c) { return c.repo == repo && c.number == number; });
    return found == m_sample.conversations.end() ? nullptr : &*found;
}

const DemoRepo* DemoGitHub::repoNamed(const QString& fullName) const
{
    const auto found = std::find_if(
        m_sample.repos.cbegin(), m_sample.repos.cend(), [&](const DemoRepo& r) { return r.fullName == fullName; });
    return found == m_sample.repos.cend() ? nullptr : &*found;
}
