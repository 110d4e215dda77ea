/*
 * Stores the user's extra arguments for an agent and judges them before they reach a command line.
 * The stored text is split into shell words, and each word is reduced to its flag name and
 * compared with tables of flags. One table holds what the application sets itself; a hit there
 * discards all the words. The other checks tell whether the remaining words, or a setting they
 * carry, let the agent run commands unasked. The checks for settings differ by agent, because each
 * one spells such a grant in its own way.
 */
#include "agents/agent_args.h"

#include "process/shell_words.h"
#include "platform/defaults.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

QString argsKey(const QString& agentId) { return QStringLiteral("agentArgs.") + agentId; }

// An agent may have several rows, so that flags with different purposes can give different
// reasons.
struct ReservedRow {
    QString agentId;
    QStringList flags;
    QString reason;
};

// Flags the application passes itself, per agent, in the order they are checked.
const QList<ReservedRow>& reservedFlags()
{
    // Names are compared whole, so short and long spellings need their own entries, such as "-r"
    // beside "--resume". A flag added to an agent's arguments in the catalogue needs an entry here
    // too, or the user's words could set it a second time.
    static const QList<ReservedRow> rows = {
        {QStringLiteral("claude"), {QStringLiteral("-p"), QStringLiteral("--print")},
            QStringLiteral("it carries the brief")},
        {QStringLiteral("claude"), {QStringLiteral("--output-format"), QStringLiteral("--verbose")},
            QStringLiteral("the step by step view reads Claude Code's JSON")},
        {QStringLiteral("claude"), {QStringLiteral("--input-format"), QStringLiteral("--replay-user-messages")},
            QStringLiteral("it carries the brief and your messages while it works")},
        {QStringLiteral("claude"),
            {QStringLiteral("--session-id"), QStringLiteral("--resume"), QStringLiteral("-r"),
                QStringLiteral("--continue"), QStringLiteral("-c")},
            QStringLiteral("follow ups use it")},
        {QStringLiteral("claude"),
            {QStringLiteral("--permission-mode"), QStringLiteral("--allowedTools"), QStringLiteral("--allowed-tools"),
                QStringLiteral("--max-budget-usd")},
            QStringLiteral("it carries the allowed commands and the spending cap")},
        // Codex runs in the workspace-write sandbox; choosing another sandbox
        // would undo that, and "--full-auto" is refused by current releases.
        {QStringLiteral("codex"), {QStringLiteral("--sandbox"), QStringLiteral("-s"), QStringLiteral("--full-auto")},
            QStringLiteral("it keeps Codex in its sandbox")},
        {QStringLiteral("gemini"), {QStringLiteral("-p"), QStringLiteral("--prompt")},
            QStringLiteral("it carries the brief")},
        {QStringLiteral("gemini"), {QStringLiteral("--approval-mode")},
            QStringLiteral("it keeps edits on and commands asking")},
        {QStringLiteral("aider"), {QStringLiteral("--message"), QStringLiteral("-m")},
            QStringLiteral("it carries the brief")},
        {QStringLiteral("aider"), {QStringLiteral("--yes-always"), QStringLiteral("--no-auto-commits")},
            QStringLiteral("it lets Aider edit without committing")},
    };
    return rows;
}

// Flags that let an agent run anything without asking, the same for every agent.
const QStringList& runAnythingFlags()
{
    // The agent is not consulted, so "-y" counts as such a flag whichever agent it is given to.
    static const QStringList flags = {
        QStringLiteral("--dangerously-skip-permissions"),
        QStringLiteral("--dangerously-bypass-approvals-and-sandbox"),
        QStringLiteral("--yolo"),
        QStringLiteral("-y"),
    };
    return flags;
}

// Cuts a word to its flag name: "--model=opus" gives "--model", and "=--yolo=1" skips the first
// character and gives "--yolo". A word without "=" comes back whole, and one made only of "="
// gives the empty text.
QString flagName(const QString& word)
{
    qsizetype start = 0;
    while (start < word.size() && word.at(start) == QLatin1Char('='))
        ++start;
    const qsizetype equals = word.indexOf(QLatin1Char('='), start);
    return word.mid(start, equals < 0 ? -1 : equals - start);
}

// The values the words give a flag, written "--flag value" or "--flag=value".
QStringList flagValues(const QStringList& words, const QStringList& names)
{
    QStringList values;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words.at(i);
        const QString name = flagName(word);
        if (!names.contains(name))
            continue;
        // The search starts behind the name, so a leading "=" is not taken for the separator.
        // "=--settings=a=b" therefore yields "a=b", with later "=" signs kept in the value.
        const qsizetype equals = word.indexOf(QLatin1Char('='), word.indexOf(name) + name.size());
        if (equals >= 0)
            values << word.mid(equals + 1);
        else if (i + 1 < words.size())
            values << words.at(++i);
    }
    return values;
}

// A Claude Code settings object, given as JSON or as the path of a file.
// One that cannot be read is taken to allow anything: it cannot be told apart.
bool claudeSettingsAllowEveryCommand(const QString& value)
{
    QByteArray text = value.toUtf8();
    // A value whose first visible character is "{" is parsed as it stands; anything else is opened
    // as a file.
    if (!value.trimmed().startsWith(QLatin1Char('{'))) {
        QFile file(value);
        if (!file.open(QIODevice::ReadOnly))
            return true;
        text = file.readAll();
    }
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isObject())
        return true;
    // A missing or wrongly typed "permissions" becomes an empty object, so both checks below find
    // nothing and the settings count as granting no blanket permission.
    const QJsonObject permissions = document.object().value(QStringLiteral("permissions")).toObject();
    if (permissions.value(QStringLiteral("defaultMode")).toString() == QLatin1String("bypassPermissions"))
        return true;
    static const QStringList everyCommand = {
        QStringLiteral("Bash"), QStringLiteral("Bash(*)"), QStringLiteral("Bash(:*)")};
    const QJsonArray allowed = permissions.value(QStringLiteral("allow")).toArray();
    // Blanks are removed before comparing, so "Bash( * )" matches "Bash(*)", while a rule for one
    // command, such as "Bash(npm test)", does not match.
    return std::any_of(allowed.cbegin(), allowed.cend(),
        [](const QJsonValue& rule) { return everyCommand.contains(rule.toString().remove(QLatin1Char(' '))); });
}

// Whether the words grant the agent every shell command through a setting
// rather than a run-anything flag.
bool settingsAllowEveryCommand(const QString& agentId, const QStringList& words)
{
    if (agentId == QLatin1String("claude")) {
        const QStringList settings = flagValues(words, {QStringLiteral("--settings")});
        // One granting value is enough, even when "--settings" is given several times.
        return std::any_of(settings.cbegin(), settings.cend(), claudeSettingsAllowEveryCommand);
    }
    if (agentId == QLatin1String("codex")) {
        // "-c sandbox_mode=danger-full-access" leaves the sandbox as surely as the flag.
        const QStringList overrides = flagValues(words, {QStringLiteral("-c"), QStringLiteral("--config")});
        return std::any_of(overrides.cbegin(), overrides.cend(), [](const QString& item) {
            const qsizetype equals = item.indexOf(QLatin1Char('='));
            if (equals < 0 || item.left(equals).trimmed() != QLatin1String("sandbox_mode"))
                return false;
            // Quotes may remain from the TOML form: sandbox_mode="read-only" is reduced to
            // read-only and passes. The test names the two accepted modes rather than the
            // forbidden ones, so an unknown mode counts as leaving the sandbox.
            QString mode = item.mid(equals + 1).trimmed();
            mode.remove(QLatin1Char('"')).remove(QLatin1Char('\''));
            return mode != QLatin1String("workspace-write") && mode != QLatin1String("read-only");
        });
    }
    if (agentId == QLatin1String("gemini")) {
        // The shell tool without a command pattern allows every command. The
        // list may go on over the words up to the next flag.
        static const QStringList everyCommand = {QStringLiteral("run_shell_command"), QStringLiteral("ShellTool"),
            QStringLiteral("run_shell_command(*)"), QStringLiteral("ShellTool(*)")};
        // Remembers across words whether the tool list is still open. With "--allowed-tools
        // ReadFile ShellTool", the flag opens it, ReadFile does not match and ShellTool returns
        // true.
        bool inList = false;
        for (const QString& word : words) {
            QString list = word;
            if (word.startsWith(QLatin1Char('-'))) {
                // Any word starting with "-" ends the current list unless it is the list flag
                // again. The form "--allowed-tools=a,b" has its first tools in the same word, so
                // that part is examined at once and the list stays open for the next words.
                inList = flagName(word) == QLatin1String("--allowed-tools");
                const qsizetype equals = word.indexOf(QLatin1Char('='));
                if (!inList || equals < 0)
                    continue;
                list = word.mid(equals + 1);
            }
            if (!inList)
                continue;
            for (const QString& tool : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                if (everyCommand.contains(tool.trimmed()))
                    return true;
            }
        }
    }
    return false;
}

bool needsQuotes(const QString& word)
{
    for (const QChar c : word) {
        if (c.isSpace() || c == QLatin1Char('"') || c == QLatin1Char('\''))
            return true;
    }
    return false;
}

} // namespace

QString agentArgs(const QString& agentId) { return Defaults::shared().string(argsKey(agentId)).value_or(QString()); }

void setAgentArgs(const QString& agentId, const QString& text)
{
    // Blank text removes the key instead of storing it, so clearing the field is the same as never
    // having set it.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        Defaults::shared().remove(argsKey(agentId));
    else
        Defaults::shared().set(argsKey(agentId), trimmed);
}

QStringList usableAgentArgs(const QString& agentId)
{
    const QStringList words = splitShellWords(agentArgs(agentId));
    // The words are dropped together because removing only the flag would leave its value behind
    // as a stray argument. For Codex, "--sandbox read-only --model x" thus yields nothing, not
    // even the model.
    if (reservedFlagProblem(agentId, words))
        return {};
    return words;
}

std::optional<QString> reservedFlagProblem(const QString& agentId, const QStringList& words)
{
    for (const QString& word : words) {
        const QString flag = flagName(word);
        // The first offending word decides the message. For Claude Code, "--resume=abc" is
        // reported as "Quillmore sets --resume itself: follow ups use it."
        for (const ReservedRow& row : reservedFlags()) {
            if (row.agentId == agentId && row.flags.contains(flag))
                return QStringLiteral("Quillmore sets ") + flag + QStringLiteral(" itself: ") + row.reason
                    + QLatin1Char('.');
        }
    }
    return std::nullopt;
}

std::optional<QString> dangerousFlagWarning(const QStringList& words)
{
    for (const QString& word : words) {
        // Compares the whole word, not its flag name, so that the message can quote exactly what
        // was typed.
        if (runAnythingFlags().contains(word))
            return word
                + QStringLiteral(" lets the agent run anything without asking, including when a brief quotes "
                                 "other people.");
    }
    return std::nullopt;
}

bool runsCommandsWithoutAsking(const Agent& agent)
{
    if (agent.runsCommands)
        return true;
    // A flag given a value ("--yolo=true") counts too: being asked once too
    // often is cheap, outside text reaching such a run is not.
    const QStringList words = usableAgentArgs(agent.id);
    // Words rejected for a reserved flag are already gone here; they reach no command line, so
    // they cannot change the answer.
    return std::any_of(words.cbegin(), words.cend(), [](const QString& word) {
        return runAnythingFlags().contains(flagName(word));
    }) || settingsAllowEveryCommand(agent.id, words);
}

QString commandLinePreview(const Agent& agent, const QStringList& extraWords)
{
    static const QString placeholder = QStringLiteral("\u2039brief\u203a");
    // The id stands for the program name. An agent whose args ignore the brief, like Claude Code,
    // shows no placeholder at all.
    const QStringList words = QStringList{agent.id} + agent.args(placeholder) + extraWords;
    QStringList shown;
    for (const QString& word : words) {
        // The placeholder is exempt from quoting so that it reads as a marker and not as literal
        // text.
        shown << (word != placeholder && needsQuotes(word) ? singleQuoted(word) : word);
    }
    return shown.join(QLatin1Char(' '));
}
