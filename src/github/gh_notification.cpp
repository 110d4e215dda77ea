/*
 * Takes a notification's issue or pull-request number from the end of its subject address.
 */
#include "github/gh_notification.h"

#include "github/whole_number.h"

std::optional<QString> GHNotification::subjectUrlEnd() const
{
    if (!subject.url)
        return std::nullopt;
    // Without the empty parts, "a/7/" ends in "7" rather than in an empty text.
    const QStringList pieces = subject.url->split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    return pieces.last();
}

std::optional<qint64> GHNotification::number() const
{
    // Addresses of other subjects, such as releases, can end in digits too.
    if (subject.type != QLatin1String("PullRequest") && subject.type != QLatin1String("Issue"))
        return std::nullopt;
    const std::optional<QString> end = subjectUrlEnd();
    return end ? wholeNumber(*end) : std::nullopt;
}
