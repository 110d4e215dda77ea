/*
 * Decides which rows the dropdown has, in which order and where the separators fall. Rows that
 * suit any item come first; those after the early return need a loaded pull request. The facts
 * only steer the choice, and each action is passed into its row without being called.
 */
#include "ui/page/page_menu.h"

namespace PageMenu {

namespace {

DropItem row(const QString& title, std::function<void()> action)
{
    DropItem item;
    item.title = title;
    item.action = std::move(action);
    return item;
}

}

QList<DropItem> build(const Facts& facts, const Actions& actions, const Review& review)
{
    const bool open = facts.item.state == QStringLiteral("open");
    const bool loaded = facts.item.isPR && facts.pull;
    QList<DropItem> items;
    DropItem github = row(QStringLiteral("open on github"), actions.openOnGitHub);
    github.detail = QStringLiteral("↗");
    items << github << row(QStringLiteral("copy link"), actions.copyLink);
    // Folding is offered from two messages on; a lone description gets no such row.
    if (facts.messages >= 2)
        items << row(
            facts.unfoldAll ? QStringLiteral("fold long messages") : QStringLiteral("show every message whole"),
            actions.toggleUnfold);
    if (open) {
        DropItem tomorrow = row(QStringLiteral("snooze until tomorrow"), actions.snoozeTomorrow);
        tomorrow.detail = QStringLiteral("s");
        // Only the first row of a group carries the separator.
        tomorrow.separatorAbove = true;
        DropItem done = row(QStringLiteral("done until there's news"), actions.done);
        done.detail = QStringLiteral("e");
        items << tomorrow << row(QStringLiteral("snooze until next week"), actions.snoozeNextWeek) << done;
    }
    // The code below reads facts.pull without testing it again, so it relies on this return. An
    // open issue with one message ends here with five rows: open, copy link and the three for
    // snoozing and done.
    if (!loaded)
        return items;
    items << row(QStringLiteral("copy branch name"), actions.copyBranch);
    if (open && review.agent) {
        DropItem draft = row(review.running ? QStringLiteral("drafting a review…")
                                            : QStringLiteral("draft a review with ") + *review.agent,
            actions.draftReview);
        draft.detail = QStringLiteral("read-only");
        draft.separatorAbove = true;
        // While a draft runs the row stays visible with another title, but can't start a second
        // one.
        draft.disabled = review.running;
        items << draft;
    }
    // A pull request whose draft flag is missing counts as not a draft, so the row is offered.
    if (facts.canSetDraft && !facts.pull->draft.value_or(false)) {
        DropItem draft = row(QStringLiteral("convert to draft"), actions.convertToDraft);
        draft.separatorAbove = true;
        items << draft;
    }
    if (open) {
        for (int i = 0; i < facts.apps.size(); ++i) {
            const LocalApp& app = facts.apps[i];
            // The action and the application are copied into the row, which is used after the
            // references passed to build() have ended.
            DropItem entry =
                row(QStringLiteral("check out in ") + app.name, [checkout = actions.checkout, app] { checkout(app); });
            if (facts.fork)
                entry.detail = QStringLiteral("fork");
            else if (i == 0)
                entry.detail = QStringLiteral("local");
            // With two applications the first has the separator and, unless it is a fork, the word
            // "local"; the second and the file manager have neither. With none, the file manager
            // row takes the separator.
            entry.separatorAbove = i == 0;
            items << entry;
        }
        DropItem finder = row(
            QStringLiteral("check out in the file manager"), [checkout = actions.checkout] { checkout(std::nullopt); });
        finder.separatorAbove = facts.apps.isEmpty();
        items << finder;
    }
    // Not tied to the open state, so a checkout left over from a closed pull request can still be
    // removed.
    if (facts.hasCheckout)
        items << row(QStringLiteral("remove local checkout"), actions.removeCheckout);
    return items;
}

}
