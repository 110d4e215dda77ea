#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class DesktopSearch;

// The GNOME Shell's search provider interface over the desktop search
// items: the shell asks with what the user typed, gets identifiers, then
// their names and descriptions, and activates one. Registered on the bus by
// DesktopSearchService with its slots exported; GUI thread.
class GnomeSearchProvider final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Shell.SearchProvider2")
public:
    explicit GnomeSearchProvider(DesktopSearch& search, QObject* parent = nullptr);

public Q_SLOTS:
    QStringList GetInitialResultSet(const QStringList& terms);
    // The shell narrows an earlier answer as the user types on.
    QStringList GetSubsearchResultSet(const QStringList& previousResults, const QStringList& terms);
    // "id", "name" and "description" of each identifier still held.
    QList<QVariantMap> GetResultMetas(const QStringList& identifiers);
    void ActivateResult(const QString& identifier, const QStringList& terms, uint timestamp);
    // "Search in the application": its own search, brought forward.
    void LaunchSearch(const QStringList& terms, uint timestamp);

private:
    DesktopSearch& m_search;
};
