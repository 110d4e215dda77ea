/*
 * Keeps a per-repository list of shell commands in the settings store and works out which commands
 * could be added to it. Candidates come from two sources: refusedCommands picks them out of a
 * mission's log, and suggestedCommands derives them from files in a project folder. commandStem
 * reduces a command line to the words that identify it, and refusedCommands uses that stem to drop
 * repeats. isAllowableCommand judges a single command and is not called by setAllowedCommands, so
 * a caller that wants the check has to make it before storing.
 */
#include "agents/allowed_commands.h"

#include "platform/defaults.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// Lower case lets differently capitalised spellings of one repository share an entry. Reading and
// writing both go through here, so a change to the prefix orphans lists already stored.
QString key(const QString& repoFullName) { return QStringLiteral("allowedCommands.") + repoFullName.toLower(); }

// Line breaks and other white space stay. Text made of blanks alone brings start up to end and
// gives an empty string, which setAllowedCommands then drops.
QString trimSpacesAndTabs(const QString& text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(start, end - start);
}

// Runs of spaces count as one separator. A tab does not separate, and quotes have no meaning here,
// so a quoted argument with spaces becomes several words.
QStringList words(const QString& line) { return line.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// Tells where the naming part of a command ends: at a flag, a path, an assignment such as "A=1",
// or shell joining such as "&&". The last three characters are looked for anywhere in the word,
// because they can sit in its middle, as in "a|b".
bool stopsStem(const QString& word)
{
    return word.startsWith(u'-') || word.startsWith(u'.') || word.startsWith(u'/') || word.startsWith(u'~')
        || word.contains(u'=') || word.contains(u'&') || word.contains(u'|');
}

// Compared with the whole first word after lowering its case, so entries must be lower case.
// "python3" needs its own entry because "python" does not match it as a prefix.
const QSet<QString>& denyWords()
{
    static const QSet<QString> set{
        QStringLiteral("sh"),
        QStringLiteral("bash"),
        QStringLiteral("zsh"),
        QStringLiteral("fish"),
        QStringLiteral("dash"),
        QStringLiteral("ksh"),
        QStringLiteral("csh"),
        QStringLiteral("tcsh"),
        QStringLiteral("env"),
        QStringLiteral("xargs"),
        QStringLiteral("eval"),
        QStringLiteral("exec"),
        QStringLiteral("sudo"),
        QStringLiteral("doas"),
        QStringLiteral("command"),
        QStringLiteral("nohup"),
        QStringLiteral("time"),
        QStringLiteral("watch"),
        QStringLiteral("osascript"),
        QStringLiteral("open"),
        QStringLiteral("python"),
        QStringLiteral("python2"),
        QStringLiteral("python3"),
        QStringLiteral("node"),
        QStringLiteral("deno"),
        QStringLiteral("bun"),
        QStringLiteral("ruby"),
        QStringLiteral("perl"),
        QStringLiteral("php"),
        QStringLiteral("lua"),
        QStringLiteral("tclsh"),
        QStringLiteral("awk"),
        QStringLiteral("gawk"),
        QStringLiteral("find"),
        QStringLiteral("curl"),
        QStringLiteral("wget"),
        QStringLiteral("nc"),
        QStringLiteral("ncat"),
        QStringLiteral("ssh"),
        QStringLiteral("scp"),
        QStringLiteral("sftp"),
        QStringLiteral("rsync"),
        QStringLiteral("gh"),
        QStringLiteral("npx"),
        QStringLiteral("bunx"),
        QStringLiteral("pnpx"),
        QStringLiteral("uvx"),
        QStringLiteral("pipx"),
        QStringLiteral("docker"),
        QStringLiteral("podman"),
        QStringLiteral("kubectl"),
        QStringLiteral("security"),
    };
    return set;
}

// Programs that are acceptable in general but not with these subcommands. An entry must be two
// lower-case words with one space between, the form isAllowableCommand builds.
const QSet<QString>& denyPairs()
{
    static const QSet<QString> set{
        QStringLiteral("git push"),
        QStringLiteral("git config"),
        QStringLiteral("git remote"),
        QStringLiteral("git credential"),
        QStringLiteral("npm exec"),
        QStringLiteral("pnpm dlx"),
        QStringLiteral("yarn dlx"),
        QStringLiteral("uv run"),
    };
    return set;
}

}

QStringList allowedCommands(const QString& repoFullName)
{
    // A repository with nothing stored gives an empty list, the same as one whose list was
    // emptied.
    return Defaults::shared().stringList(key(repoFullName)).value_or(QStringList());
}

void setAllowedCommands(const QString& repoFullName, const QStringList& commands)
{
    QStringList cleaned;
    for (const QString& command : commands) {
        const QString trimmed = trimSpacesAndTabs(command);
        // The comparison comes after trimming, so " go test" and "go test" count as one. It is
        // case-sensitive, and the first occurrence keeps its place in the order.
        if (!trimmed.isEmpty() && !cleaned.contains(trimmed))
            cleaned.append(trimmed);
    }
    Defaults::shared().set(key(repoFullName), QJsonArray::fromStringList(cleaned));
}

QString commandStem(const QString& commandLine)
{
    const QStringList all = words(commandLine);
    QStringList stem;
    qsizetype i = 0;
    for (; i < all.size(); ++i) {
        const QString& word = all[i];
        if (stopsStem(word))
            break;
        stem.append(word);
        // Two words normally suffice: "go test ./..." gives "go test". After "run" or "exec" the
        // second word says too little, so a third is taken: "npm run lint --fix" gives "npm run
        // lint".
        if (stem.size() == 2 && word != u"run" && word != u"exec") {
            ++i;
            break;
        }
        if (stem.size() == 3) {
            ++i;
            break;
        }
    }
    // The very first word stopped the stem, as in "A=1 make", or there were no words. The line is
    // returned untouched.
    if (stem.isEmpty())
        return commandLine;
    // A flag between a program and its subcommand ("git -C x push"): the stem
    // would be the bare program and allow every subcommand of it.
    if (stem.size() == 1 && i < all.size() && all[i].startsWith(u'-')) {
        // Looks past the flag for a word that could be a subcommand. "git -C x push" has "x", so
        // the whole line is kept, with its spacing reduced to single spaces. "ls -la" has none and
        // becomes "ls".
        for (qsizetype later = i + 1; later < all.size(); ++later) {
            if (!stopsStem(all[later]))
                return all.join(QLatin1Char(' '));
        }
    }
    return stem.join(QLatin1Char(' '));
}

// Walks the log in order, so that a refusal which doesn't quote its command can be tied to the
// latest shell step before it. The full commands are returned, not their stems.
QStringList refusedCommands(const QList<MissionLine>& log)
{
    static const QString marker = QStringLiteral("requires approval");
    static const QString markerWithColon = QStringLiteral("requires approval: ");
    QStringList result;
    QStringList stems;
    std::optional<QString> lastShell;
    for (const MissionLine& line : log) {
        if (line.kind == MissionLine::Kind::step && line.text.startsWith(QStringLiteral("bash "))) {
            // Drops the five characters of "bash " and keeps the command.
            lastShell = line.text.mid(5);
            continue;
        }
        if (line.kind != MissionLine::Kind::outputError || !line.text.contains(marker))
            continue;
        std::optional<QString> candidate;
        const qsizetype at = line.text.indexOf(markerWithColon);
        if (at >= 0) {
            QString rest = line.text.mid(at + markerWithColon.size());
            qsizetype s = 0, e = rest.size();
            // The ellipsis is trimmed along with white space, so a command that was cut short in
            // the log doesn't end in one.
            const auto trimmable = [](QChar c) { return c.isSpace() || c == u'\u2026'; };
            while (s < e && trimmable(rest[s]))
                ++s;
            while (e > s && trimmable(rest[e - 1]))
                --e;
            if (e > s)
                candidate = rest.mid(s, e - s);
        }
        // Reached with no candidate when the message has no colon form or nothing but blanks after
        // it. Without an earlier shell step either, the line is skipped.
        if (!candidate)
            candidate = lastShell;
        if (!candidate)
            continue;
        const QString stem = commandStem(*candidate);
        // "go test ./a" and "go test ./b" share the stem "go test", so the first is reported and
        // the second dropped.
        if (stems.contains(stem))
            continue;
        stems.append(stem);
        result.append(*candidate);
    }
    return result;
}

bool isAllowableCommand(const QString& command)
{
    const QStringList all = words(command);
    if (all.isEmpty())
        return false;
    const QString first = all[0].toLower();
    // A slash means a path to a program, which would otherwise get past the comparison by name:
    // "/bin/sh" is not equal to "sh".
    if (first.contains(u'/') || denyWords().contains(first))
        return false;
    if (all.size() == 1)
        return true;
    // Later words play no part: "git push origin" is looked up as "git push" and refused, while
    // "git status" passes.
    return !denyPairs().contains(first + QLatin1Char(' ') + all[1].toLower());
}

// A folder with several marker files gets the suggestions of each, in the fixed order below. No
// folder gives an empty list.
QStringList suggestedCommands(const std::optional<QString>& folder)
{
    if (!folder)
        return {};
    const QDir dir(*folder);
    const auto has = [&dir](const char* name) { return QFileInfo::exists(dir.filePath(QLatin1String(name))); };
    QStringList result;
    if (has("go.mod"))
        result << QStringLiteral("go test") << QStringLiteral("go vet") << QStringLiteral("go build");
    if (has("package.json"))
        result << QStringLiteral("npm test") << QStringLiteral("npm run lint") << QStringLiteral("npm run build");
    if (has("Cargo.toml"))
        result << QStringLiteral("cargo test") << QStringLiteral("cargo check");
    if (has("Package.swift"))
        result << QStringLiteral("swift build") << QStringLiteral("swift test");
    if (has("pyproject.toml") || has("requirements.txt"))
        result << QStringLiteral("pytest");
    if (has("Gemfile"))
        result << QStringLiteral("bundle exec rspec");
    if (has("Makefile"))
        result << QStringLiteral("make test");
    return result;
}
