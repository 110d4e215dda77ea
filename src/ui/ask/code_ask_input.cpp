/*
 * Decides what the ask box's text means and supplies its default wording and commands. The results
 * depend on the arguments alone, so the box can call these functions at every keystroke.
 * submission() trims the text, then tells a question from a command by the mode and a leading "$";
 * no result means there is nothing to send.
 */
#include "ui/ask/code_ask_input.h"

#include "core/character_count.h"

namespace CodeAskInput {

namespace {

// Trims blanks only, keeping line breaks.
QString trimBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c.isSpace() && c != u'\n' && c != u'\r'; };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

}

std::optional<Submission> submission(const QString& text, bool commandMode)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // In ask mode the "$" needs a space after it: "$ git status" runs git status, while "$5
    // enough?" stays a question.
    if (!commandMode && !trimmed.startsWith(QStringLiteral("$ ")))
        return Submission{Submission::Kind::ask, trimmed};
    // In command mode the mark is optional and needs no space: "$ ls", "$ls" and "ls" all give ls.
    // A "$" alone leaves nothing to run.
    const QString command = trimmed.startsWith(u'$') ? trimBlanks(trimmed.mid(1)) : trimmed;
    if (command.isEmpty())
        return std::nullopt;
    return Submission{Submission::Kind::run, command};
}

// A count of 36 on one line is still short; 37, or any line feed, makes the text long.
bool isLong(const QString& text) { return characterCount(text) > 36 || text.contains(u'\n'); }

QStringList defaultCommands(const std::optional<QString>& language)
{
    // Lower-casing lets "Go" match "go". An absent or unlisted language keeps make test.
    const QString lower = language.value_or(QString()).toLower();
    static const QStringList scriptLanguages{QStringLiteral("javascript"), QStringLiteral("typescript")};
    QString test = QStringLiteral("make test");
    if (lower == u"go")
        test = QStringLiteral("go test ./...");
    else if (lower == u"swift")
        test = QStringLiteral("swift test");
    else if (lower == u"rust")
        test = QStringLiteral("cargo test");
    else if (lower == u"python")
        test = QStringLiteral("pytest");
    else if (lower == u"ruby")
        test = QStringLiteral("bundle exec rake test");
    else if (scriptLanguages.contains(lower))
        test = QStringLiteral("npm test");
    return {test, QStringLiteral("git log --oneline --since=1.week"), QStringLiteral("gh pr list")};
}

QString defaultShellPrompt(const QString& repoName)
{
    return QStringLiteral("a command to run in ") + repoName + QStringLiteral("'s working copy…");
}

QString askTip(const std::optional<QString>& agentId)
{
    return QStringLiteral("Ask ") + agentId.value_or(QStringLiteral("the agent"));
}

}
