#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QSocketNotifier;

// Changes anywhere in a folder tree, from the kernel's inotify: one watch per
// folder, since a watch sees only its own folder's entries. Folders that
// appear later (made, or moved in) are watched as they come; a folder moved
// away or deleted loses its watches. Symbolic links are never followed.
//
// Folders are named with a slash at the end ("/clone/src/"), as the events
// name them, so a skip rule can match a folder and everything beneath it.
//
// The per-user watch limit is the one scarce resource: when a folder can't
// be watched for it (or no inotify instance is left), the tree is watched
// only in part and limitReached() comes once per start. Folders are watched
// breadth first, so the part watched is the shallow one.
//
// GUI thread only; events arrive on the thread's event loop.
class FolderTreeEvents : public QObject {
    Q_OBJECT
public:
    // Whether a folder (named with its ending slash) and all under it stay unwatched.
    using Skip = std::function<bool(const QString& folder)>;

    // `watchLimit`, when 0 or more, is a limit of this object's own that acts
    // as the system's would: tests use it to reach the limit without
    // changing the machine's.
    explicit FolderTreeEvents(QObject* parent = nullptr, int watchLimit = -1);
    ~FolderTreeEvents() override;

    // Watches `root` and every folder beneath it that `skip` lets through;
    // a running watch stops first.
    void start(const QString& root, Skip skip);
    // Removes every watch; no event comes after it.
    void stop();

    int watchCount() const;
    // Whether some folder went unwatched at the watch limit since the start.
    bool limited() const;

Q_SIGNALS:
    // One read of the kernel's queue: the folders in which something changed,
    // in order, without repeats in a row. The root without its ending slash
    // stands for the root itself being deleted or moved away; after a lost
    // queue (overflow) the root folder stands for everything.
    void changed(const QStringList& folders);
    void limitReached();

private:
    enum class Outcome { watched, unwatchable, limit };

    void readEvents();
    // Watches `folder` and the folders under it, until the limit stops it.
    void watchTree(const QString& folder);
    Outcome watchOne(const QString& folder);
    void unwatchTree(const QString& folder);
    void noteLimit();

    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    int m_watchLimit;
    QString m_root;
    Skip m_skip;
    QHash<int, QString> m_folderOf;
    QHash<QString, int> m_watchOf;
    bool m_limited = false;
};
