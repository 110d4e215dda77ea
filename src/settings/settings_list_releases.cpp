/*
 * Chooses which release notes the settings list shows and which of them are open. The lines are
 * either the shipped releases up to the running version or one entry combined from the loaded beta
 * notes, and showsLatestBeta decides between them on each read. loadBetaNotes fetches those notes
 * in the background and hands them to setBetaNotes, which announces the change. Open releases are
 * remembered by version, so they stay open while the lines switch.
 */
#include "settings/settings_list.h"

#include "platform/defaults.h"
#include "maker/app_version.h"
#include "maker/beta_notes.h"
#include "maker/beta_updates.h"
#include "maker/app_release.h"
#include "maker/updates.h"
#include "settings/settings_store.h"

#include <QPointer>

namespace {

constexpr qsizetype releasesShown = 5;

}

QString SettingsList::runningVersion() const
{
    const Updates* updates = m_store.services().updates;
    return updates ? updates->running() : appVersion();
}

bool SettingsList::betasAllowed() const
{
    const SettingsServices& s = m_store.services();
    return allowsBetaUpdates(s.defaults, s.managed, runningVersion());
}

void SettingsList::setShowBeta(bool on)
{
    if (on == m_showBeta)
        return;
    m_showBeta = on;
    Q_EMIT changed();
}

void SettingsList::setBetaNotes(const QList<Release>& notes)
{
    m_betaNotes = notes;
    Q_EMIT changed();
}

QList<Release> SettingsList::shippedReleases() const
{
    const SettingsServices& s = m_store.services();
    // A table lent through the services replaces the built-in one; either way releases past the
    // running version are left out.
    return Release::upTo(runningVersion(), s.releaseTable ? s.releaseTable() : Release::all());
}

bool SettingsList::showsLatestBeta() const
{
    // All three must hold at the time of asking. If betas stop being allowed, the list falls back
    // to the shipped releases although m_showBeta stays set.
    return m_showBeta && betasAllowed() && Release::combined(m_betaNotes).has_value();
}

QList<Release> SettingsList::releaseLines() const
{
    if (showsLatestBeta())
        return {*Release::combined(m_betaNotes)};
    return shippedReleases();
}

QList<Release> SettingsList::shownReleases() const { return releaseLines().mid(0, releasesShown); }

bool SettingsList::isRunning(const Release& release) const
{
    // A development build counts as its release: running "1.4.0-dev" marks "1.4.0".
    return release.version == runningVersion().remove(QStringLiteral("-dev"));
}

void SettingsList::toggleRelease(const Release& release)
{
    // remove returns false when the version wasn't in the set, so one call both closes an open
    // release and tells that a closed one has to be opened.
    if (!m_openReleases.remove(release.version))
        m_openReleases.insert(release.version);
    Q_EMIT changed();
}

void SettingsList::pickReleaseSource(int line, bool beta)
{
    setCursor(line);
    setShowBeta(beta);
}

void SettingsList::tapRelease(int line, const Release& release)
{
    setCursor(line);
    // The combined beta entry doesn't open or close; a tap on it only moves the cursor.
    if (!showsLatestBeta())
        toggleRelease(release);
}

QCoro::Task<> SettingsList::loadBetaNotes()
{
    const Updates* updates = m_store.services().updates;
    if (!updates || !betasAllowed())
        co_return;
    // The list may be destroyed while the notes load, so after the wait it is reached only through
    // this pointer.
    QPointer<SettingsList> self(this);
    const QList<Release> notes = co_await BetaNotes::load(updates->feed());
    if (self)
        self->setBetaNotes(notes);
}
