/*
 * Turns a login or a loaded pull request into display text.
 */
#include "pulls/timeline/conversation_head.h"

namespace {

const QString botSuffix = QStringLiteral("[bot]");

}

QString authorName(const QString& author, const QString& me)
{
    // Without the empty check, an empty author would match an empty login and read as "you".
    if (!me.isEmpty() && author == me)
        return QStringLiteral("you");
    return authorIsBot(author) ? author.chopped(botSuffix.size()) : author;
}

bool authorIsBot(const QString& author) { return author.endsWith(botSuffix); }

std::optional<QString> branchTip(const std::optional<GHPull>& pull)
{
    if (!pull)
        return std::nullopt;
    return pull->head.ref + QStringLiteral(" → ") + pull->base.ref;
}
