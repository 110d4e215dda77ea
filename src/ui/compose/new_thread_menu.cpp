/*
 * Supplies the plus button's dropdown with its two entries, each of which asks Compose to open a
 * new thread of its kind.
 */
#include "ui/compose/new_thread_menu.h"

#include "compose/compose.h"
#include "ui/kit/fonts.h"
#include "ui/kit/icons.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"
#include "ui/kit/tip_hover.h"
#include "ui/shell/shell_shortcuts.h"

#include <QPainter>

QList<DropItem> newThreadItems(Compose& compose, const GHRepo& repo)
{
    // The actions run after this function has returned, so they copy a pointer; Compose must
    // outlive them.
    Compose* composer = &compose;
    DropItem issue;
    issue.title = QStringLiteral("new issue");
    issue.detail = ShellShortcuts::text(ShellShortcuts::newIssue);
    issue.action = [composer] { composer->openNewThread(NewThread::issue()); };
    DropItem pull;
    pull.title = QStringLiteral("new pull request");
    pull.detail = ShellShortcuts::text(ShellShortcuts::newPullRequest);
    // Missing permissions or a missing push value count as no push right, which disables the
    // entry.
    pull.disabled = !(repo.permissions && repo.permissions->push.value_or(false));
    pull.action = [composer] { composer->openNewThread(NewThread::pull()); };
    return {issue, pull};
}

namespace {

QWidget* plusLabel()
{
    // The button's own click does nothing, as it just serves as the label handed to Dropdown.
    auto* label = new PlainButton([] { return QSize(28, 28); },
        [](QPainter& painter, const QRectF& frame) {
            Surfaces::fill(painter, frame, 7, Palette::selection);
            Icons::paint(painter, frame, QStringLiteral("plus"), scaleFontSize(10), Palette::dim, QFont::DemiBold);
        },
        [] {});
    followTextSize(label);
    return label;
}

}

// The callback keeps its own copy of `repo`, so later changes to the caller's object don't reach
// the entries.
NewThreadMenu::NewThreadMenu(Compose& compose, const GHRepo& repo, QWidget* parent)
    : Dropdown(
        QStringLiteral("new-thread"), plusLabel(), [&compose, repo] { return newThreadItems(compose, repo); }, parent)
{
    setAlign(DropAlign::trailing);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    attachTip(this, QStringLiteral("New issue or pull request in ") + repo.name, std::nullopt, true);
}
