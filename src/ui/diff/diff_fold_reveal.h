#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantAnimation>

// The files of a diff whose fold is moving: for each, the share of its rows
// shown (0 folded, 1 open) as its spring runs; stepped after every frame and
// at the end, when the file leaves the list. GUI thread.
class DiffFoldReveal : public QObject {
    Q_OBJECT
public:
    explicit DiffFoldReveal(QObject* parent);

    // Per block id, the share shown of the files that move.
    const QHash<int, double>& shares() const { return m_reveal; }
    double share(int block, double otherwise) const { return m_reveal.value(block, otherwise); }
    bool moving() const { return !m_folds.isEmpty(); }

    // Opens or folds the file from where it stands now.
    void animate(int block, bool opening);
    // The file shows as its fold says from now, even while its spring runs.
    void settle(int block) { m_reveal.remove(block); }

Q_SIGNALS:
    void stepped();

private:
    QHash<int, double> m_reveal;
    QHash<int, QPointer<QVariantAnimation>> m_folds;
};
