#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QVariantAnimation;
class QWidget;

// The views shown under answers' cards (a mission's diff), by entry id: each
// opens and closes on a spring ("answerDiffSpring"), at once with reduced
// motion, and stays until it has closed. It owns them. GUI thread only.
class TimelineAnswerDiffs : public QObject {
    Q_OBJECT
public:
    explicit TimelineAnswerDiffs(QWidget* viewport);

    // Shows `view` under the answer with this id; null closes the one there.
    void set(const QString& id, QWidget* view);
    QWidget* diff(const QString& id) const { return m_answerDiffs.value(id); }
    // The room the answer's diff takes under its card now, gap included.
    double room(const QString& id) const;
    // Puts the answer's diff under `card` (viewport coordinates, fractional
    // while a spring moves the rows), cut at the entry's moving bottom.
    void place(const QString& id, const QRectF& card);

Q_SIGNALS:
    // A diff moved or grew: the rows lay out again.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The answer's diff, open or still closing.
    QWidget* shownDiff(const QString& id) const;
    // How much of it shows, 0 to 1 (a spring may swing a little past either end).
    double diffReveal(const QString& id) const;
    void springDiff(const QString& id, double from, double to);

    QWidget* m_viewport;
    QHash<QString, QWidget*> m_answerDiffs; // by entry id
    QHash<QString, QWidget*> m_closingDiffs; // by entry id, until their spring ends
    QHash<QString, double> m_diffReveals; // by entry id, while a spring moves it
    QHash<QString, QPointer<QVariantAnimation>> m_diffSprings;
};
