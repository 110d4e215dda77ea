#pragma once

#include "pulls/reviews/dependency_review.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class QVBoxLayout;

// The dependency changes of a pull request on its page: one quiet line while
// the review loads or when it cannot be had, nothing when nothing changed,
// and otherwise a foldable card: a header line of counts (packages changed,
// known vulnerabilities brought in, advisories fixed) and, unfolded, one row
// per package (at most 60, the rest counted in one line) with the advisories
// it brings in, worst first, and those it fixes. An advisory line opens its
// page in the browser (http and https only).
//
// The page owns the review and whether the list is unfolded: the card shows
// what it is given and reports a press of its header through openChanged;
// the fold grows and shrinks on a spring. Its texts sit 8 points in from
// its edges, the room the header's hover wash reaches past them: a page
// places the card 8 points wider on each side than its column.
//
// GUI thread only.
class DependencyReviewCard : public QWidget {
    Q_OBJECT
public:
    explicit DependencyReviewCard(QWidget* parent = nullptr);

    void setState(const DependencyReview::State& state);
    const DependencyReview::State& state() const { return m_state; }
    void setOpen(bool open);
    bool isOpen() const { return m_open; }

    static constexpr int shownRows = 60;

    // "1 known vulnerability", "2 known vulnerabilities".
    static QString vulnerabilityCount(qsizetype count);
    // The advisories the rows fix, each counted once.
    static qsizetype fixedCount(const QList<DependencyRow>& rows);
    // The version text of a row: the new version of an addition, the old one
    // of a removal, "old → new" of an update ("?" for a missing side).
    static QString versionText(const DependencyRow& row);

Q_SIGNALS:
    // The header was pressed: the list should show (or hide).
    void openChanged(bool open);

private:
    void rebuild();
    QWidget* packageList(const QList<DependencyRow>& rows);

    DependencyReview::State m_state;
    bool m_open = false;
    QVBoxLayout* m_column;
    QWidget* m_header = nullptr;
    QWidget* m_list = nullptr;
    QPointer<QVariantAnimation> m_spring;
};
