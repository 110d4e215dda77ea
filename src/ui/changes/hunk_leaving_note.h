#pragma once

#include "ui/changes/finding_note.h"

#include <QObject>
#include <QPointer>
#include <QVariantAnimation>

#include <optional>

// A note folding away after one of its findings was set aside: until its
// spring ("ignoreSpring") ends it stands in for the note at its line (or for
// none, when it was the last finding there), drawn but not pressed or read.
// Moved after every frame, ended when it is gone; none with reduced motion.
// GUI thread.
class HunkLeavingNote : public QObject {
    Q_OBJECT
public:
    explicit HunkLeavingNote(QObject* parent);

    // The note as it folds, or null while none does.
    const ChangesFindingNote* note() const { return m_leaving ? &m_leaving->note : nullptr; }
    // Whether the note drawn at `line` of `piece` is the leaving one: the
    // note shown there now is it without its leaving finding, or is it still.
    bool standsAt(int piece, qint64 line, const ChangesFindingNote* shown) const;
    // Folds `note`'s finding `entry` away, the note standing at `line` of `piece`.
    void start(int piece, qint64 line, const ChangesFindingNote& note, int entry);

Q_SIGNALS:
    void moved();
    void ended();

private:
    struct Leaving {
        int piece = -1;
        qint64 line = 0;
        ChangesFindingNote note;
        QPointer<QVariantAnimation> spring;
    };
    std::optional<Leaving> m_leaving;
};
