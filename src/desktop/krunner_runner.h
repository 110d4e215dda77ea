#pragma once

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariantMap>

class DesktopSearch;

// One answer to KRunner's Match: the item's identifier, its title, an icon
// name (none: the runner's own), the kind of match, its relevance and extra properties ("subtext",
// "urls").
struct RunnerMatch {
    QString id;
    QString text;
    QString iconName;
    int type = 0;
    double relevance = 0;
    QVariantMap properties;
};

// One extra action KRunner may offer on a match; the runner offers none.
struct RunnerAction {
    QString id;
    QString text;
    QString iconName;
};

QDBusArgument& operator<<(QDBusArgument& argument, const RunnerMatch& match);
const QDBusArgument& operator>>(const QDBusArgument& argument, RunnerMatch& match);
QDBusArgument& operator<<(QDBusArgument& argument, const RunnerAction& action);
const QDBusArgument& operator>>(const QDBusArgument& argument, RunnerAction& action);

Q_DECLARE_METATYPE(RunnerMatch)
Q_DECLARE_METATYPE(RunnerAction)

// The KRunner runner interface over the desktop search items: Match answers
// what the user typed, Run opens a match. Registered on the bus by
// DesktopSearchService with its slots exported; GUI thread.
class KRunnerRunner final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.krunner1")
public:
    // Registers the D-Bus types of the interface (also for callers in tests).
    static void registerTypes();

    explicit KRunnerRunner(DesktopSearch& search, QObject* parent = nullptr);

public Q_SLOTS:
    QList<RunnerAction> Actions();
    // The items every word of `query` matches, in the items' order, the
    // first most relevant.
    QList<RunnerMatch> Match(const QString& query);
    void Run(const QString& matchId, const QString& actionId);

private:
    DesktopSearch& m_search;
};
