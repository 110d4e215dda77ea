/*
 * Picks a test command by language, falling back to "make test", and puts two fixed git commands
 * after it.
 */
#include "changes/review/command_suggestions.h"

namespace {

QString testCommand(const QString& language, const QString& folder)
{
    if (language == u"go")
        return QStringLiteral("go test ") + folder + QStringLiteral("/...");
    if (language == u"swift")
        return QStringLiteral("swift test");
    if (language == u"rust")
        return QStringLiteral("cargo test");
    // "./src" gives "pytest ./src"; for the clone's root the folder is left out and trimmed()
    // removes the trailing space.
    if (language == u"python")
        return (QStringLiteral("pytest ") + (folder == u"." ? QString() : folder)).trimmed();
    if (language == u"javascript" || language == u"typescript")
        return QStringLiteral("npm test");
    return QStringLiteral("make test");
}

}

QStringList commandSuggestions(const std::optional<QString>& language, const std::optional<QString>& folder)
{
    // A missing or empty folder becomes ".", so Go gets "go test ./..." there and "go test
    // ./src/..." for "src". Lowering the language lets "Go" match.
    const QString part = folder && !folder->isEmpty() ? QStringLiteral("./") + *folder : QStringLiteral(".");
    return {testCommand(language.value_or(QString()).toLower(), part), QStringLiteral("git diff --stat"),
        QStringLiteral("git stash")};
}
