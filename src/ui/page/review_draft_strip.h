#pragma once

#include "agenthelp/review_draft_job.h"

#include <QWidget>

class KitLabel;
class Spinner;
class StyledButton;

// The one-row strip over a pull request's page that shows its review draft:
// running (spinner, who drafts, the time since it started, a hint), done
// (the outcome, what to do next and the cost as far as they fit, "show in
// diff" when there are comments, "dismiss") or failed (the message on at most
// two lines, "dismiss"). It shows the copy of the job it was last given;
// `setJob` takes a new one. A running job cannot be dismissed. GUI thread.
class ReviewDraftStrip : public QWidget {
    Q_OBJECT
public:
    ReviewDraftStrip(const ReviewDraftJob& job, qint64 number, QWidget* parent = nullptr);

    void setJob(const ReviewDraftJob& job);
    const ReviewDraftJob& job() const { return m_job; }

    // The texts shown now, left to right, for tests.
    QStringList shownTexts() const;

Q_SIGNALS:
    void showRequested();
    void dismissRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    // Picks the hints and costs that fit the row's width.
    void fit();
    void showTime(const QDateTime& now);

    ReviewDraftJob m_job;
    qint64 m_number;
    Spinner* m_spinner;
    KitLabel* m_mark;
    KitLabel* m_lead; // who drafts, or the outcome, or the failure
    KitLabel* m_time;
    KitLabel* m_hint;
    KitLabel* m_cost;
    StyledButton* m_show;
    StyledButton* m_dismiss;
    int m_spring = 0; // the row's flexible space, by its index
};
