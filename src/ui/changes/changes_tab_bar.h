#pragma once

#include "changes/changes_tab.h"

#include <QWidget>

#include <functional>

class ChangesScreenState;
class PlainButton;
class SelfReview;
class TipHover;

// The tabs over the Changes screen's right pane: "file", "all changes" with
// the number of changed files, and "review"; at the end the "show commands"
// switch. Choosing a tab sets the screen's tab (the current one again changes
// nothing); the bar redraws whenever the screen's tab or its review changes,
// wherever it was changed.
//
// The review tab shows only with a `startReview`, which is called when that
// tab is chosen: it starts a review, or shows the one there is. GUI thread;
// the screen's state outlives the bar.
class ChangesTabBar final : public QWidget {
    Q_OBJECT
public:
    ChangesTabBar(ChangesScreenState& screen, int files, std::function<void()> startReview, QWidget* parent = nullptr);

    void setFiles(int files);
    int files() const { return m_files; }

    // The button of `tab`; none for the review tab without a review hook.
    PlainButton* button(ChangesTab tab) const;
    // What the count beside a tab reads; empty without one.
    QString countText(ChangesTab tab) const;
    // The review tab's count: "…" while the review works, the number of
    // findings still shown once it is done; empty otherwise.
    static QString reviewCount(const SelfReview* review);

private:
    void choose(ChangesTab tab);
    PlainButton* makeTab(ChangesTab tab, const QString& name, const QString& tip);
    QString reviewTip() const;
    void followReview();
    void showReview();

    ChangesScreenState& m_screen;
    int m_files;
    std::function<void()> m_startReview;
    PlainButton* m_file = nullptr;
    PlainButton* m_all = nullptr;
    PlainButton* m_review = nullptr;
    TipHover* m_reviewTip = nullptr;
    QMetaObject::Connection m_reviewChanges;
};
