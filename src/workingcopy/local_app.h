#pragma once

#include <QList>
#include <QString>

#include <optional>

// An editor or terminal that can open a local checkout: `id` names it for the
// settings, `cli` is the program started with the folder (and the changed
// files). A plain value.
struct LocalApp {
    QString id;
    QString name;
    bool terminal = false;
    std::optional<QString> cli;

    // The known editors and terminals whose program is on the PATH, in a
    // fixed order.
    static QList<LocalApp> installed();
    // Of `apps`, the one whose id is `saved`, else the first; none when empty.
    static std::optional<LocalApp> preferred(const QList<LocalApp>& apps, const std::optional<QString>& saved);

    friend bool operator==(const LocalApp&, const LocalApp&) = default;
};

// The folder of a pull request's local checkout: "checkouts/<owner>/<name>/
// pr-<number>" in the application's data folder; none for a name that is not
// owner/name.
std::optional<QString> pullCheckoutPath(const QString& fullName, qint64 number);
