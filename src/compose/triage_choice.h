#pragma once

#include <QHashFunctions>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The options of one triage card (labels, assignees or the milestone) and
// which of them are ticked, shared by the card's owner and its picker. The
// owner creates it with the item's current values ticked and fills the
// options as they load; the picker writes the filter and the ticks; on
// confirm the owner reads what changed.
//
// Setters store a value equal to the current one silently; every change
// emits the property's own signal. GUI thread only.
class TriageChoice final : public QObject {
    Q_OBJECT
public:
    // One row of the picker, identified by `id` (the label's name, the login,
    // or the milestone number in decimal digits).
    struct Option {
        QString id;
        QString name; // the text shown and searched
        std::optional<QString> color; // six hexadecimal digits without "#"
        std::optional<QString> avatar; // a person's avatar address
        std::optional<QString> note; // shown at the row's right end

        friend bool operator==(const Option&, const Option&) = default;
        friend size_t qHash(const Option& o, size_t seed = 0)
        {
            return qHashMulti(seed, o.id, o.name, o.color.has_value(), o.color.value_or(QString()),
                o.avatar.has_value(), o.avatar.value_or(QString()), o.note.has_value(), o.note.value_or(QString()));
        }
    };

    // `picked` is also the fixed initial set; the filter starts empty and
    // loading on. `single` allows one ticked option at most.
    TriageChoice(
        QList<Option> options, QSet<QString> picked, bool single, QString placeholder, QObject* parent = nullptr);

    // In the owner's order; the picker never sorts.
    const QList<Option>& options() const { return m_options; }
    void setOptions(const QList<Option>& value);
    const QSet<QString>& picked() const { return m_picked; }
    void setPicked(const QSet<QString>& value);
    // The ticks the choice was made with; never change.
    const QSet<QString>& initial() const { return m_initial; }
    bool single() const { return m_single; }
    // The search field's prompt, shown as it is.
    const QString& placeholder() const { return m_placeholder; }
    const QString& filter() const { return m_filter; }
    void setFilter(const QString& value);
    // On while the owner still fetches the options.
    bool loading() const { return m_loading; }
    void setLoading(bool value);

    // The options whose name holds the filter, trimmed of spaces and tabs,
    // ignoring case; every option while it trims to nothing.
    QList<Option> visible() const;
    // Ticks or unticks one option. A single choice holds only the option just
    // ticked, and ticking the ticked one clears it.
    void toggle(const QString& id);
    // The ticks differ from the initial ones as a set.
    bool changed() const { return m_picked != m_initial; }

    // Appends, in one change and in their order, the loaded options whose id
    // is not among the options yet (those the card started with keep their
    // place and form), keeps `partial`, then ends loading.
    void addLoaded(const QList<Option>& loaded, const QString& partial = QString());
    // How much of GitHub's list the options hold when it is not all of it
    // ("200 of 230 labels"); empty otherwise.
    const QString& partial() const { return m_partial; }
    // Ticked ids, in option order.
    QStringList pickedInOrder() const;
    // Ticked and not initially, and initially and no longer ticked; both in
    // option order.
    QStringList added() const;
    QStringList removed() const;

Q_SIGNALS:
    void optionsChanged();
    void pickedChanged();
    void filterChanged();
    void loadingChanged();

private:
    QList<Option> m_options;
    QSet<QString> m_picked;
    const QSet<QString> m_initial;
    const bool m_single;
    const QString m_placeholder;
    QString m_filter;
    QString m_partial;
    bool m_loading = true;
};
