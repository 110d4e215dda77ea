/*
 * Composes the wording of the merge, queue, update and revert confirmations and of the merge toast
 * from the values passed in. `checkCount` feeds both the merge and the queue warning, so singular
 * and plural read the same in each. Nothing is stored or sent.
 */
#include "ui/page/merge_card.h"

namespace MergeCard {

QString checkCount(int count, const QString& doing)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" check is ") : QStringLiteral(" checks are "))
        + doing;
}

Texts merge(const Facts& facts)
{
    std::optional<QString> warning;
    // Only the strongest reason is named: with 2 checks failing and 3 running, the text is "2
    // checks are failing" and the running ones go unmentioned.
    if (!facts.hardBlockers.isEmpty())
        warning = QStringLiteral("Blocked: ") + facts.hardBlockers.join(u' ')
            + QStringLiteral(" You're an admin, so it can merge anyway.");
    else if (facts.failing >= 1)
        warning = checkCount(facts.failing, QStringLiteral("failing"));
    else if (facts.running >= 1)
        warning = checkCount(facts.running, QStringLiteral("still running"));
    // The sentence is joined with a full stop only where one is missing: "1 check is failing"
    // gains one, while the blocked text already ends in one and gets just the space.
    if (facts.dependencies) {
        if (!warning)
            warning = *facts.dependencies;
        else
            warning = (warning->endsWith(u'.') ? *warning : *warning + u'.') + u' ' + *facts.dependencies;
    }
    QString message;
    // This reads the finished warning, so a dependency sentence alone is enough to leave the plain
    // wording.
    if (!warning)
        message = QStringLiteral("Merges on GitHub.");
    else if (facts.offersAutoMerge)
        message = QStringLiteral("Merge now anyway, or wait for checks.");
    else
        message = QStringLiteral("Merges on GitHub anyway.");
    return {QStringLiteral("Merge #") + QString::number(facts.number) + QStringLiteral(" into ") + facts.base
                + u'?',
        warning, message};
}

QString confirmLabel(bool autoMerge, const QString& method, int allowedMethods)
{
    if (autoMerge)
        return QStringLiteral("auto-merge");
    // A count of 0, which the merge card passes when the repository's settings are not known, also
    // reads "merge".
    if (method == QStringLiteral("merge") || allowedMethods < 2)
        return QStringLiteral("merge");
    return method;
}

Texts queue(qint64 number, const QString& base, int failing)
{
    std::optional<QString> warning;
    if (failing >= 1)
        warning = checkCount(failing, QStringLiteral("failing")) + QStringLiteral(": the queue will likely take it back out");
    return {QStringLiteral("Add #") + QString::number(number) + QStringLiteral(" to the merge queue?"), warning,
        base + QStringLiteral(" uses a merge queue. GitHub tests this with the pull requests ahead of it, then "
                              "merges it the way the queue is set up.")};
}

QString updateMessage(qint64 behindBy, const QString& base)
{
    // Only exactly 1 is singular, so 0 gives "0 new commits".
    return QStringLiteral("Merges ") + QString::number(behindBy) + QStringLiteral(" new commit")
        + (behindBy == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" from ") + base
        + QStringLiteral(" into this branch, on GitHub. Its checks run again.");
}

QString revertMessage(const QString& base)
{
    return QStringLiteral("GitHub opens a new pull request into ") + base
        + QStringLiteral(" that undoes these changes. Nothing changes until you merge it.");
}

QString mergedToast(qint64 number, const QString& base, const std::optional<QString>& deletedBranch)
{
    QString text = QStringLiteral("Merged #") + QString::number(number) + QStringLiteral(" into ") + base;
    if (deletedBranch)
        text += QStringLiteral(" · deleted ") + *deletedBranch;
    return text;
}

}
