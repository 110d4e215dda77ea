#pragma once

#include "changes/changes_services.h"
#include "changes/review/self_review.h"

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class ChangesScreenState;
class PlainButton;
class QScrollArea;
class QVBoxLayout;
class ReviewPaneStats;
class WorkingCopy;
struct GitChange;

// The Changes screen's review tab: everything the person sees of one review
// of their clone. A header with the review's statistics and an icon that
// stops it (while it works) or starts it again; under it the bar the host
// hands in, a column that fades out at both ends and shows, by the review's
// state, the progress line, the failure, the findings as cards, the fix with
// its outcome, the verdict with the agent's summary and the "before you
// commit" checklist; then the host's footer. It keeps no state of its own:
// it redraws from the review, the screen's state and the wording switch, and only calls
// their operations. GUI thread; the screen's state and the services outlive it, the
// review may go first (the host then replaces the pane).
class ReviewPane final : public QWidget {
    Q_OBJECT
public:
    ReviewPane(ChangesScreenState& screen, SelfReview& review, const ChangesServices& services, QWidget* bar,
        QWidget* footer, QWidget* parent = nullptr);
    ~ReviewPane() override;

    // Whether the pane shows git's words (`code.showCommands`).
    bool showCommands() const;
    // The statistics shown now, as "label value" each.
    QStringList statsShown() const;

    // The header icon's actions.
    void stop();
    void reviewAgain();

Q_SIGNALS:
    // A finding's location or its "show me": the host shows its file.
    void openRequested(const SelfReview::Finding& finding);

private:
    // A card the person has just ignored, as it looked, and where it stood
    // among the column's items once the rest is drawn again.
    struct Leaving {
        QPixmap picture;
        int index = 0;
    };

    void showContent();
    std::optional<Leaving> leavingCard() const;
    void foldAway(QVBoxLayout* column, Leaving leaving);
    void showStats();
    void showIcon();
    QString contentKey() const;
    void addProgress(QVBoxLayout* column);
    void addFailure(QVBoxLayout* column);
    void addFindings(QVBoxLayout* column);
    void addFixLine(QVBoxLayout* column);
    // "undo the fix": the files the last fix changed go back, their fixed versions to the Trash.
    PlainButton* undoFixButton(QWidget* parent);
    void addVerdict(QVBoxLayout* column);
    void addChecklist(QVBoxLayout* column);
    QWidget* findingCard(const SelfReview::Finding& finding);
    void stageRest(const QList<GitChange>& rest);
    void ask(const QString& question);

    ChangesScreenState& m_screen;
    WorkingCopy& m_copy;
    QPointer<SelfReview> m_review;
    ChangesServices m_services;
    ReviewPaneStats* m_stats;
    QWidget* m_iconBox;
    QScrollArea* m_scroll;
    QWidget* m_content = nullptr;
    QString m_shownKey;
    // The findings and the state the shown cards were drawn for.
    QList<int> m_shownFindings;
    std::optional<SelfReview::State::Kind> m_shownKind;
};
