/*
 * Holds one optional repository and signals only when a write changes it.
 */
#include "admin/new_release.h"

NewRelease::NewRelease(QObject* parent)
    : QObject(parent)
{
}

void NewRelease::setRepo(const std::optional<GHRepo>& value)
{
    if (m_repo == value)
        return;
    m_repo = value;
    Q_EMIT repoChanged();
}
