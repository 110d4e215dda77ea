#pragma once

#include "github/diff_line.h"
#include "model/confirm_request.h"
#include "workingcopy/local_app.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Opening a pull request's code on this machine from its page. An editor may
// run a project's tasks, scripts and extensions as soon as its folder opens,
// so code from a fork reaches an app only through the fork warning, whichever
// entry asked; showing the folder in the file manager never warns. Pure,
// apart from `open`, which stores a card in the given setter.
namespace LocalCheckout {

// The head repository differs from the page's repository (letter case
// aside), or GitHub names none (a deleted fork).
bool isFork(const std::optional<QString>& headRepo, const QString& pageRepo);
// The owner of the head repository: its first non-empty "/" part.
std::optional<QString> forkOwner(const std::optional<QString>& headRepo);
// The paths of the diff's files, in diff order.
QStringList changedFiles(const QList<DiffLine>& diff);

// The card that asks before code from a fork opens in `app`; confirming
// runs `open`.
ConfirmRequest forkWarning(
    const std::optional<QString>& headRepo, const QString& pageRepo, const LocalApp& app, std::function<void()> open);

// Opens the checkout in `app` (none: the file manager) through `start`,
// after the fork warning (put up through `ask`) when an app would open a
// fork's code.
void open(const std::optional<QString>& headRepo, const QString& pageRepo, const std::optional<LocalApp>& app,
    const std::function<void(const ConfirmRequest&)>& ask, std::function<void()> start);

}
