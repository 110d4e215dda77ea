/*
 * Fills in the GET routes under one repository's path. serveCode works out the replies once and
 * hands them to the handlers as copies; what is left for a request is to choose a format by the
 * Accept header or to filter and page a list. Ids are SHA-1 hashes of the repository's name plus a
 * path or a commit's index, so a listing, a page and a parent link agree without a shared table.
 * In the history index 0 is the newest commit, and a commit's date, parent and author follow from
 * its index.
 */
#include "demo_github.h"
#include "demo_sources.h"
#include "stand_in_reply.h"

#include <QCryptographicHash>
#include <QSet>

// What the Code section browses in each demo repository: the README, a tree
// of folders and files (demo_sources.cpp), the commit history with each
// commit's files and patches, contributors and releases; a repository
// without commits answers as GitHub does for one. The branches are the
// compose panel's (demo_compose.cpp).

namespace {

// Equal text gives the same 40 hex digits. demo_compose.cpp hashes the repository's name and a
// commit's index the same way for the tips of main and next, so a change of formula here must be
// made there too, or those tips stop naming commits of this history.
QString shaFor(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex());
}

} // namespace

void DemoGitHub::serveCode(const DemoRepo& repo)
{
    const QString base = QStringLiteral("/repos/") + repo.fullName;
    // An empty repository answers 404 for its contents and readme but 409 for its commits, and
    // passes empty arrays for contributors and releases. The return keeps the code below, which
    // needs at least one file, from running.
    if (repo.empty) {
        serve("GET", base + QStringLiteral("/contents"), [](const RecordedRequest&) {
            return StandIn::errorReply(404, QStringLiteral("This repository is empty."));
        });
        serve("GET", base + QStringLiteral("/readme"), [](const RecordedRequest&) {
            return StandIn::errorReply(404, QStringLiteral("This repository is empty."));
        });
        serve("GET", base + QStringLiteral("/commits"), [](const RecordedRequest&) {
            return StandIn::errorReply(409, QStringLiteral("Git Repository is empty."));
        });
        serveJson(base + QStringLiteral("/contributors"), QJsonArray{});
        serveReleases(repo, QJsonArray{});
        return;
    }
    const QList<DemoFile> files = demoSources(repo);

    // Folders and files, listed under each folder; a file answers with its bytes
    // as raw text or in base64 inside JSON.
    QHash<QString, QJsonArray> folders;
    // Several files can share a folder, which must be listed once in its parent; files aren't
    // checked, so each path in demoSources must be unique.
    QSet<QString> seenFolders;
    for (const DemoFile& file : files) {
        const QStringList parts = file.path.split(u'/');
        QString parent;
        // Walks the path one part at a time, adding an entry under the parent so far. For
        // docs/guide.md the first round lists docs as a folder under the empty key, the root, and
        // the second lists guide.md under docs.
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const QString path = parent.isEmpty() ? parts[i] : parent + u'/' + parts[i];
            const bool isFile = i == parts.size() - 1;
            if (isFile || !seenFolders.contains(path)) {
                if (!isFile)
                    seenFolders.insert(path);
                folders[parent].append(QJsonObject{{QStringLiteral("name"), parts[i]}, {QStringLiteral("path"), path},
                    {QStringLiteral("type"), isFile ? QStringLiteral("file") : QStringLiteral("dir")},
                    {QStringLiteral("size"), isFile ? qint64(file.content.size()) : 0},
                    {QStringLiteral("sha"), shaFor(repo.fullName + path)}});
            }
            parent = path;
        }
    }
    for (auto folder = folders.cbegin(); folder != folders.cend(); ++folder) {
        const QString path = folder.key().isEmpty() ? base + QStringLiteral("/contents")
                                                    : base + QStringLiteral("/contents/") + folder.key();
        serveJson(path, folder.value());
    }
    for (const DemoFile& file : files) {
        const QString sha = shaFor(repo.fullName + file.path);
        // A client that accepts raw gets the bytes themselves; others get JSON, where base64
        // carries content that may not be text.
        serve("GET", base + QStringLiteral("/contents/") + file.path, [file, sha](const RecordedRequest& request) {
            if (request.header("Accept").contains("raw"))
                return StandInReply{200, {{"Content-Type", "application/vnd.github.raw"}}, file.content};
            return StandIn::json(200,
                QJsonObject{{QStringLiteral("name"), file.path.section(u'/', -1)}, {QStringLiteral("path"), file.path},
                    {QStringLiteral("sha"), sha}, {QStringLiteral("size"), qint64(file.content.size())},
                    {QStringLiteral("type"), QStringLiteral("file")},
                    {QStringLiteral("encoding"), QStringLiteral("base64")},
                    {QStringLiteral("content"), QString::fromLatin1(file.content.toBase64())}});
        });
    }
    // Takes the first source as the README, so demoSources must put it at the head of the list.
    const QByteArray readme = files.first().content;
    serve("GET", base + QStringLiteral("/readme"), [readme](const RecordedRequest&) {
        return StandInReply{200, {{"Content-Type", "application/vnd.github.raw"}}, readme};
    });

    // The history: newest first, two authors over several days; tidewater has
    // two pages of it.
    const int count = repo.fullName.endsWith(QStringLiteral("/tidewater")) ? 72 : 9;
    const QStringList authors{m_sample.login, QStringLiteral("rowan-achebe")};
    // Must hold at least count entries, as the loop reads one for each index.
    const QList<DemoHistoryEntry> history = demoHistory(repo, count);
    QJsonArray commits;
    for (int i = 0; i < count; ++i) {
        // Indexes 2, 5, 8 and so on go to the second author: 24 commits of 72, or 3 of 9. The
        // contributor counts below rest on this split.
        const QString author = authors[i % 3 == 2 ? 1 : 0];
        const QString sha = shaFor(repo.fullName + QString::number(i));
        const DemoHistoryEntry& entry = history.at(i);
        // Commits lie nine hours apart, counted back from the repository's last push, so dates
        // fall as the index grows.
        QJsonObject who{
            {QStringLiteral("name"), author == m_sample.login ? m_sample.name : QStringLiteral("Rowan Achebe")},
            {QStringLiteral("email"), author + QStringLiteral("@users.noreply.example")},
            {QStringLiteral("date"), at(repo.pushedHoursAgo + i * 9)}};
        // The parent is the commit of the next index, the next older one, and its id is made from
        // that index before the loop gets there.
        QJsonObject commit{{QStringLiteral("sha"), sha},
            {QStringLiteral("html_url"),
                QStringLiteral("https://github.com/") + repo.fullName + QStringLiteral("/commit/") + sha},
            {QStringLiteral("commit"),
                QJsonObject{{QStringLiteral("message"), entry.message}, {QStringLiteral("author"), who},
                    {QStringLiteral("committer"), who}}},
            {QStringLiteral("author"), user(author)},
            {QStringLiteral("parents"),
                QJsonArray{QJsonObject{{QStringLiteral("sha"), shaFor(repo.fullName + QString::number(i + 1))}}}}};
        commits.append(commit);

        QJsonArray changed;
        int additions = 0;
        int deletions = 0;
        for (const DemoFileChange& file : entry.files) {
            changed.append(QJsonObject{{QStringLiteral("filename"), file.path},
                {QStringLiteral("status"), QStringLiteral("modified")}, {QStringLiteral("additions"), file.additions},
                {QStringLiteral("deletions"), file.deletions},
                {QStringLiteral("changes"), file.additions + file.deletions}, {QStringLiteral("patch"), file.patch}});
            additions += file.additions;
            deletions += file.deletions;
        }
        QJsonObject detail = commit;
        detail.insert(QStringLiteral("stats"),
            QJsonObject{{QStringLiteral("additions"), additions}, {QStringLiteral("deletions"), deletions},
                {QStringLiteral("total"), additions + deletions}});
        detail.insert(QStringLiteral("files"), changed);
        // The commit's page asks for it as a unified diff.
        QByteArray diff;
        // Patches are joined with nothing between them, so each must end in a newline for the next
        // file's header to start on its own line.
        for (const QJsonValue& changed : detail.value(QStringLiteral("files")).toArray()) {
            const QByteArray name = changed[QStringLiteral("filename")].toString().toUtf8();
            diff += "diff --git a/" + name + " b/" + name + "\nindex 1111111..2222222 100644\n--- a/" + name
                + "\n+++ b/" + name + "\n" + changed[QStringLiteral("patch")].toString().toUtf8();
        }
        serve("GET", base + QStringLiteral("/commits/") + sha, [detail, diff](const RecordedRequest& request) {
            if (request.header("Accept").contains("diff"))
                return StandInReply{200, {{"Content-Type", "application/vnd.github.diff"}}, diff};
            return StandIn::json(200, detail);
        });
    }
    serve("GET", base + QStringLiteral("/commits"), [commits](const RecordedRequest& request) {
        const QString author = request.queryItem(QStringLiteral("author"));
        QJsonArray chosen;
        // Filters before paging, so the page numbers count the chosen author's commits alone; with
        // no author in the query all are chosen.
        for (const QJsonValue& commit : commits) {
            if (author.isEmpty() || commit[QStringLiteral("author")][QStringLiteral("login")].toString() == author)
                chosen.append(commit);
        }
        return StandIn::json(200, pageOf(chosen, request));
    });

    QJsonObject mine = user(m_sample.login);
    mine.insert(QStringLiteral("contributions"), count - count / 3);
    QJsonObject other = user(QStringLiteral("rowan-achebe"));
    other.insert(QStringLiteral("contributions"), count / 3);
    serveJson(base + QStringLiteral("/contributors"), QJsonArray{mine, other});

    // Releases: the latest, a pre-release and a draft with notes and a picture.
    const qint64 first = repo.id * 100 + (repo.fullName.endsWith(QStringLiteral("/lantern")) ? 1 : 0);
    // A draft has no publishing date, so published_at is null while created_at is still set.
    const auto release = [&](qint64 id, const QString& tag, bool prerelease, bool draft, int hoursAgo,
                             const QString& body) {
        return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("tag_name"), tag}, {QStringLiteral("name"), tag},
            {QStringLiteral("body"), body}, {QStringLiteral("author"), user(m_sample.login)},
            {QStringLiteral("published_at"), draft ? QJsonValue(QJsonValue::Null) : QJsonValue(at(hoursAgo))},
            {QStringLiteral("created_at"), at(hoursAgo)}, {QStringLiteral("prerelease"), prerelease},
            {QStringLiteral("draft"), draft},
            {QStringLiteral("html_url"),
                QStringLiteral("https://github.com/") + repo.fullName + QStringLiteral("/releases/tag/") + tag}};
    };
    // Lantern's latest is the release a notification names.
    const qint64 latestId = repo.fullName.endsWith(QStringLiteral("/lantern")) ? 5501 : first;
    // Newest first. The two-argument arg fills both places in one pass, so a % in the name or
    // description isn't taken for another placeholder, and %2 may come before %1.
    const QJsonArray releases{
        release(first + 2, QStringLiteral("v1.0.0"), false, true, 1,
            QStringLiteral("## Highlights\n\n- %2\n\n![screenshot](https://github.com/%1/raw/main/assets/logo.png)\n")
                .arg(repo.fullName, repo.description)),
        release(first + 1, QStringLiteral("v0.10.0-rc.1"), true, false, 30,
            QStringLiteral("A release candidate: try it and tell us.")),
        release(latestId, QStringLiteral("v0.9.0"), false, false, 50,
            QStringLiteral("## Changes\n\n- %1\n- %2\n")
                .arg(history.at(0).message.section(u'\n', 0, 0), history.at(1).message.section(u'\n', 0, 0))),
    };
    for (const QJsonValue& one : releases)
        serveJson(base + QStringLiteral("/releases/") + QString::number(one[QStringLiteral("id")].toInteger()), one);
    serveReleases(repo, releases);
}
