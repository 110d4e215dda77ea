/*
 * Turns typed text into a repository and number by trying three patterns in turn: page address,
 * bare number, then repository with number. The first match decides, even when its number turns
 * out too large.
 */
#include "inbox/jump_target.h"

#include "core/text_cutting.h"
#include "github/gh_auth.h"

#include <QRegularExpression>

namespace {

std::optional<JumpTarget> target(const QRegularExpressionMatch& match, int repoGroup, int numberGroup)
{
    bool ok = false;
    const qint64 number = match.captured(numberGroup).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    std::optional<QString> repo;
    // Group 0 would be the whole match, so it stands for a pattern without a repository.
    if (repoGroup > 0)
        repo = match.captured(repoGroup);
    return JumpTarget{repo, number};
}

}

std::optional<JumpTarget> parseJumpTarget(const QString& text)
{
    return parseJumpTarget(text, GhOptions::defaultGhHost());
}

std::optional<JumpTarget> parseJumpTarget(const QString& text, const QString& webHost)
{
    // A part of a repository name: word characters, "." and "-".
    static const QString part = QStringLiteral("[A-Za-z0-9_.-]+");
    static const QRegularExpression number(QStringLiteral("\\A#?([0-9]+)\\z"));
    static const QRegularExpression reference(QStringLiteral("\\A(%1(?:/%1)?)(?:\\s*#\\s*|\\s+)([0-9]+)\\z").arg(part));
    // Built on each call because the host varies, and escaped so its dots match only dots. There
    // is no end anchor: "/pull/7/files" still gives 7.
    const QRegularExpression page(QStringLiteral("\\Ahttps?://%1/(%2/%2)/(?:pull|issues)/([0-9]+)")
                                      .arg(QRegularExpression::escape(webHost.toLower()), part));

    const QString trimmed = trimBlanks(text);
    if (const QRegularExpressionMatch m = page.match(trimmed); m.hasMatch())
        return target(m, 1, 2);
    if (const QRegularExpressionMatch m = number.match(trimmed); m.hasMatch())
        return target(m, 0, 1);
    if (const QRegularExpressionMatch m = reference.match(trimmed); m.hasMatch())
        return target(m, 1, 2);
    return std::nullopt;
}
