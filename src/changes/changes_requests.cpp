/*
 * Holds what outside code asks of the screen and signals changes to it.
 */
#include "changes/changes_requests.h"

#include "core/property.h"

void ChangesRequests::setCommand(const std::optional<ChangesCommand>& command)
{
    assignProperty(this, m_command, command, &ChangesRequests::commandChanged);
}

std::optional<ChangesCommand> ChangesRequests::takeCommand()
{
    // Copied before the clearing, whose signal may call back here and must find nothing left.
    std::optional<ChangesCommand> taken = m_command;
    setCommand(std::nullopt);
    return taken;
}

void ChangesRequests::bumpReload()
{
    ++m_reload;
    Q_EMIT reloadChanged();
}

void ChangesRequests::setStartReview(const std::optional<QString>& fullName)
{
    assignProperty(this, m_startReview, fullName, &ChangesRequests::startReviewChanged);
}
