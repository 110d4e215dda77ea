#include "demo_avatar.h"
#include "demo_github.h"

#include <QCryptographicHash>
#include <QSet>

// What the Code section browses in each demo repository: the README, a tree
// of folders and files (one folder nested, one long source file, one
// picture), the commit history with each commit's files and patches,
// contributors and releases. The branches are the compose panel's
// (demo_compose.cpp).

QString sourceExtension(const QString& language)
{
    if (language == QStringLiteral("Rust"))
        return QStringLiteral("rs");
    if (language == QStringLiteral("Go"))
        return QStringLiteral("go");
    if (language == QStringLiteral("Python"))
        return QStringLiteral("py");
    return QStringLiteral("ts");
}

namespace {

struct DemoFile {
    QString path;
    QByteArray content;
};

QString shaFor(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// A source file of a few hundred lines in the repository's language.
QByteArray longSource(const QString& language, const QString& name)
{
    QStringList lines;
    const bool rust = language == QStringLiteral("Rust");
    const bool go = language == QStringLiteral("Go");
    const bool python = language == QStringLiteral("Python");
    const QString comment = python ? QStringLiteral("#") : QStringLiteral("//");
    lines << comment + QStringLiteral(" The core of ") + name + QStringLiteral(": stages that each take a batch and pass it on.");
    lines << QString();
    for (int i = 1; i <= 24; ++i) {
        const QString fn = QStringLiteral("stage_%1").arg(i);
        lines << comment + QStringLiteral(" Stage %1 keeps items whose weight is at least %2.").arg(i).arg(i * 3);
        if (rust) {
            lines << QStringLiteral("pub fn %1(items: &[Item]) -> Vec<Item> {").arg(fn);
            lines << QStringLiteral("    let limit = %1;").arg(i * 3);
            lines << QStringLiteral("    let mut kept = Vec::with_capacity(items.len());");
            lines << QStringLiteral("    for item in items {");
            lines << QStringLiteral("        if item.weight >= limit && !item.name.is_empty() {");
            lines << QStringLiteral("            kept.push(item.clone());");
            lines << QStringLiteral("        }");
            lines << QStringLiteral("    }");
            lines << QStringLiteral("    kept");
            lines << QStringLiteral("}");
        } else if (go) {
            lines << QStringLiteral("func %1(items []Item) []Item {").arg(fn);
            lines << QStringLiteral("\tlimit := %1").arg(i * 3);
            lines << QStringLiteral("\tkept := make([]Item, 0, len(items))");
            lines << QStringLiteral("\tfor _, item := range items {");
            lines << QStringLiteral("\t\tif item.Weight >= limit && item.Name != \"\" {");
            lines << QStringLiteral("\t\t\tkept = append(kept, item)");
            lines << QStringLiteral("\t\t}");
            lines << QStringLiteral("\t}");
            lines << QStringLiteral("\treturn kept");
            lines << QStringLiteral("}");
        } else if (python) {
            lines << QStringLiteral("def %1(items):").arg(fn);
            lines << QStringLiteral("    limit = %1").arg(i * 3);
            lines << QStringLiteral("    kept = []");
            lines << QStringLiteral("    for item in items:");
            lines << QStringLiteral("        if item.weight >= limit and item.name:");
            lines << QStringLiteral("            kept.append(item)");
            lines << QStringLiteral("    return kept");
        } else {
            lines << QStringLiteral("export function %1(items: Item[]): Item[] {").arg(fn);
            lines << QStringLiteral("  const limit = %1;").arg(i * 3);
            lines << QStringLiteral("  const kept: Item[] = [];");
            lines << QStringLiteral("  for (const item of items) {");
            lines << QStringLiteral("    if (item.weight >= limit && item.name !== \"\") {");
            lines << QStringLiteral("      kept.push(item);");
            lines << QStringLiteral("    }");
            lines << QStringLiteral("  }");
            lines << QStringLiteral("  return kept;");
            lines << QStringLiteral("}");
        }
        lines << QString();
    }
    return lines.join(u'\n').toUtf8();
}

QList<DemoFile> filesOf(const DemoRepo& repo)
{
    const QString name = repo.fullName.section(u'/', 1);
    const QString ext = sourceExtension(repo.language);
    const QByteArray readme = QStringLiteral("# %1\n\n%2.\n\n## Getting started\n\n```sh\ngit clone https://github.com/%3.git\ncd %1\nmake\n```\n\n"
                                             "## Layout\n\n- `src/` the code, with `src/core/` at its heart\n- `docs/` the guides\n"
                                             "- `assets/` pictures\n\n![logo](assets/logo.png)\n\nReleased under the MIT licence.\n")
                                  .arg(name, repo.description, repo.fullName)
                                  .toUtf8();
    return {
        {QStringLiteral("README.md"), readme},
        {QStringLiteral("LICENSE"), QByteArrayLiteral("MIT License\n\nCopyright (c) 2026 Juniper Hale\n\nPermission is hereby granted, free of charge, to any person obtaining a copy of this software.\n")},
        {QStringLiteral("Makefile"), QByteArrayLiteral("all:\n\t@echo building\n\ntest:\n\t@echo testing\n")},
        {QStringLiteral(".gitignore"), QByteArrayLiteral("/target\n/dist\n*.log\n")},
        {QStringLiteral("src/main.") + ext, longSource(repo.language, name)},
        {QStringLiteral("src/config.") + ext, QStringLiteral("%1 Settings read at start-up.\n").arg(ext == QStringLiteral("py") ? QStringLiteral("#") : QStringLiteral("//")).toUtf8()},
        {QStringLiteral("src/core/pipeline.") + ext, longSource(repo.language, name).left(900)},
        {QStringLiteral("src/core/queue.") + ext, QByteArrayLiteral("// The queue between stages.\n")},
        {QStringLiteral("docs/guide.md"), QByteArrayLiteral("# Guide\n\nStart with `make`, then read the source.\n")},
        {QStringLiteral("docs/faq.md"), QByteArrayLiteral("# Questions\n\n**Does it run offline?** Yes.\n")},
        {QStringLiteral("assets/logo.png"), demoAvatarPng(name)},
    };
}

} // namespace

void DemoGitHub::serveCode(const DemoRepo& repo)
{
    const QString base = QStringLiteral("/repos/") + repo.fullName;
    const QList<DemoFile> files = filesOf(repo);

    // Folders and files, listed under each folder; a file answers with its bytes
    // as raw text or in base64 inside JSON.
    QHash<QString, QJsonArray> folders;
    QSet<QString> seenFolders;
    for (const DemoFile& file : files) {
        const QStringList parts = file.path.split(u'/');
        QString parent;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const QString path = parent.isEmpty() ? parts[i] : parent + u'/' + parts[i];
            const bool isFile = i == parts.size() - 1;
            if (isFile || !seenFolders.contains(path)) {
                if (!isFile)
                    seenFolders.insert(path);
                folders[parent].append(QJsonObject {{QStringLiteral("name"), parts[i]},
                    {QStringLiteral("path"), path},
                    {QStringLiteral("type"), isFile ? QStringLiteral("file") : QStringLiteral("dir")},
                    {QStringLiteral("size"), isFile ? qint64(file.content.size()) : 0},
                    {QStringLiteral("sha"), shaFor(repo.fullName + path)}});
            }
            parent = path;
        }
    }
    for (auto folder = folders.cbegin(); folder != folders.cend(); ++folder) {
        const QString path = folder.key().isEmpty() ? base + QStringLiteral("/contents") : base + QStringLiteral("/contents/") + folder.key();
        serveJson(path, folder.value());
    }
    for (const DemoFile& file : files) {
        const QString sha = shaFor(repo.fullName + file.path);
        serve("GET", base + QStringLiteral("/contents/") + file.path, [file, sha](const RecordedRequest& request) {
            if (request.header("Accept").contains("raw"))
                return StandInReply {200, {{"Content-Type", "application/vnd.github.raw"}}, file.content};
            return StandIn::json(200, QJsonObject {{QStringLiteral("name"), file.path.section(u'/', -1)},
                {QStringLiteral("path"), file.path},
                {QStringLiteral("sha"), sha},
                {QStringLiteral("size"), qint64(file.content.size())},
                {QStringLiteral("type"), QStringLiteral("file")},
                {QStringLiteral("encoding"), QStringLiteral("base64")},
                {QStringLiteral("content"), QString::fromLatin1(file.content.toBase64())}});
        });
    }
    const QByteArray readme = files.first().content;
    serve("GET", base + QStringLiteral("/readme"), [readme](const RecordedRequest&) {
        return StandInReply {200, {{"Content-Type", "application/vnd.github.raw"}}, readme};
    });

    // The history: newest first, two authors over several days; tidewater has
    // two pages of it.
    const int count = repo.fullName.endsWith(QStringLiteral("/tidewater")) ? 72 : 9;
    const QString ext = sourceExtension(repo.language);
    const QStringList authors {m_sample.login, QStringLiteral("rowan-achebe")};
    const QStringList subjects {QStringLiteral("Tighten the stage limits"), QStringLiteral("Document the queue"),
        QStringLiteral("Rename the config loader"), QStringLiteral("Fix an off-by-one in the pipeline"),
        QStringLiteral("Add a FAQ entry"), QStringLiteral("Speed up the first stage")};
    QJsonArray commits;
    for (int i = 0; i < count; ++i) {
        const QString author = authors[i % 3 == 2 ? 1 : 0];
        const QString sha = shaFor(repo.fullName + QString::number(i));
        const QString message = subjects[i % subjects.size()] + (i % 4 == 0 ? QStringLiteral("\n\nThe limits now follow the batch size.") : QString());
        QJsonObject who {{QStringLiteral("name"), author == m_sample.login ? m_sample.name : QStringLiteral("Rowan Achebe")},
            {QStringLiteral("email"), author + QStringLiteral("@users.noreply.example")},
            {QStringLiteral("date"), at(repo.pushedHoursAgo + i * 9)}};
        QJsonObject commit {{QStringLiteral("sha"), sha},
            {QStringLiteral("html_url"), QStringLiteral("https://github.com/") + repo.fullName + QStringLiteral("/commit/") + sha},
            {QStringLiteral("commit"), QJsonObject {{QStringLiteral("message"), message}, {QStringLiteral("author"), who},
                                            {QStringLiteral("committer"), who}}},
            {QStringLiteral("author"), user(author)},
            {QStringLiteral("parents"), QJsonArray {QJsonObject {{QStringLiteral("sha"), shaFor(repo.fullName + QString::number(i + 1))}}}}};
        commits.append(commit);

        const QString path = i % 2 == 0 ? QStringLiteral("src/main.") + ext : QStringLiteral("docs/guide.md");
        const QString patch = QStringLiteral("@@ -%1,4 +%1,5 @@\n context line\n-old limit %2\n+new limit %3\n+a line added\n context line\n")
                                  .arg(10 + i)
                                  .arg(i)
                                  .arg(i + 1);
        QJsonObject detail = commit;
        detail.insert(QStringLiteral("stats"), QJsonObject {{QStringLiteral("additions"), 3}, {QStringLiteral("deletions"), 1},
                                                   {QStringLiteral("total"), 4}});
        detail.insert(QStringLiteral("files"),
            QJsonArray {QJsonObject {{QStringLiteral("filename"), path}, {QStringLiteral("status"), QStringLiteral("modified")},
                            {QStringLiteral("additions"), 2}, {QStringLiteral("deletions"), 1}, {QStringLiteral("changes"), 3},
                            {QStringLiteral("patch"), patch}},
                QJsonObject {{QStringLiteral("filename"), QStringLiteral("src/config.") + ext},
                    {QStringLiteral("status"), QStringLiteral("modified")}, {QStringLiteral("additions"), 1},
                    {QStringLiteral("deletions"), 0}, {QStringLiteral("changes"), 1},
                    {QStringLiteral("patch"), QStringLiteral("@@ -1,1 +1,2 @@\n settings\n+one more setting\n")}}});
        // The commit's page asks for it as a unified diff.
        QByteArray diff;
        for (const QJsonValue& changed : detail.value(QStringLiteral("files")).toArray()) {
            const QByteArray name = changed[QStringLiteral("filename")].toString().toUtf8();
            diff += "diff --git a/" + name + " b/" + name + "\nindex 1111111..2222222 100644\n--- a/" + name + "\n+++ b/"
                + name + "\n" + changed[QStringLiteral("patch")].toString().toUtf8();
        }
        serve("GET", base + QStringLiteral("/commits/") + sha, [detail, diff](const RecordedRequest& request) {
            if (request.header("Accept").contains("diff"))
                return StandInReply {200, {{"Content-Type", "application/vnd.github.diff"}}, diff};
            return StandIn::json(200, detail);
        });
    }
    serve("GET", base + QStringLiteral("/commits"), [commits](const RecordedRequest& request) {
        const QString author = request.queryItem(QStringLiteral("author"));
        QJsonArray chosen;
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
    serveJson(base + QStringLiteral("/contributors"), QJsonArray {mine, other});

    // Releases: the latest, a pre-release and a draft with notes and a picture.
    const qint64 first = repo.id * 100 + (repo.fullName.endsWith(QStringLiteral("/lantern")) ? 1 : 0);
    const auto release = [&](qint64 id, const QString& tag, bool prerelease, bool draft, int hoursAgo, const QString& body) {
        return QJsonObject {{QStringLiteral("id"), id}, {QStringLiteral("tag_name"), tag}, {QStringLiteral("name"), tag},
            {QStringLiteral("body"), body}, {QStringLiteral("author"), user(m_sample.login)},
            {QStringLiteral("published_at"), draft ? QJsonValue(QJsonValue::Null) : QJsonValue(at(hoursAgo))},
            {QStringLiteral("created_at"), at(hoursAgo)}, {QStringLiteral("prerelease"), prerelease},
            {QStringLiteral("draft"), draft},
            {QStringLiteral("html_url"), QStringLiteral("https://github.com/") + repo.fullName + QStringLiteral("/releases/tag/") + tag}};
    };
    // Lantern's latest is the release a notification names.
    const qint64 latestId = repo.fullName.endsWith(QStringLiteral("/lantern")) ? 5501 : first;
    const QJsonArray releases {
        release(first + 2, QStringLiteral("v1.0.0"), false, true, 1,
            QStringLiteral("## Highlights\n\n- Incremental rebuilds are on by default\n- A new `--watch` flag\n\n![screenshot](https://github.com/%1/raw/main/assets/logo.png)\n")
                .arg(repo.fullName)),
        release(first + 1, QStringLiteral("v0.10.0-rc.1"), true, false, 30, QStringLiteral("A release candidate: try it and tell us.")),
        release(latestId, QStringLiteral("v0.9.0"), false, false, 50,
            QStringLiteral("## Changes\n\n- Faster first stage\n- Fixed an off-by-one in the pipeline\n")),
    };
    for (const QJsonValue& one : releases)
        serveJson(base + QStringLiteral("/releases/") + QString::number(one[QStringLiteral("id")].toInteger()), one);
    serveReleases(repo, releases);
}
