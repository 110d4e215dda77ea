#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class FolderTreeEvents;
class ModelClock;

// Watches a clone's folder and says when something in it changed: the first
// change of interest opens a batch of half a second on the model clock, and
// the batch ends in one changed(). Changes in git's object store, logs and
// large-file store, in dependency folders and in build output are of no
// interest; those folders are never watched at all.
//
// Where the per-user watch limit leaves folders unwatched, `limited` is set
// and the log says so once per watcher: the owner then refreshes when the
// window is activated instead.
//
// GUI thread only.
class FolderWatcher : public QObject {
    Q_OBJECT
public:
    // `watchLimit` (tests only): watch at most that many folders, as if the
    // system's limit were reached; -1 leaves it to the system.
    explicit FolderWatcher(ModelClock& clock, QObject* parent = nullptr, int watchLimit = -1);
    ~FolderWatcher() override;

    // Watches `folder` and everything beneath it; a running watch stops first.
    void start(const QString& folder);
    // Ends the watch; a batch under way never reports.
    void stop();

    bool limited() const;
    // The folders watched now.
    int watchCount() const;

    // Whether a changed path is of no interest: a plain, case-sensitive
    // test for any of the ignored parts anywhere in it. Folders are named
    // with an ending slash, so "/x/node_modules/" is ignored while
    // "/x/node_modules_old/" is not.
    static bool ignores(const QString& path);

Q_SIGNALS:
    void changed();
    void limitedChanged();

private:
    void noteChanges(const QStringList& folders);
    void noteLimit();
    void setLimited(bool limited);

    ModelClock& m_clock;
    FolderTreeEvents* m_events;
    QString m_folder;
    // Counts starts and stops, so that a batch opened before one ends silently.
    quint64 m_run = 0;
    bool m_batchOpen = false;
    bool m_limited = false;
    bool m_limitLogged = false;
};
