/*
 * Translates the shell's calls into calls on DesktopSearch and holds no results of its own.
 * Identifiers are the only link between calls: a result set hands them out, and the metas and the
 * activation look them up again in the items held at that moment.
 */
#include "desktop/gnome_search_provider.h"

#include "desktop/desktop_search.h"

#include <QDBusMetaType>

GnomeSearchProvider::GnomeSearchProvider(DesktopSearch& search, QObject* parent)
    : QObject(parent)
    , m_search(search)
{
    qDBusRegisterMetaType<QList<QVariantMap>>();
}

QStringList GnomeSearchProvider::GetInitialResultSet(const QStringList& terms) { return m_search.find(terms); }

QStringList GnomeSearchProvider::GetSubsearchResultSet(const QStringList& previousResults, const QStringList& terms)
{
    QStringList narrowed;
    // Searches afresh and keeps what was in the earlier answer, so the order is that of the items,
    // not of `previousResults`.
    for (const QString& identifier : m_search.find(terms)) {
        if (previousResults.contains(identifier))
            narrowed.append(identifier);
    }
    return narrowed;
}

QList<QVariantMap> GnomeSearchProvider::GetResultMetas(const QStringList& identifiers)
{
    QList<QVariantMap> metas;
    for (const QString& identifier : identifiers) {
        // The items may have been rebuilt since the search, so an identifier no longer held is
        // left out and the answer can be shorter than the request.
        if (const std::optional<SearchItem> item = m_search.item(identifier)) {
            metas.append({{QStringLiteral("id"), item->identifier}, {QStringLiteral("name"), item->title},
                {QStringLiteral("description"), item->description}});
        }
    }
    return metas;
}

void GnomeSearchProvider::ActivateResult(const QString& identifier, const QStringList&, uint)
{
    m_search.open(identifier);
}

void GnomeSearchProvider::LaunchSearch(const QStringList&, uint) { m_search.askForSearch(); }
