/*
 * Turns a KRunner query into search terms and the found items into RunnerMatch values, and passes
 * a chosen match back to DesktopSearch. The stream operators define how these values look on the
 * bus, and the constructor registers them before any call can be answered.
 */
#include "desktop/krunner_runner.h"

#include "desktop/desktop_search.h"

#include <QDBusMetaType>

namespace {

// KRunner's "possible match": found by words, not the whole query.
constexpr int possibleMatch = 30;

}

// The order of the fields is the wire format: three strings, an int, a double and a map, or
// (sssida{sv}) as a D-Bus signature. The reading operator must follow the same order.
QDBusArgument& operator<<(QDBusArgument& argument, const RunnerMatch& match)
{
    argument.beginStructure();
    argument << match.id << match.text << match.iconName << match.type << match.relevance << match.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, RunnerMatch& match)
{
    argument.beginStructure();
    argument >> match.id >> match.text >> match.iconName >> match.type >> match.relevance >> match.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const RunnerAction& action)
{
    argument.beginStructure();
    argument << action.id << action.text << action.iconName;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, RunnerAction& action)
{
    argument.beginStructure();
    argument >> action.id >> action.text >> action.iconName;
    argument.endStructure();
    return argument;
}

void KRunnerRunner::registerTypes()
{
    // Registering a type needs its two stream operators, and the lists need a registration of
    // their own besides that of their element.
    qDBusRegisterMetaType<RunnerMatch>();
    qDBusRegisterMetaType<QList<RunnerMatch>>();
    qDBusRegisterMetaType<RunnerAction>();
    qDBusRegisterMetaType<QList<RunnerAction>>();
}

KRunnerRunner::KRunnerRunner(DesktopSearch& search, QObject* parent)
    : QObject(parent)
    , m_search(search)
{
    registerTypes();
}

QList<RunnerAction> KRunnerRunner::Actions() { return {}; }

QList<RunnerMatch> KRunnerRunner::Match(const QString& query)
{
    // Only spaces separate words, and runs of them give no empty terms. A blank query thus has no
    // terms and finds nothing.
    const QStringList found = m_search.find(query.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    QList<RunnerMatch> matches;
    // Dividing by one more than the count keeps the last relevance above zero: three matches get
    // 1.0, 0.75 and 0.5.
    for (qsizetype i = 0; i < found.size(); ++i) {
        const std::optional<SearchItem> item = m_search.item(found[i]);
        QVariantMap properties{{QStringLiteral("subtext"), item->description}};
        if (item->url)
            properties.insert(QStringLiteral("urls"), QStringList{item->url->toString()});
        // Falling relevance keeps the items' order: waiting first.
        matches.append({.id = item->identifier,
            .text = item->title,
            .type = possibleMatch,
            .relevance = 1.0 - static_cast<double>(i) / static_cast<double>(found.size() + 1),
            .properties = properties});
    }
    return matches;
}

void KRunnerRunner::Run(const QString& matchId, const QString&) { m_search.open(matchId); }
