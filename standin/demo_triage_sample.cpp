/*
 * Fills in the triage side of a sample: labels, milestones and possible assignees for each
 * repository, then a milestone, assignees and extra labels for chosen conversations. The data sits
 * in fixed tables, and addTriageSample copies it into sample.repos and sample.conversations, which
 * must be filled beforehand because it changes entries and adds none. Both tables are keyed by the
 * repository's short name, the part of its full name after the slash. Assignments refer to
 * milestones by number within the same repository, so the two tables have to be changed together.
 */
#include "demo_sample.h"

#include <algorithm>

namespace {

// Used in the assignments, while the assignable list starts with sample.login; the two have to be
// equal for these assignees to be found in that list.
const QString me = QStringLiteral("juniper-hale");

// The labels every repository has.
QList<DemoLabel> commonLabels()
{
    return {
        {QStringLiteral("bug"), QStringLiteral("d73a4a"), QStringLiteral("Something does not work as it should")},
        {QStringLiteral("dependencies"), QStringLiteral("0366d6"), QStringLiteral("Updates a dependency")},
        {QStringLiteral("documentation"), QStringLiteral("0075ca"), QStringLiteral("Docs, guides and examples")},
        {QStringLiteral("enhancement"), QStringLiteral("a2eeef"), QStringLiteral("A new feature or a better one")},
        {QStringLiteral("good first issue"), QStringLiteral("7057ff"), QStringLiteral("A gentle start for newcomers")},
        {QStringLiteral("help wanted"), QStringLiteral("008672"), QStringLiteral("Looking for someone to take it")},
        {QStringLiteral("performance"), QStringLiteral("fbca04"), QStringLiteral("Faster builds, less memory")},
        {QStringLiteral("question"), QStringLiteral("d876e3"), {}},
    };
}

struct RepoTriage {
    QList<DemoLabel> labels;
    QList<DemoMilestone> milestones;
};

// Takes the short name and compares it exactly, case included.
RepoTriage triageOf(const QString& repo)
{
    if (repo == QStringLiteral("tidewater"))
        return {{{QStringLiteral("cache"), QStringLiteral("c5def5"), QStringLiteral("The build cache and rebuilds")},
                    {QStringLiteral("rendering"), QStringLiteral("bfd4f2"), QStringLiteral("Markdown to HTML")}},
            {{1, QStringLiteral("v0.8"), false, -30}, {2, QStringLiteral("v0.9"), true, 9},
                {3, QStringLiteral("v1.0"), true, 40}, {4, QStringLiteral("Backlog"), true, std::nullopt}}};
    if (repo == QStringLiteral("lantern"))
        return {{{QStringLiteral("exporter"), QStringLiteral("1d76db"), QStringLiteral("Sending metrics upstream")},
                    {QStringLiteral("needs-triage"), QStringLiteral("ededed"), {}}},
            {{1, QStringLiteral("0.9"), false, -21}, {2, QStringLiteral("0.10"), true, 12},
                {3, QStringLiteral("0.11"), true, 45}}};
    if (repo == QStringLiteral("quarry-cli"))
        return {{{QStringLiteral("cli"), QStringLiteral("5319e7"), QStringLiteral("Commands, flags and output")}},
            {{1, QStringLiteral("2.2"), false, -14}, {2, QStringLiteral("2.3"), true, 6},
                {3, QStringLiteral("3.0"), true, std::nullopt}}};
    // The fallback for every other name. marginalia, which has an assignment below, gets its ui
    // label and milestone 2 from here.
    return {{{QStringLiteral("search"), QStringLiteral("0e8a16"), QStringLiteral("Finding notes and bookmarks")},
                {QStringLiteral("ui"), QStringLiteral("e99695"), QStringLiteral("How it looks")}},
        {{1, QStringLiteral("Launch"), false, -60}, {2, QStringLiteral("Spring cleanup"), true, 20},
            {3, QStringLiteral("Sync"), true, 60}}};
}

// Who the conversations of the sample are assigned to and which milestone
// they are in.
struct Assignment {
    QString repo; // short name
    qint64 number = 0;
    // The first value of a milestone in triageOf for the same repository: 2 for tidewater 17 means
    // v0.9.
    qint64 milestone = 0;
    QStringList assignees;
    QStringList moreLabels;
};

const QList<Assignment>& assignments()
{
    static const QList<Assignment> list{
        {QStringLiteral("tidewater"), 17, 2, {me}, {QStringLiteral("cache")}},
        {QStringLiteral("tidewater"), 19, 2, {QStringLiteral("cassia-m")},
            {QStringLiteral("rendering"), QStringLiteral("help wanted")}},
        {QStringLiteral("tidewater"), 21, 3, {QStringLiteral("otterbyte"), me}, {QStringLiteral("rendering")}},
        {QStringLiteral("tidewater"), 15, 1, {}, {}},
        {QStringLiteral("tidewater"), 20, 4, {}, {QStringLiteral("good first issue")}},
        {QStringLiteral("lantern"), 44, 2, {QStringLiteral("otterbyte"), me}, {QStringLiteral("exporter")}},
        {QStringLiteral("lantern"), 39, 2, {QStringLiteral("dmitri-vale")}, {QStringLiteral("needs-triage")}},
        {QStringLiteral("lantern"), 41, 2, {me}, {QStringLiteral("exporter")}},
        {QStringLiteral("quarry-cli"), 88, 2, {me}, {QStringLiteral("cli")}},
        {QStringLiteral("quarry-cli"), 90, 2, {}, {}},
        {QStringLiteral("marginalia"), 6, 2, {me}, {QStringLiteral("ui")}},
    };
    return list;
}

}

// A second run on the same sample leaves it as it is: repository lists are replaced, and people
// and labels are appended only when absent.
void addTriageSample(DemoSample& sample)
{
    for (DemoRepo& repo : sample.repos) {
        // "owner/tidewater" gives "tidewater"; a name without a slash gives an empty string and so
        // the fallback set.
        const RepoTriage own = triageOf(repo.fullName.section(u'/', 1));
        repo.labels = commonLabels() + own.labels;
        // Mixes the repository's own labels into the common ones: needs-triage of lantern lands
        // between help wanted and performance. The order is by character code, so capitals would
        // come before small letters.
        std::sort(repo.labels.begin(), repo.labels.end(),
            [](const DemoLabel& a, const DemoLabel& b) { return a.name < b.name; });
        repo.milestones = own.milestones;
        repo.assignable = {sample.login, QStringLiteral("otterbyte"), QStringLiteral("cassia-m"),
            QStringLiteral("dmitri-vale"), QStringLiteral("sol-ferreira"), QStringLiteral("fernwood-ci[bot]")};
    }
    for (DemoConversation& c : sample.conversations) {
        for (const Assignment& a : assignments()) {
            // The number alone is not enough, since numbers belong to a repository. The search
            // does not stop at a match, so with two entries for one conversation both add people
            // and labels, and the later milestone stays.
            if (a.repo != c.repo.section(u'/', 1) || a.number != c.number)
                continue;
            c.milestone = a.milestone;
            for (const QString& login : a.assignees) {
                // The conversation may already name this person; those present keep their place
                // and new ones follow.
                if (!c.assignees.contains(login))
                    c.assignees.append(login);
            }
            for (const QString& label : a.moreLabels) {
                if (!c.labels.contains(label))
                    c.labels.append(label);
            }
        }
    }
}
