/*
 * Picks by the start of the login which figures to look for in a comment, and puts those it finds
 * into a short line.
 */
#include "pulls/diff/bot_comment_summary.h"

#include "pulls/diff/text_pattern.h"

std::optional<QString> botCommentSummary(const QString& login, const QString& body)
{
    const QString author = login.toLower();
    if (author.startsWith(QLatin1String("dependabot")) || author.startsWith(QLatin1String("renovate"))) {
        // Backquotes and a leading v stay outside the captures, and each version must end in a
        // word character: "from `v1.2` to `v1.3`." gives 1.2 and 1.3.
        const QRegularExpressionMatch bump =
            textPattern(R"(from\s+`?v?([\w.\-+]*\w)`?\s+to\s+`?v?([\w.\-+]*\w))").match(body);
        if (bump.hasMatch())
            return bump.captured(1) + QStringLiteral(" → ") + bump.captured(2);
    }
    if (author.startsWith(QLatin1String("codecov")) || author.startsWith(QLatin1String("coveralls"))) {
        const QRegularExpressionMatch coverage = textPattern(R"(([0-9]{1,3}(?:\.[0-9]+)?)%)").match(body);
        if (!coverage.hasMatch())
            return std::nullopt;
        QString summary = QStringLiteral("coverage ") + coverage.captured(1) + u'%';
        // Only a signed percentage in parentheses counts as the change, so other percentages in
        // the text aren't taken for it.
        const QRegularExpressionMatch change = textPattern(R"(\(([+-][0-9]+(?:\.[0-9]+)?)%\))").match(body);
        if (change.hasMatch())
            summary += QStringLiteral(" · ") + change.captured(1) + u'%';
        return summary;
    }
    return std::nullopt;
}
