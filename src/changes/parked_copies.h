#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

class ChangesScreenState;
class WorkingCopy;

// Clones the Changes screen let go of while they held what can't be given
// up: a fix still running, a fix whose undo is still offered, or words typed
// in the commit box. Each stays alive here, keyed by repository and folder,
// while the person looks elsewhere; its fix runs on to its end (and says so
// in its usual toast), and opening that clone again takes it back as it was.
//
// GUI thread only.
class ParkedCopies final : public QObject {
    Q_OBJECT
public:
    struct Parked {
        WorkingCopy* copy = nullptr;
        ChangesScreenState* screen = nullptr; // a child of copy
    };

    // The lot attached to `owner`, made a child of it on first use: the
    // Changes screen's views come and go, the model object they share stays.
    static ParkedCopies& of(QObject& owner);

    // Whether the screen state holds something that can't be given up.
    static bool holdsWork(const ChangesScreenState& screen);

    // Takes the copy in, its watch ended, when its screen state holds work;
    // otherwise leaves it alone and gives false.
    bool park(const Parked& parked);
    // The parked copy of the repository `fullName` at `path`, handed back
    // without a parent; none when none is parked there.
    std::optional<Parked> take(const QString& fullName, const QString& path);

private:
    using QObject::QObject;

    QHash<QString, Parked> m_parked;
};
