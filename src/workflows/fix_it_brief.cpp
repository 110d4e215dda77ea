/*
 * Puts together the text of a fix-it mission in paragraphs parted by blank lines, where each part
 * after the opening sentence brings its own separator, so a part left out leaves no gap.
 */
#include "workflows/fix_it_brief.h"

#include "records/conversation.h"
#include "missions/issue_brief.h"
#include "workflows/check_failure.h"

namespace {

bool isReportedError(const GHAnnotation& annotation)
{
    // The path is compared whole: an error in ".github/workflows/ci.yml" still counts, one on the
    // bare ".github" doesn't.
    return annotation.annotationLevel == QLatin1String("failure") && annotation.path != QLatin1String(".github");
}

// Gives "- src/a.cpp:12: missing semicolon", or "- src/a.cpp: missing semicolon" when the
// annotation has no start line.
QString errorLine(const GHAnnotation& annotation)
{
    QString line = QStringLiteral("- ") + annotation.path;
    if (annotation.startLine)
        line += u':' + QString::number(*annotation.startLine);
    return line + QStringLiteral(": ") + annotation.message.value_or(QString());
}

}

QString fixItBrief(const QString& checkName, const CheckFailure& failure, const Conversation& item)
{
    QString brief = QStringLiteral("Fix the failing check \"") + checkName + QStringLiteral("\" on pull request #")
        + QString::number(item.number) + QStringLiteral(" (") + item.title + QStringLiteral(").");
    if (failure.step)
        brief += QStringLiteral("\n\nIt failed at the step \"") + *failure.step + QStringLiteral("\".");
    // Collected first, so that the heading appears just when an error is left after the filter.
    QStringList errors;
    for (const GHAnnotation& annotation : failure.annotations) {
        if (isReportedError(annotation))
            errors.append(errorLine(annotation));
    }
    if (!errors.isEmpty())
        brief += QStringLiteral("\n\nErrors:\n") + errors.join(u'\n');
    if (!failure.log.isEmpty()) {
        const QString log = failure.log.join(u'\n');
        // Chosen from the joined log, because its length depends on the backticks in there.
        const QString fence = fenceFor(log, u'`');
        brief += QStringLiteral("\n\nThe end of its log:\n") + fence + u'\n' + log + u'\n' + fence;
    }
    return brief;
}
