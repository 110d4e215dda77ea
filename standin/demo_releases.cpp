/*
 * Keeps a repository's releases and tags in one state that its handlers share. Publishing adds to
 * the front of these lists, and the GET handlers read them anew for each request, so a new release
 * shows at once. The address of each id a new release can get is registered in advance and answers
 * 404 until that release exists.
 */
#include "demo_github.h"

#include "recorded_request.h"

#include <QJsonDocument>

#include <memory>

// The new-release panel's side of a demo repository: its tags, GitHub's
// generated notes and publishing a release, which the release list, the
// release's own address and (for a new tag) the tags hold for the rest of the
// run. The branches are the compose panel's (demo_compose.cpp).

namespace {

struct DemoReleases {
    QJsonArray releases; // newest first
    QJsonArray tags; // newest first
    // Given to the next release and then raised; it must stay within the range of ids routed at
    // the start.
    qint64 nextId = 0;
};

// Serves both as the number of ids routed and as the limit on the whole list, which counts the
// releases it began with; the ids given out therefore can't run past the routes.
constexpr int publishable = 20; // releases a run can publish per repository

// The key differs by list: `tag_name` in a release, `name` in a tag.
bool holdsTag(const QJsonArray& list, const QString& key, const QString& tag)
{
    return std::any_of(list.begin(), list.end(), [&](const QJsonValue& one) { return one[key].toString() == tag; });
}

} // namespace

void DemoGitHub::serveReleases(const DemoRepo& repo, const QJsonArray& releases)
{
    const QString base = QStringLiteral("/repos/") + repo.fullName;
    auto state = std::make_shared<DemoReleases>();
    state->releases = releases;
    // The hash is a decimal number filled up to 40 digits: repository 101 with index 2 gives 1012
    // after 36 zeros. Captures by reference, as it's called only while this method runs.
    const auto tag = [&](const QString& name, int index) {
        return QJsonObject{{QStringLiteral("name"), name},
            {QStringLiteral("commit"),
                QJsonObject{{QStringLiteral("sha"),
                    QStringLiteral("%1").arg(repo.id * 10 + index, 40, 10, QLatin1Char('0'))}}}};
    };
    // The draft's tag isn't pushed yet; the others are.
    state->tags = QJsonArray{tag(QStringLiteral("v0.10.0-rc.1"), 1), tag(QStringLiteral("v0.9.0"), 2),
        tag(QStringLiteral("v0.8.1"), 3), tag(QStringLiteral("v0.8.0"), 4)};
    // Repository 101 gives out 10150 to 10169 at most and repository 102 starts at 10250, so their
    // ids don't overlap.
    state->nextId = repo.id * 100 + 50;

    serve("GET", base + QStringLiteral("/releases"),
        [state](const RecordedRequest& request) { return StandIn::json(200, pageOf(state->releases, request)); });
    serve("GET", base + QStringLiteral("/tags"),
        [state](const RecordedRequest& request) { return StandIn::json(200, pageOf(state->tags, request)); });
    for (qint64 id = state->nextId; id < state->nextId + publishable; ++id) {
        serve("GET", base + QStringLiteral("/releases/") + QString::number(id), [state, id](const RecordedRequest&) {
            for (const QJsonValue& one : std::as_const(state->releases)) {
                if (one[QStringLiteral("id")].toInteger() == id)
                    return StandIn::json(200, one);
            }
            return StandIn::errorReply(404, QStringLiteral("Not Found"));
        });
    }

    const QString login = m_sample.login;
    serve("POST", base + QStringLiteral("/releases/generate-notes"), [state, login](const RecordedRequest& request) {
        const QJsonObject asked = QJsonDocument::fromJson(request.body).object();
        const QString name = asked[QStringLiteral("tag_name")].toString();
        // Without a previous tag the notes start from the newest one, `v0.10.0-rc.1` at first.
        // `first()` needs a filled list, which holds because no handler takes a tag out.
        const QString since =
            asked[QStringLiteral("previous_tag_name")].toString(state->tags.first()[QStringLiteral("name")].toString());
        // The three values go in with one `arg` call, so a `%1` in the tag name asked for isn't
        // replaced in its turn.
        const QString body = QStringLiteral("## What's Changed\n"
                                            "* Faster incremental rebuilds by @%1 in #42\n"
                                            "* Fix the off-by-one in the pipeline by @rowan-achebe in #45\n\n"
                                            "## New Contributors\n"
                                            "* @rowan-achebe made their first contribution in #45\n\n"
                                            "**Full Changelog**: %2...%3")
                                 .arg(login, since, name);
        return StandIn::json(200, QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("body"), body}});
    });

    const QJsonObject author = user(login);
    const QString web = QStringLiteral("https://github.com/") + repo.fullName + QStringLiteral("/releases/tag/");
    serve("POST", base + QStringLiteral("/releases"), [this, state, author, web](const RecordedRequest& request) {
        const QJsonObject asked = QJsonDocument::fromJson(request.body).object();
        const QString name = asked[QStringLiteral("tag_name")].toString();
        // Drafts count too, so a second release can't take a draft's tag.
        if (name.isEmpty() || holdsTag(state->releases, QStringLiteral("tag_name"), name))
            return StandIn::errorReply(422, QStringLiteral("Validation Failed: tag_name already_exists"));
        if (state->releases.size() >= publishable)
            return StandIn::errorReply(422, QStringLiteral("Validation Failed: too many releases for the demo"));
        const bool draft = asked[QStringLiteral("draft")].toBool();
        const QString now = m_clock().toUTC().toString(Qt::ISODate);
        // The id is taken here, after the refusals, so a refused request uses none up.
        const QJsonObject release{{QStringLiteral("id"), state->nextId++}, {QStringLiteral("tag_name"), name},
            {QStringLiteral("name"), asked[QStringLiteral("name")].toString(name)},
            {QStringLiteral("body"), asked[QStringLiteral("body")].toString()}, {QStringLiteral("author"), author},
            {QStringLiteral("published_at"), draft ? QJsonValue(QJsonValue::Null) : QJsonValue(now)},
            {QStringLiteral("created_at"), now},
            {QStringLiteral("prerelease"), asked[QStringLiteral("prerelease")].toBool()},
            {QStringLiteral("draft"), draft}, {QStringLiteral("html_url"), web + name}};
        state->releases.prepend(release);
        // A draft makes no tag, and a tag that exists keeps its commit. The hash uses the number
        // already raised above: release 10150 gives a tag ending in 10151.
        if (!draft && !holdsTag(state->tags, QStringLiteral("name"), name))
            state->tags.prepend(QJsonObject{{QStringLiteral("name"), name},
                {QStringLiteral("commit"),
                    QJsonObject{
                        {QStringLiteral("sha"), QStringLiteral("%1").arg(state->nextId, 40, 10, QLatin1Char('0'))}}}});
        return StandIn::json(201, release);
    });
}
