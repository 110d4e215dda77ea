/*
 * Treats a branch as main's history without its newest few commits plus commits of its own, and
 * derives the branch list, the comparisons and a new pull request's diff from that. serveCompose
 * compares the branches once, when it runs; the replies are served by the tips' ids and kept by
 * branch name for the pull request handler. The two POST handlers add to m_sample.conversations,
 * which they also read to number the next one, and then register routes for what they made. A
 * branch unknown to the comparisons is looked up in the demo's origin when a pull request names
 * it.
 */
#include "demo_github.h"
#include "demo_origin.h"
#include "demo_sources.h"

#include <QCryptographicHash>
#include <QJsonDocument>

#include <algorithm>

// What the new issue and pull request panel reaches in each demo repository:
// the branches (main; next, two commits behind it; tidewater also has a
// feature branch three commits ahead and a fix one commit ahead), the
// comparison of any two of them, and creating an issue or a pull request,
// which the next sync then lists and whose page opens.

namespace {

// Must stay the same hash as shaFor in demo_code.cpp, as main's and next's tips are ids of commits
// served there.
QString shaOf(const QString& name)
{
    return QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// One commit of a branch: its message, the one file it changes and, for
// main's own commits, their patch from the history.
struct DemoChange {
    QString message;
    QString file;
    QString patch;
};

// A branch as main's history, less its newest `behind` commits, plus `ahead`.
struct DemoBranchPlan {
    QString name;
    // Oldest first, as changesBetween passes them on without sorting.
    QList<DemoChange> ahead;
    // Counts back from main's newest commit; mainTip asks for two, so a comparison can't tell a
    // larger value from two.
    int behind = 0;
    // The head commit's id, when the branch is known by one.
    QString tip;
};

// Main's two newest commits, newest first, as the Code section's history has them.
QList<DemoChange> mainTip(const DemoRepo& repo)
{
    QList<DemoChange> tip;
    for (const DemoHistoryEntry& entry : demoHistory(repo, 2))
        tip.append({entry.message, entry.files.first().path, entry.files.first().patch});
    return tip;
}

QList<DemoBranchPlan> branchPlans(const QString& fullName)
{
    QList<DemoBranchPlan> plans{{QStringLiteral("main"), {}, 0}, {QStringLiteral("next"), {}, 2}};
    if (fullName.endsWith(QStringLiteral("/tidewater"))) {
        plans.append({QStringLiteral("feature/incremental-render-cache"),
            {{QStringLiteral("Cache rendered pages by content hash"), QStringLiteral("src/cache.js")},
                {QStringLiteral(
                     "Skip unchanged pages on rebuild\n\nA page whose hash is cached is copied, not rendered."),
                    QStringLiteral("src/render.js")},
                {QStringLiteral("Document the cache folder"), QStringLiteral("docs/guide.md")}},
            0});
        plans.append({QStringLiteral("fix/guide-typo"),
            {{QStringLiteral("Fix a typo in the guide\n\nThe install step named the wrong folder."),
                QStringLiteral("docs/guide.md")}},
            0});
    }
    return plans;
}

// The commits `head` has and `base` lacks, oldest first.
QList<DemoChange> changesBetween(const DemoBranchPlan& base, const DemoBranchPlan& head, const QList<DemoChange>& tip)
{
    QList<DemoChange> changes;
    // Main's commits that base lacks and head has, from the older to the newer. From next (behind
    // 2) to main (behind 0) i runs 1, 0; from main to next it starts at -1 and adds nothing. The
    // min keeps i inside tip when the history is shorter than behind.
    for (int i = int(std::min<qsizetype>(base.behind, tip.size())) - 1; i >= head.behind; --i)
        changes.append(tip.at(i));
    if (head.name != base.name)
        changes.append(head.ahead);
    return changes;
}

// Main's commits keep their patch; a branch's own adds a note of its
// subject in the file's comment style.
QString patchOf(const DemoChange& change)
{
    if (!change.patch.isEmpty())
        return change.patch;
    // The subject alone, since a message's further lines would break out of the one added line.
    const QString subject = change.message.section(u'\n', 0, 0);
    const QString note = change.file.endsWith(QLatin1String(".md")) ? QStringLiteral("> ") + subject
        : change.file.endsWith(QLatin1String(".py"))                ? QStringLiteral("# ") + subject
                                                                    : QStringLiteral("// ") + subject;
    return QStringLiteral("@@ -1,2 +1,3 @@\n+%1\n \n").arg(note);
}

}

void DemoGitHub::serveCompose(const DemoRepo& repo)
{
    const QString base = QStringLiteral("/repos/") + repo.fullName;
    QList<DemoBranchPlan> plans = branchPlans(repo.fullName);
    for (const DemoPushedBranch& pushed : pushedBranches(repo.fullName)) {
        DemoBranchPlan plan{pushed.name, {}, 0, pushed.sha};
        // With fewer files than messages, the later commits fall back to the first file.
        for (qsizetype i = 0; i < pushed.messages.size(); ++i)
            plan.ahead.append({pushed.messages.at(i), pushed.files.value(i, pushed.files.value(0))});
        plans.append(plan);
    }
    const QList<DemoChange> tip = mainTip(repo);
    // Main's tip is the history's newest commit; next's the one two older.
    const auto tipOf = [&repo](const DemoBranchPlan& plan) {
        // The order matters: a known id wins; a branch with no commits of its own hashes name and
        // index, as the history does, so next gives index 2; the rest hash their name and number
        // of commits, which sets them apart from main's ids.
        if (!plan.tip.isEmpty())
            return plan.tip;
        return plan.ahead.isEmpty()
            ? shaOf(repo.fullName + QString::number(plan.behind))
            : shaOf(repo.fullName + u':' + plan.name + u':' + QString::number(plan.ahead.size()));
    };
    QJsonArray branches;
    for (const DemoBranchPlan& plan : plans)
        branches.append(QJsonObject{{QStringLiteral("name"), plan.name},
            {QStringLiteral("commit"), QJsonObject{{QStringLiteral("sha"), tipOf(plan)}}}});
    serve("GET", base + QStringLiteral("/branches"),
        [branches](const RecordedRequest& request) { return StandIn::json(200, pageOf(branches, request)); });

    // Every ordered pair of branches, by their commits, as the panel asks.
    QHash<QString, QJsonObject> comparisons; // "base...head" by names
    for (const DemoBranchPlan& from : plans) {
        for (const DemoBranchPlan& to : plans) {
            if (from.name == to.name)
                continue;
            const QList<DemoChange> changes = changesBetween(from, to, tip);
            QJsonArray commits;
            QJsonArray files;
            QStringList named;
            for (qsizetype i = 0; i < changes.size(); ++i) {
                const DemoChange& change = changes.at(i);
                commits.append(QJsonObject{{QStringLiteral("sha"), shaOf(repo.fullName + to.name + change.message)},
                    {QStringLiteral("commit"), QJsonObject{{QStringLiteral("message"), change.message}}}});
                // A file is listed once, with the patch of the oldest commit that touches it,
                // since changes run oldest first.
                if (named.contains(change.file))
                    continue;
                named.append(change.file);
                const QString patch = patchOf(change);
                // The leading newline ties the sign to the start of a line. A patch made by
                // patchOf opens with its @@ line, so its note is found and it counts 1 added and 0
                // removed.
                const qsizetype added = patch.count(QLatin1String("\n+"));
                const qsizetype removed = patch.count(QLatin1String("\n-"));
                files.append(QJsonObject{{QStringLiteral("filename"), change.file},
                    {QStringLiteral("status"), QStringLiteral("modified")}, {QStringLiteral("additions"), added},
                    {QStringLiteral("deletions"), removed}, {QStringLiteral("changes"), added + removed},
                    {QStringLiteral("patch"), patch}});
            }
            // The reverse comparison gives what head lacks. From next to main is 2 ahead and 0
            // behind, so "ahead"; main to next is 0 and 2, "behind"; the typo fix to the cache
            // feature is 3 and 1, "diverged".
            const int behind = int(changesBetween(to, from, tip).size());
            const QJsonObject reply{{QStringLiteral("status"),
                                        changes.isEmpty() ? QStringLiteral("behind")
                                            : behind == 0 ? QStringLiteral("ahead")
                                                          : QStringLiteral("diverged")},
                {QStringLiteral("ahead_by"), changes.size()}, {QStringLiteral("behind_by"), behind},
                {QStringLiteral("total_commits"), changes.size()}, {QStringLiteral("commits"), commits},
                {QStringLiteral("files"), files}};
            // Kept by names because a pull request is asked for by branch names, while the compare
            // route is asked by ids.
            comparisons.insert(from.name + QStringLiteral("...") + to.name, reply);
            serve("GET", base + QStringLiteral("/compare/") + tipOf(from) + QStringLiteral("...") + tipOf(to),
                [reply](const RecordedRequest&) { return StandIn::json(200, reply); });
        }
    }

    // A copy, because the handlers run after this call and repo is a reference.
    const QString fullName = repo.fullName;
    // Issues and pull requests of a repository share one run of numbers; with none yet the first
    // is 1.
    const auto nextNumber = [this, fullName] {
        qint64 highest = 0;
        for (const DemoConversation& c : std::as_const(m_sample.conversations)) {
            if (c.repo == fullName)
                highest = std::max(highest, c.number);
        }
        return highest + 1;
    };

    serve("POST", base + QStringLiteral("/issues"), [this, fullName, nextNumber](const RecordedRequest& request) {
        // A body that isn't JSON parses to an empty object, so it ends in the 422 for a missing
        // title.
        const QJsonObject sent = QJsonDocument::fromJson(request.body).object();
        const QString title = sent.value(QStringLiteral("title")).toString();
        if (title.trimmed().isEmpty())
            return StandIn::errorReply(422, QStringLiteral("Validation Failed"));
        DemoConversation issue{.repo = fullName,
            .number = nextNumber(),
            .title = title,
            .body = sent.value(QStringLiteral("body")).toString(),
            .author = m_sample.login,
            .madeAt = m_clock()};
        for (const QJsonValue& label : sent.value(QStringLiteral("labels")).toArray())
            issue.labels.append(label.toString());
        for (const QJsonValue& login : sent.value(QStringLiteral("assignees")).toArray())
            issue.assignees.append(login.toString());
        // Without this the next issue or pull request would get the same number, as nextNumber
        // looks through the sample.
        m_sample.conversations.append(issue);
        serveConversation(issue);
        return StandIn::json(201, issueJson(issue));
    });

    serve("POST", base + QStringLiteral("/pulls"),
        [this, fullName, nextNumber, comparisons](const RecordedRequest& request) {
            const QJsonObject sent = QJsonDocument::fromJson(request.body).object();
            const QString head = sent.value(QStringLiteral("head")).toString();
            const QString into = sent.value(QStringLiteral("base")).toString();
            const QString title = sent.value(QStringLiteral("title")).toString();
            // The key has the base first: merging next into main looks up main...next.
            const auto compared = comparisons.constFind(into + QStringLiteral("...") + head);
            // A branch the sample doesn't know may have been pushed to the demo's origin (a mission's).
            const std::optional<DemoOriginBranch> pushed =
                compared == comparisons.cend() ? demoOriginBranch(fullName, into, head) : std::nullopt;
            // A head equal to its base was never compared, so it too depends on the origin's
            // answer.
            if (title.trimmed().isEmpty() || (compared == comparisons.cend() && !pushed))
                return StandIn::errorReply(422, QStringLiteral("Validation Failed"));
            const int commits = pushed ? pushed->commits : compared->value(QStringLiteral("total_commits")).toInt();
            // Asking for next into main ends here, as next has no commit that main lacks.
            if (commits == 0)
                return StandIn::errorReply(422, QStringLiteral("No commits between %1 and %2").arg(into, head));
            // An open pull request blocks its branch; once it is closed, the branch can be
            // proposed again.
            for (const DemoConversation& c : std::as_const(m_sample.conversations)) {
                if (c.repo == fullName && c.isPR && c.open && c.branch == head)
                    return StandIn::errorReply(422,
                        QStringLiteral("A pull request already exists for %1:%2.")
                            .arg(fullName.section(u'/', 0, 0), head));
            }
            QString diff = pushed ? pushed->diff : QString();
            // A pushed branch brings its whole diff; the empty array also keeps compared from
            // being read when it found nothing.
            for (const QJsonValue& file : pushed ? QJsonArray() : compared->value(QStringLiteral("files")).toArray()) {
                const QString name = file[QStringLiteral("filename")].toString();
                diff += QStringLiteral("diff --git a/%1 b/%1\n--- a/%1\n+++ b/%1\n").arg(name)
                    + file[QStringLiteral("patch")].toString();
            }
            const DemoConversation pull{.repo = fullName,
                .number = nextNumber(),
                .isPR = true,
                .title = title,
                .body = sent.value(QStringLiteral("body")).toString(),
                .author = m_sample.login,
                .draft = sent.value(QStringLiteral("draft")).toBool(),
                .checks = QStringLiteral("success"),
                .branch = head,
                .base = into,
                .diff = diff,
                .madeAt = m_clock()};
            // Goes into the sample before its routes are made, as an issue does; a pull request
            // needs servePull's routes on top of the conversation's.
            m_sample.conversations.append(pull);
            serveConversation(pull);
            servePull(pull);
            return StandIn::json(201, pullJson(pull));
        });
}

bool DemoGitHub::hasBranch(const QString& repo, const QString& name) const
{
    const QList<DemoBranchPlan> plans = branchPlans(repo);
    const QList<DemoPushedBranch> pushed = pushedBranches(repo);
    // Goes from the planned branches to the pushed ones, then the heads of pull requests, open or
    // closed, and last the origin. The origin gets the name as both base and head, since whether
    // it finds anything is all that counts.
    return std::any_of(plans.cbegin(), plans.cend(), [&](const DemoBranchPlan& plan) { return plan.name == name; })
        || std::any_of(
            pushed.cbegin(), pushed.cend(), [&](const DemoPushedBranch& branch) { return branch.name == name; })
        || std::any_of(m_sample.conversations.cbegin(), m_sample.conversations.cend(),
            [&](const DemoConversation& c) { return c.repo == repo && c.isPR && c.branch == name; })
        || demoOriginBranch(repo, name, name).has_value();
}
