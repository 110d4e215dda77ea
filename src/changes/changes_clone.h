#pragma once

#include "github/gh_repo.h"
#include "model/drop_state.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class FolderChooser;
class ModelClock;
class Overlays;
class ChangesScreenState;
class ParkedCopies;
class Session;
class WorkingCopy;

// The Changes screen's hold on the user's own clone of one repository: the
// search for it (passing over the clone the application keeps for missions),
// the one WorkingCopy opened on it, and the ways to get one when none is
// found: a folder the person picks, or `gh repo clone` into a clone folder of
// their choice. The clone used is remembered under "checkout." + the full
// name as GitHub spells it; the clone folder under "changes.cloneRoot".
//
// GUI thread; the services outlive it.
class ChangesClone final : public QObject {
    Q_OBJECT
public:
    struct Services {
        Overlays& overlays; // toasts
        const Session& session; // the GitHub client, for the branch's pull request
        ModelClock& clock;
        FolderChooser& chooser;
        // Where an open clone holding work goes when the screen lets it go.
        ParkedCopies& parked;
    };

    ChangesClone(const Services& services, GHRepo repo, QObject* parent = nullptr);
    ~ChangesClone() override;

    const GHRepo& repo() const { return m_repo; }
    // The opened clone; none until one is opened. Replaced by every search
    // and every opening: the old one is parked when it holds work
    // (ParkedCopies), else deleted later. Opening a parked clone takes it
    // back with its screen state.
    WorkingCopy* copy() const { return m_copy; }
    // What the screen shows of the opened clone; made and dropped with it.
    ChangesScreenState* screen() const { return m_screen; }
    bool looking() const { return m_looking; }
    bool cloning() const { return m_cloning; }
    bool copied() const { return m_copied; }
    const std::optional<QString>& pickedRoot() const { return m_pickedRoot; }

    // Forgets the open clone and searches again; a search started later
    // overtakes this one, whose result is then dropped.
    void findCopy();
    // Opens a WorkingCopy on the folder, watches it, and reads it, its
    // branch's pull request and (at most every five minutes) the origin.
    void openCopy(const QString& path);
    // Opens the clone holding the folder when its origin is this repository,
    // remembering the clone's top folder; otherwise says it is no clone.
    void adoptFolder(const QString& path);
    // Asks for a clone the person has, then adopts it.
    void useExistingClone();
    // Clones into target() with gh, unless something is there already.
    void cloneHere();
    // Puts the clone commands on the clipboard; `copied` holds for 1.6 s.
    void copyCommands();
    // Ends the folder watching of the open clone; the clone stays.
    void stopWatching();
    // Re-reads the open clone and fetches when due; nothing without one.
    void refreshOnActivate();

    // Where new clones go: the picked or remembered clone folder while it is
    // a folder, else the first candidate that is one, else the home folder.
    QString cloneRoot() const;
    // The new clone's folder: the clone folder and the repository's name.
    QString target() const;
    bool targetExists() const;
    // "cd <clone folder>" and "gh repo clone <full name>".
    QStringList cloneCommands() const;
    // The entries of the clone-folder dropdown: the candidates that are
    // folders (the clone folder first when it is none of them, checked),
    // then "other folder…".
    QList<DropItem> rootItems();
    void chooseRoot(const QString& folder);
    void chooseOtherRoot();

    // The folders offered for new clones, under the home folder.
    static QStringList rootCandidates();
    // The path with the home folder written "~".
    static QString abbreviated(QString path);

Q_SIGNALS:
    void copyChanged();
    void lookingChanged();
    void cloningChanged();
    void copiedChanged();
    void cloneRootChanged();

private:
    QCoro::Task<> search(int generation);
    QCoro::Task<> prepare(WorkingCopy* copy);
    QCoro::Task<> refreshAndFetch(WorkingCopy* copy);
    QCoro::Task<> adopt(QString path);
    QCoro::Task<> clone(QString target);
    // `screen`: the state of a copy taken back; none makes a new one.
    void setCopy(WorkingCopy* copy, ChangesScreenState* screen = nullptr);
    void setLooking(bool looking);
    void setCloning(bool cloning);
    void setCopied(bool copied);
    void refuseFolder();
    void remember(const QString& path);

    Services m_services;
    QPointer<ParkedCopies> m_parked; // the lot may go first when the application ends
    GHRepo m_repo;
    WorkingCopy* m_copy = nullptr;
    ChangesScreenState* m_screen = nullptr; // a child of m_copy
    bool m_looking = true;
    bool m_cloning = false;
    bool m_copied = false;
    std::optional<QString> m_pickedRoot;
    int m_search = 0; // the newest search; an older one's result is dropped
    int m_copies = 0; // the newest copy; an older one's end of "copied" is dropped
};
