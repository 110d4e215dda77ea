#pragma once

#include "ui/kit/header_stat.h"

#include <QList>
#include <QWidget>

#include <functional>

class QTimer;

// A header's status line in the widest of four forms that fits: spacing 22,
// spacing 14, compact, and compact with bare statistics (values without
// labels). Each form is a row of statistics on a 30-point rounded plate.
// Statistics with a click (the checks, the preview) are plain buttons. The
// strip takes all the width it is offered and rebuilds its forms on
// `refresh` and every 30 seconds, so relative times stay current.
// GUI thread only.
class StatusStrip : public QWidget {
    Q_OBJECT
public:
    struct Item {
        TippedStat stat;
        std::function<void()> click; // none: not a button
    };
    // The statistics of one form, given whether it is compact.
    using Build = std::function<QList<Item>(bool compact)>;

    explicit StatusStrip(Build build, QWidget* parent = nullptr);

    void refresh();

    // Which form shows, 0 (widest) to 3 (bare), for tests.
    int shownForm() const { return m_shown; }
    // The values of the form that shows, in order.
    QStringList shownValues() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose();

    Build m_build;
    QList<QWidget*> m_forms;
    int m_shown = 0;
};
