/*
 * Holds the state of a batch of pull requests and announces its changes. The state lives in
 * m_setup, and the setters replace a part of it, then emit that part's own signal followed by the
 * general changed(). Edits to a single item go through changeItem, which ends in setItems, so they
 * are announced the same way. The phase functions at the end convert between phases and their
 * texts.
 */
#include "batches/batch.h"

#include <array>
#include <utility>

// Gives "octo/app#12" for number 12 in octo/app; item() and changeItem look items up by this text.
QString Batch::Item::id() const { return repo + QLatin1Char('#') + QString::number(number); }

QString Batch::Item::pullPath() const
{
    return QStringLiteral("repos/") + repo + QStringLiteral("/pulls/") + QString::number(number);
}

QString Batch::Item::repoName() const
{
    const QStringList pieces = repo.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? repo : pieces.last();
}

Batch::Batch(Setup setup, QObject* parent)
    : QObject(parent)
    , m_setup(std::move(setup))
{
}

void Batch::setAtOnce(int value)
{
    m_setup.atOnce = value;
    Q_EMIT atOnceChanged();
    Q_EMIT changed();
}

// Emits even when the new list equals the old one, as the other setters do for their values.
void Batch::setItems(const QList<Item>& value)
{
    m_setup.items = value;
    Q_EMIT itemsChanged();
    Q_EMIT changed();
}

void Batch::setStopped(bool value)
{
    m_setup.stopped = value;
    Q_EMIT stoppedChanged();
    Q_EMIT changed();
}

std::optional<Batch::Item> Batch::item(const QString& id) const
{
    for (const Item& item : m_setup.items) {
        if (item.id() == id)
            return item;
    }
    return std::nullopt;
}

// Edits a copy and hands it to setItems, so listeners hear of the change after it is stored. The
// first item with the id is changed; an unknown id changes nothing and emits nothing.
template <class Change>
void Batch::changeItem(const QString& id, Change change)
{
    QList<Item> items = m_setup.items;
    for (Item& item : items) {
        if (item.id() == id) {
            change(item);
            setItems(items);
            return;
        }
    }
}

void Batch::setPhase(const QString& id, Phase phase, const std::optional<QString>& note, const QDateTime& now)
{
    changeItem(id, [&](Item& item) {
        item.phase = phase;
        item.note = note;
        item.phaseAt = now;
    });
}

// Puts the phase back to none and restarts its time, but leaves the item's note as it was.
void Batch::attachMission(const QString& id, const QUuid& mission, bool touchesWorkflows, const QDateTime& now)
{
    changeItem(id, [&](Item& item) {
        item.mission = mission;
        item.touchesWorkflows = touchesWorkflows;
        item.phase = Phase::none;
        item.phaseAt = now;
    });
}

void Batch::setPicked(const QString& id, std::optional<bool> picked)
{
    changeItem(id, [&](Item& item) { item.picked = picked; });
}

// The first non-empty line of the ask; an ask that is empty or holds only line breaks is returned
// unchanged.
QString Batch::title() const
{
    const QStringList lines = m_setup.ask.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? m_setup.ask : lines.first();
}

namespace {

// Read in both directions, by rawValue and batchPhaseFromRaw, so the texts must stay distinct. A
// new phase needs a row here and a larger array size; without the row, rawValue returns an empty
// string for it.
constexpr std::array<std::pair<Batch::Phase, const char*>, 10> phaseTexts{{
    {Batch::Phase::none, "none"},
    {Batch::Phase::starting, "starting"},
    {Batch::Phase::left, "left"},
    {Batch::Phase::closed, "closed"},
    {Batch::Phase::pushing, "pushing"},
    {Batch::Phase::checks, "checks"},
    {Batch::Phase::merging, "merging"},
    {Batch::Phase::merged, "merged"},
    {Batch::Phase::pushed, "pushed"},
    {Batch::Phase::mergeFailed, "mergeFailed"},
}};

}

QString rawValue(Batch::Phase phase)
{
    for (const auto& [value, text] : phaseTexts) {
        if (value == phase)
            return QLatin1String(text);
    }
    return {};
}

// The comparison is exact, letter case included: "mergeFailed" is found, "mergefailed" gives
// nullopt.
std::optional<Batch::Phase> batchPhaseFromRaw(const QString& raw)
{
    for (const auto& [value, text] : phaseTexts) {
        if (raw == QLatin1String(text))
            return value;
    }
    return std::nullopt;
}
