/*
 * Derives the texts offered for a new pull request, from the commit message when there is exactly
 * one commit and otherwise from the branch name and the list of messages.
 */
#include "compose/pull_suggestion.h"

#include <QTextBoundaryFinder>

QString titleFromBranch(const QString& branch)
{
    const QStringList pieces = branch.split(u'/', Qt::SkipEmptyParts);
    QString title = pieces.isEmpty() ? branch : pieces.last();
    title.replace(u'-', u' ').replace(u'_', u' ');
    // The first character as the reader sees it, whatever it takes to write.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, title);
    const qsizetype first = characters.toNextBoundary();
    // An empty title has no next boundary and gives -1.
    if (first <= 0)
        return title;
    // Upper-casing may lengthen the first part ("ß" becomes "SS"); the rest is cut from the
    // unchanged title, so `first` still fits.
    return title.left(first).toUpper() + title.mid(first);
}

PullSuggestion PullSuggestion::from(const QList<GHPullCompare::C>& commits, const QString& head)
{
    if (commits.size() == 1) {
        const QString& message = commits.first().commit.message;
        // "Fix x\n\nWhy\n" has its first feed at 5: the title is "Fix x", and the remaining
        // "\nWhy\n" trims to "Why".
        const qsizetype feed = message.indexOf(u'\n');
        if (feed < 0)
            return {message, QString()};
        // Spaces and line breaks both go, at both ends.
        return {message.left(feed), message.mid(feed + 1).trimmed()};
    }
    QStringList lines;
    for (const GHPullCompare::C& c : commits)
        lines.append(QStringLiteral("- ") + c.commit.message.section(u'\n', 0, 0));
    return {titleFromBranch(head), lines.join(u'\n')};
}
