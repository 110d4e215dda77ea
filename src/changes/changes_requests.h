#pragma once

#include "changes/changes_command.h"

#include <QObject>
#include <QString>

#include <optional>

// What reaches the Changes screen from outside it: the last key command (taken
// once by the open split view), a counter raised when a clone was recorded
// elsewhere (the screen then looks for its clone again), and a request to
// review one repository's local changes. GUI thread.
class ChangesRequests final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<ChangesCommand>& command() const { return m_command; }
    // Publishes a command; every press is a change (each has a fresh id).
    void setCommand(const std::optional<ChangesCommand>& command);
    // The pending command, cleared; none when there is none.
    std::optional<ChangesCommand> takeCommand();

    int reload() const { return m_reload; }
    void bumpReload();

    // The full name of the repository whose local changes are to be reviewed.
    const std::optional<QString>& startReview() const { return m_startReview; }
    void setStartReview(const std::optional<QString>& fullName);

Q_SIGNALS:
    void commandChanged();
    void reloadChanged();
    void startReviewChanged();

private:
    std::optional<ChangesCommand> m_command;
    int m_reload = 0;
    std::optional<QString> m_startReview;
};
