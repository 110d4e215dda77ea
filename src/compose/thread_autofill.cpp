/*
 * Builds the starting title and body of a pull request: a lone commit supplies both from its
 * message, while any other number uses the branch name and a bullet list.
 */
#include "compose/thread_autofill.h"

namespace {

// "feature/fix-the_thing" → "Fix the thing".
QString titleFromBranch(const QString& head)
{
    const QStringList parts = head.split(u'/', Qt::SkipEmptyParts);
    QString title = parts.isEmpty() ? head : parts.last();
    title.replace(u'-', u' ').replace(u'_', u' ');
    // The check keeps index 0 valid for an empty head. Only one UTF-16 unit is replaced, so the
    // length stays the same.
    if (!title.isEmpty())
        title[0] = title[0].toUpper();
    return title;
}

}

ThreadAutofill ThreadAutofill::from(const QList<GHPullCompare::C>& commits, const QString& head)
{
    if (commits.size() == 1) {
        const QString& message = commits.first().commit.message;
        const qsizetype feed = message.indexOf(u'\n');
        if (feed < 0)
            return {message, QString()};
        // Spaces and line breaks both go, at both ends.
        return {message.left(feed), message.mid(feed + 1).trimmed()};
    }
    // With no commits the list stays empty and so does the body; the title still comes from the
    // branch.
    QStringList lines;
    for (const GHPullCompare::C& c : commits)
        lines.append(QStringLiteral("- ") + c.commit.message.section(u'\n', 0, 0));
    return {titleFromBranch(head), lines.join(u'\n')};
}
