/*
 * Turns the updater's condition into short texts for display. stateOf takes a plain snapshot of
 * Updates, and status and checkReport read only that snapshot; the current time is passed in too,
 * so the same input gives the same text.
 */
#include "settings/updates_footer_texts.h"

#include "maker/updates.h"

// The "-dev" ending comes off first so that it cannot end up in the beta number, and returns as a
// suffix last: "0.6.0-beta.3-dev" splits into "0.6.0" and "3" and gives "v0.6.0 beta 3 · dev".
QString UpdatesFooterTexts::versionLabel(const QString& version, bool shortForm)
{
    QString rest = version;
    const bool dev = rest.endsWith(QStringLiteral("-dev"));
    if (dev)
        rest.chop(4);
    const QStringList parts = rest.split(QStringLiteral("-beta."));
    QString label = parts.size() == 2 ? QStringLiteral("v") + parts[0] + QLatin1Char(' ')
            + (shortForm ? QStringLiteral("β") : QStringLiteral("beta ")) + parts[1]
                                      : QStringLiteral("v") + rest;
    if (dev)
        label += QStringLiteral(" · dev");
    return label;
}

// The first case that holds wins, so the order is the priority. A known update outranks a running
// check or a failed one and stays on show through both.
UpdatesFooterTexts::Status UpdatesFooterTexts::status(const UpdaterState& state, bool longForm, const QDateTime& now)
{
    if (!state.enabled)
        return {longForm ? QStringLiteral("this build doesn't look for updates") : QStringLiteral("no update checks")};
    if (state.managedOff)
        return {longForm ? QStringLiteral("updates come from your organization")
                         : QStringLiteral("updates by your organization")};
    if (state.available)
        return {*state.available + QStringLiteral(" is available"), Status::Dot::bright, true};
    if (state.checking)
        return {QStringLiteral("looking for a new version…")};
    // The reason appears only in the long form and only when a check time is known; otherwise the
    // text stays at the bare "couldn't check".
    if (state.lastFailure) {
        if (longForm && state.lastChecked)
            return {QStringLiteral("couldn't check ") + lastCheckAge(state.lastChecked->secsTo(now))
                + QStringLiteral(": ") + *state.lastFailure};
        return {QStringLiteral("couldn't check")};
    }
    if (longForm && state.lastChecked)
        return {
            QStringLiteral("up to date · checked ") + lastCheckAge(state.lastChecked->secsTo(now)), Status::Dot::dim};
    return {QStringLiteral("up to date"), Status::Dot::dim};
}

// Designated initialisers must follow the order in which UpdaterState declares its fields.
UpdatesFooterTexts::UpdaterState UpdatesFooterTexts::stateOf(const Updates& updates)
{
    return {.enabled = updates.enabled(),
        .managedOff = updates.managedOff(),
        .available = updates.available(),
        .checking = updates.checking(),
        .lastChecked = updates.lastChecked(),
        .lastFailure = updates.lastFailure()};
}

// Meant for a finished check: `checking` is not looked at, and an available version is reported
// even if a failure is also recorded.
QString UpdatesFooterTexts::checkReport(const UpdaterState& state, const QString& running)
{
    if (state.available)
        return QStringLiteral("Quillmore ") + *state.available
            + QStringLiteral(" is available: download it from the foot of the window");
    if (state.lastFailure)
        return QStringLiteral("Couldn't check for updates: ") + *state.lastFailure;
    return QStringLiteral("Quillmore ") + running + QStringLiteral(" is up to date");
}

// Division drops the remainder, so 3599 seconds read "59m ago" and 3600 "1h ago". A negative age,
// from a clock set back, reads "just now".
QString UpdatesFooterTexts::lastCheckAge(qint64 seconds)
{
    if (seconds < 60)
        return QStringLiteral("just now");
    if (seconds < 3600)
        return QString::number(seconds / 60) + QStringLiteral("m ago");
    if (seconds < 86400)
        return QString::number(seconds / 3600) + QStringLiteral("h ago");
    return QString::number(seconds / 86400) + QStringLiteral("d ago");
}
