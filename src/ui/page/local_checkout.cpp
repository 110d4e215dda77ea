/*
 * Decides whether a pull request's code goes straight to a local app or has to be confirmed first.
 * `open` is the entry point: it compares the head and page repositories and, for a fork, wraps the
 * start callback in a warning card handed to `ask`. The work then begins only when that card's
 * action runs.
 */
#include "ui/page/local_checkout.h"

namespace LocalCheckout {

bool isFork(const std::optional<QString>& headRepo, const QString& pageRepo)
{
    return !headRepo || headRepo->toLower() != pageRepo.toLower();
}

std::optional<QString> forkOwner(const std::optional<QString>& headRepo)
{
    if (!headRepo)
        return std::nullopt;
    // Dropping empty parts makes "/octo/app" give "octo"; "" and "/" leave no parts at all, and
    // first() must not be called on an empty list.
    const QStringList parts = headRepo->split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    return parts.first();
}

QStringList changedFiles(const QList<DiffLine>& diff)
{
    QStringList files;
    for (const DiffLine& line : diff)
        if (line.kind == DiffKind::file)
            files << line.text;
    return files;
}

ConfirmRequest forkWarning(
    const std::optional<QString>& headRepo, const QString& pageRepo, const LocalApp& app, std::function<void()> open)
{
    const std::optional<QString> owner = forkOwner(headRepo);
    const QString who = owner ? u'@' + *owner + QStringLiteral("'s fork") : QStringLiteral("a fork");
    ConfirmRequest card;
    card.title = QStringLiteral("Open code from ") + who + QStringLiteral(" in ") + app.name + u'?';
    card.warning = QStringLiteral("From ") + who + QStringLiteral(", not ") + pageRepo;
    card.message =
        QStringLiteral("Editors can run a project's tasks, scripts and extensions when its folder opens. "
                       "If you haven't read this pull request's changes, check it out in the file manager instead.");
    card.confirm = QStringLiteral("open in ") + app.name;
    card.action = std::move(open);
    return card;
}

void open(const std::optional<QString>& headRepo, const QString& pageRepo, const std::optional<LocalApp>& app,
    const std::function<void(const ConfirmRequest&)>& ask, std::function<void()> start)
{
    if (app && isFork(headRepo, pageRepo)) {
        // `start` is moved into the card, so it must not be called here afterwards; the return
        // keeps it from running unasked.
        ask(forkWarning(headRepo, pageRepo, *app, std::move(start)));
        return;
    }
    start();
}

}
