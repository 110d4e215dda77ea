/*
 * Builds short texts and takes them apart again with plain string work. workOnCommentPrompt and
 * askedLabel are two halves of one format: the first writes commentPrefix and a login, the second
 * recognises the prefix and reads the login back, so a change to one must be made in the other.
 * splitFileCounts reads a line from its end and returns it untouched as soon as a check fails.
 */
#include "pulls/timeline/agent_texts.h"

#include <QStringList>

namespace {

const QString commentPrefix = QStringLiteral("Work on this comment from @");

bool isLineBreak(QChar c)
{
    // "\r\n" counts as two breaks; the empty piece between them is harmless because
    // firstNonEmptyLine skips empty pieces.
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) || c == QChar(0x2028)
        || c == QChar(0x2029);
}

// A whole number with an optional sign; nothing else.
std::optional<qint64> wholeNumber(const QString& text)
{
    const QString digits = text.startsWith(u'+') || text.startsWith(u'-') ? text.mid(1) : text;
    if (digits.isEmpty())
        return std::nullopt;
    // Checked by hand because toLongLong also accepts surrounding whitespace.
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // Digits alone do not guarantee a value: a number too large for 64 bits clears ok and gives
    // none.
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

}

QString workingCopyPrompt(qint64 number, bool isPullRequest)
{
    return QStringLiteral("Working copy for ")
        + (isPullRequest ? QStringLiteral("pull request") : QStringLiteral("issue")) + QStringLiteral(" #")
        + QString::number(number);
}

std::optional<QString> workingCopyLabel(std::optional<qint64> pullRequest, std::optional<qint64> issue)
{
    if (pullRequest)
        return workingCopyPrompt(*pullRequest, true);
    if (issue)
        return workingCopyPrompt(*issue, false);
    return std::nullopt;
}

QString workOnCommentPrompt(const QString& login, const QString& body, qint64 number, bool isPullRequest)
{
    QStringList quoted;
    // An empty body still splits into one empty piece, so the prompt then holds a single "> "
    // line.
    for (const QString& piece : body.split(u'\n'))
        quoted.append(QStringLiteral("> ") + piece);
    return commentPrefix + login + QStringLiteral(" on ")
        + (isPullRequest ? QStringLiteral("pull request") : QStringLiteral("issue")) + QStringLiteral(" #")
        + QString::number(number) + QStringLiteral(":\n\n") + quoted.join(u'\n')
        + QStringLiteral("\n\nWork on it in this branch.");
}

QString firstNonEmptyLine(const QString& text)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        // The end of the text counts as a break, so a last line without one is found; testing it
        // first keeps text[i] in range. For "\n\nab" start reaches 2 and the cut at 4 gives "ab".
        // A line of spaces counts as non-empty.
        if (i == text.size() || isLineBreak(text[i])) {
            if (i > start)
                return text.mid(start, i - start);
            start = i + 1;
        }
    }
    return text;
}

AskedLabel askedLabel(const QString& text, const QString& agent)
{
    if (text.startsWith(commentPrefix)) {
        QString login = text.mid(commentPrefix.size());
        for (qsizetype i = 0; i < login.size(); ++i) {
            // The login ends at the first space: "alice on pull request #7:" gives "alice".
            if (login[i].isSpace()) {
                login.truncate(i);
                break;
            }
        }
        return {
            QStringLiteral("asked ") + agent + QStringLiteral(" to work on ") + login + QStringLiteral("'s comment"),
            QString()};
    }
    return {QStringLiteral("asked ") + agent, firstNonEmptyLine(text)};
}

FileCounts splitFileCounts(const QString& text)
{
    // Runs of spaces collapse here, so a text returned with counts has single spaces between its
    // words, while the failure paths return the original spacing.
    const QStringList pieces = text.split(u' ', Qt::SkipEmptyParts);
    if (pieces.size() < 3)
        return {text, std::nullopt};
    const QString& added = pieces[pieces.size() - 2];
    const QString& removed = pieces.last();
    if (!added.startsWith(u'+') || !removed.startsWith(QChar(0x2212)))
        return {text, std::nullopt};
    const std::optional<qint64> plus = wholeNumber(added.mid(1));
    const std::optional<qint64> minus = wholeNumber(removed.mid(1));
    if (!plus || !minus)
        return {text, std::nullopt};
    return {pieces.mid(0, pieces.size() - 2).join(u' '), std::pair(*plus, *minus)};
}

QString commentKey(const QString& login, const QString& createdAt) { return login + u'@' + createdAt; }
