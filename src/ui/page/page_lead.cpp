/*
 * Collects who opened an item, when, and between which branches, and makes the captioned widgets
 * for it. PageLead::of() reduces the page's records to plain strings, which can be compared
 * cheaply; facts() later builds fresh widgets from those strings alone.
 */
#include "ui/page/page_lead.h"

#include "core/text_shortening.h"
#include "records/relative_time.h"
#include "pulls/timeline/conversation_head.h"
#include "ui/kit/avatar.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/fact_cell.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>

namespace {

constexpr double textSize = TypeScale::detail.size;
constexpr double avatarSize = 14;
constexpr int authorGap = 7;
constexpr int branchGap = 6;

KitLabel* text(const QString& shown, const QColor& colour)
{
    // Names and branches come from outside, so they are shown literally and markup in them is not
    // interpreted.
    auto* label = new KitLabel(shown, {.size = textSize, .colour = colour});
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The row's layout makes `box` the parent of the parts, so whoever owns the box owns them too.
QWidget* line(const QList<QWidget*>& parts, int gap)
{
    auto* box = new QWidget;
    auto* row = bareRow(box, gap);
    for (QWidget* part : parts)
        row->addWidget(part, 0, Qt::AlignVCenter);
    return box;
}

}

PageLead PageLead::of(
    const Conversation& item, const std::optional<GHPull>& pull, const QString& me, const QDateTime& now)
{
    // The age is stored as finished text and not as a time, so two leads made moments apart stay
    // equal until the wording changes.
    PageLead lead{
        .author = item.author, .avatar = item.avatar, .me = me, .opened = relativeTimeLong(item.created, now)};
    if (pull) {
        lead.head = pull->head.ref;
        lead.base = pull->base.ref;
    }
    return lead;
}

QList<QWidget*> PageLead::facts() const
{
    QList<QWidget*> parts{new Avatar(author, avatarSize, false, avatar), text(authorName(author, me), Palette::soft)};
    if (authorIsBot(author)) {
        KitLabel* bot = text(QStringLiteral("bot"), Palette::faint);
        attachTip(bot, author);
        parts.append(bot);
    }
    QList<QWidget*> made{new FactCell(QStringLiteral("author"), line(parts, authorGap)),
        new FactCell(QStringLiteral("opened"), text(opened, Palette::soft))};
    if (head && base) {
        QWidget* branch = line({text(shortenPath(*head), Palette::dim), text(QStringLiteral("→"), Palette::faint),
                                   text(shortenPath(*base), Palette::soft)},
            branchGap);
        // The labels hold shortened names, so the tip gives both in full.
        attachTip(branch, *head + QStringLiteral(" → ") + *base);
        made.append(new FactCell(QStringLiteral("branch"), branch));
    }
    return made;
}
