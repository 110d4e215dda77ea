/*
 * Tracks the ticks of a triage card against the set it started with. The picker narrows the
 * options through the filter and toggles ids, while the owner merges in loaded options and finally
 * reads the differences. Those results are built by walking the options, so their order follows
 * the list and not the sets.
 */
#include "compose/triage_choice.h"

#include "core/property.h"
#include "core/text_cutting.h"

namespace {

// A ticked id that has no option is left out of the result, so added() and removed() can be empty
// although changed() is true.
template <class Keep>
QStringList idsWhere(const QList<TriageChoice::Option>& options, Keep keep)
{
    QStringList ids;
    for (const TriageChoice::Option& option : options) {
        if (keep(option.id))
            ids.append(option.id);
    }
    return ids;
}

}

// `picked` is copied into m_picked before it is moved into m_initial; this depends on m_picked
// being declared first.
TriageChoice::TriageChoice(
    QList<Option> options, QSet<QString> picked, bool single, QString placeholder, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_picked(picked)
    , m_initial(std::move(picked))
    , m_single(single)
    , m_placeholder(std::move(placeholder))
{
}

void TriageChoice::setOptions(const QList<Option>& value)
{
    assignProperty(this, m_options, value, &TriageChoice::optionsChanged);
}

void TriageChoice::setPicked(const QSet<QString>& value)
{
    assignProperty(this, m_picked, value, &TriageChoice::pickedChanged);
}

void TriageChoice::setFilter(const QString& value)
{
    assignProperty(this, m_filter, value, &TriageChoice::filterChanged);
}

void TriageChoice::setLoading(bool value) { assignProperty(this, m_loading, value, &TriageChoice::loadingChanged); }

QList<TriageChoice::Option> TriageChoice::visible() const
{
    const QString needle = trimBlanks(m_filter).toLower();
    if (needle.isEmpty())
        return m_options;
    QList<Option> shown;
    for (const Option& option : m_options) {
        if (option.name.toLower().contains(needle))
            shown.append(option);
    }
    return shown;
}

void TriageChoice::toggle(const QString& id)
{
    QSet<QString> next = m_picked;
    if (m_single) {
        // With "a" ticked, toggling "b" leaves only "b"; toggling "b" again leaves nothing.
        next = m_picked.contains(id) ? QSet<QString>{} : QSet<QString>{id};
    } else if (!next.remove(id)) {
        next.insert(id);
    }
    setPicked(next);
}

void TriageChoice::addLoaded(const QList<Option>& loaded, const QString& partial)
{
    // Set before the signals below, as it has none of its own: listeners to those read the new
    // text.
    m_partial = partial;
    QSet<QString> known;
    for (const Option& option : std::as_const(m_options))
        known.insert(option.id);
    QList<Option> next = m_options;
    for (const Option& option : loaded) {
        if (!known.contains(option.id)) {
            // Also drops an id that repeats within `loaded`; the first one wins.
            known.insert(option.id);
            next.append(option);
        }
    }
    setOptions(next);
    setLoading(false);
}

QStringList TriageChoice::pickedInOrder() const
{
    return idsWhere(m_options, [this](const QString& id) { return m_picked.contains(id); });
}

QStringList TriageChoice::added() const
{
    return idsWhere(m_options, [this](const QString& id) { return m_picked.contains(id) && !m_initial.contains(id); });
}

QStringList TriageChoice::removed() const
{
    return idsWhere(m_options, [this](const QString& id) { return m_initial.contains(id) && !m_picked.contains(id); });
}
