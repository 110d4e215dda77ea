/*
 * Shortens a title in steps, each working on what the one before left: outer blanks, bracketed
 * tag, commit prefix, then the dependency-update forms. The grouped form is tried before the
 * single one, and a title that fits neither keeps its stripped text. So "[web] chore(deps): bump
 * lodash from 1 to 2" ends as "↑ lodash".
 */
#include "pulls/diff/condensed_title.h"

#include "pulls/diff/text_pattern.h"

#include <QRegularExpression>

namespace {

// Spaces and tabs only: a title's line breaks stay.
QString trimSpacesAndTabs(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(start, end - start);
}

QString removed(QString text, const char* source) { return text.remove(textPattern(source)); }

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// What every dependency-update pattern below begins with.
bool startsWithUpdateWord(const QString& text)
{
    for (const char* word : {"Bump", "bump", "Update", "update", "Upgrade", "upgrade"}) {
        if (text.startsWith(QLatin1String(word)))
            return true;
    }
    return false;
}

// Pieces that say too little alone: @babel/core is shown whole, not as core.
bool isGenericPiece(const QString& piece)
{
    static const QStringList generic{QStringLiteral("core"), QStringLiteral("cli"), QStringLiteral("types"),
        QStringLiteral("utils"), QStringLiteral("postcss"), QStringLiteral("react"), QStringLiteral("node"),
        QStringLiteral("plugin")};
    return generic.contains(piece);
}

// Cuts the verb, filler word, versions and folder away, and names the first package that is left.
// A path gives its last piece, or the one before a major version: example.com/foo/bar/v2 gives
// bar.
std::optional<QString> bumpedPackages(const QString& t)
{
    QString rest = removed(t, R"(^(?:[Bb]ump|[Uu]pdate|[Uu]pgrade)\s+)");
    rest = removed(rest, R"(^(?:dependency|module|the)\s+)");
    rest = removed(rest, R"(\s+(?:from\s+\S+\s+)?to\s+v?\S+.*$)");
    // Needed where the folder comes before the versions or no version is given, as in "bump lodash
    // in /web"; otherwise the cut above has already taken it.
    rest = removed(rest, R"(\s+in\s+/\S*.*$)");
    QStringList parts;
    for (const QString& part : rest.split(QStringLiteral(" and "))) {
        const QString trimmed = trimSpacesAndTabs(part);
        if (!trimmed.isEmpty())
            parts << trimmed;
    }
    // A space left in the first name means prose rather than a package, as in "bump the minimum
    // supported version"; the caller then keeps its text.
    if (parts.isEmpty() || parts.first().contains(u' '))
        return std::nullopt;
    const QString& first = parts.first();
    const QStringList pieces = first.split(u'/', Qt::SkipEmptyParts);
    QString taken = first;
    if (pieces.size() >= 2) {
        const bool majorSuffix = textPattern(R"(^v\d+$)").match(pieces.last()).hasMatch();
        taken = majorSuffix ? pieces[pieces.size() - 2] : pieces.last();
    } else if (pieces.size() == 1) {
        taken = pieces.first();
    }
    if (isGenericPiece(taken))
        taken = first;
    QString result = QStringLiteral("↑ ") + taken;
    if (parts.size() >= 2)
        result += QStringLiteral(" +") + QString::number(parts.size() - 1);
    return result;
}

}

QString condensedTitle(const QString& title)
{
    // Each pattern is tried only where the title can match it: most titles
    // match none, and a pattern is compiled on its first use, as a list paints.
    QString t = trimSpacesAndTabs(title);
    if (t.startsWith(u'['))
        t = removed(t, R"(^\[[^\]]{1,20}\]\s*)");
    // Drops prefixes such as "feat(ui)!: ", scope and exclamation mark being optional.
    if (!t.isEmpty() && isAsciiLetter(t.front()) && t.contains(u':'))
        t = removed(t, R"(^[A-Za-z]+(\([^)]{0,30}\))?!?:\s*)");
    // The steps above can leave nothing, as with the title "[web]"; the full title is shown then.
    if (!startsWithUpdateWord(t))
        return t.isEmpty() ? title : t;
    // The count is the first number directly before "updates": "Bump the dev group across 2
    // directories with 13 updates" gives "dev ×13".
    const QRegularExpressionMatch group =
        textPattern(R"(^(?:[Bb]ump|[Uu]pdate) the (\S+) group.*?(\d+) updates?)").match(t);
    if (group.hasMatch())
        return group.captured(1) + QStringLiteral(" ×") + group.captured(2);
    // "Bump" is enough alone, but "update" and "upgrade" also begin ordinary titles, so they need
    // "dependency", "module" or a target version: "Update readme" stays as it is.
    const bool bump = textPattern(R"(^[Bb]ump\s)").match(t).hasMatch()
        || textPattern(R"(^(?:[Uu]pdate|[Uu]pgrade)\s+(?:dependency|module)\s)").match(t).hasMatch()
        || textPattern(R"(^(?:[Uu]pdate|[Uu]pgrade)\s+\S+\s+(?:from\s+\S+\s+)?to\s+v?\d)").match(t).hasMatch();
    if (bump) {
        if (const auto packages = bumpedPackages(t))
            return *packages;
    }
    return t.isEmpty() ? title : t;
}
