/*
 * Builds its texts by joining strings, with no state: fixPrompt() turns the findings into a list
 * between fixed instructions, and the two result texts share filesWord() for their counts.
 */
#include "changes/review/fix_prompt.h"

#include <QStringList>

namespace {

QString filesWord(qsizetype files)
{
    // Only 1 takes the singular, so 0 gives "0 files".
    return QString::number(files) + (files == 1 ? QStringLiteral(" file") : QStringLiteral(" files"));
}

}

QString fixPrompt(const QList<FixFinding>& findings, const QString& fullName)
{
    QStringList lines;
    for (const FixFinding& finding : findings) {
        lines.append(QStringLiteral("- ") + finding.path
            + (finding.line >= 1 ? u':' + QString::number(finding.line) : QString()) + QStringLiteral(": ")
            + finding.body);
    }
    return QStringLiteral("This is a clone of ") + fullName
        + QStringLiteral(" with someone's work in progress. A review of their changes found these problems, and they "
                         "asked you to fix them:\n")
        + lines.join(u'\n')
        + QStringLiteral("\nFix just these, with the smallest change that does it, matching the code around it. Don't "
                         "change anything else, don't commit, and don't run commands. When you're done, say in a "
                         "sentence what you changed.");
}

QString fixDoneText(const QString& agentName, qsizetype files)
{
    // With no changed files the remark about commits would be pointless, so it is left out.
    if (files == 0)
        return agentName + QStringLiteral(" didn't change any files.");
    return agentName + QStringLiteral(" changed ") + filesWord(files) + QStringLiteral(". Nothing is committed.");
}

QString fixUndoneText(qsizetype files, const std::optional<QString>& keptAt)
{
    const QString undone = QStringLiteral("Undone: ") + filesWord(files) + QStringLiteral(" back as before the fix. ");
    // A value here means the Trash could not take the files, so the text must name the folder
    // where they can be found.
    if (keptAt)
        return undone + QStringLiteral("The fixed versions couldn't go to the Trash; they're in ") + *keptAt + u'.';
    return undone + QStringLiteral("The fixed versions are in the Trash.");
}
