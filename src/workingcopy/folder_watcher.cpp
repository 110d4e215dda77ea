/*
 * Turns bursts of folder events into single change signals. FolderTreeEvents reports changed
 * folders and a reached limit; noteChanges drops reports made up wholly of ignored paths and
 * otherwise arms one delayed call on the model clock. That call is not cancelled by a stop: it
 * compares the run number it captured with the current one and does nothing when they differ.
 */
#include "workingcopy/folder_watcher.h"

#include "core/property.h"
#include "model/model_clock.h"
#include "platform/folder_tree_events.h"

#include <QLoggingCategory>

#include <algorithm>
#include <array>

namespace {

Q_LOGGING_CATEGORY(lcFolderWatch, "quillmore.workingcopy")

// Events of the same half second come as one batch.
constexpr qint64 batchMs = 500;

// Busy places of no interest, tested in this order. The three inside ".git"
// end without a slash; the others are whole folder names.
const std::array<QLatin1String, 6> ignoredParts{
    QLatin1String("/.git/objects"),
    QLatin1String("/.git/logs"),
    QLatin1String("/.git/lfs"),
    QLatin1String("/node_modules/"),
    QLatin1String("/.build/"),
    QLatin1String("/DerivedData/"),
};

}

FolderWatcher::FolderWatcher(ModelClock& clock, QObject* parent, int watchLimit)
    : QObject(parent)
    , m_clock(clock)
    , m_events(new FolderTreeEvents(this, watchLimit))
{
    connect(m_events, &FolderTreeEvents::changed, this, &FolderWatcher::noteChanges);
    connect(m_events, &FolderTreeEvents::limitReached, this, &FolderWatcher::noteLimit);
}

FolderWatcher::~FolderWatcher() = default;

bool FolderWatcher::ignores(const QString& path)
{
    return std::any_of(ignoredParts.begin(), ignoredParts.end(),
        [&path](QLatin1String part) { return path.contains(part, Qt::CaseSensitive); });
}

void FolderWatcher::start(const QString& folder)
{
    stop();
    m_folder = folder;
    m_events->start(folder, &FolderWatcher::ignores);
}

void FolderWatcher::stop()
{
    // Makes a pending batch call stale. A batch opened in run 3 finds 4 here after a restart, so
    // it neither signals nor closes a batch of the new watch.
    ++m_run;
    m_batchOpen = false;
    m_events->stop();
    setLimited(false);
}

bool FolderWatcher::limited() const { return m_limited; }

int FolderWatcher::watchCount() const { return m_events->watchCount(); }

void FolderWatcher::noteChanges(const QStringList& folders)
{
    // One folder of interest is enough to open a batch; an empty list opens none, as all_of holds
    // for it. Events during an open batch don't extend it, so a steady stream still gets reported.
    if (m_batchOpen || std::all_of(folders.begin(), folders.end(), &FolderWatcher::ignores))
        return;
    m_batchOpen = true;
    m_clock.callAfter(batchMs, this, [this, run = m_run] {
        if (run != m_run)
            return;
        // Cleared before the signal, so a change noted while slots run can open the next batch.
        m_batchOpen = false;
        Q_EMIT changed();
    });
}

void FolderWatcher::noteLimit()
{
    // Unlike m_limited, this flag outlives stop, so a restart that hits the limit again sets
    // limited without a second warning.
    if (!m_limitLogged) {
        m_limitLogged = true;
        qCWarning(lcFolderWatch).noquote()
            << QStringLiteral("Not every folder of %1 can be watched: the per-user inotify watch limit "
                              "(fs.inotify.max_user_watches) is reached. Changes show when the window is activated.")
                   .arg(m_folder);
    }
    setLimited(true);
}

void FolderWatcher::setLimited(bool limited)
{
    assignProperty(this, m_limited, limited, &FolderWatcher::limitedChanged);
}
