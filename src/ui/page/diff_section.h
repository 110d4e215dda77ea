#pragma once

#include <QString>
#include <QWidget>

class ConversationData;
class DependencyReviewCard;
class DiffView;
class DiffWrites;
class KitLabel;
class ModelClock;
class Opener;
class Overlays;
class OwnTexts;
class PageChoices;
class QAbstractScrollArea;
class ReplyBox;

// The diff section under a pull request's conversation: "Loading the diff…"
// while the diff loads, nothing after a load that failed, and otherwise the
// dependency card over the painted diff (rows first, files marked viewed)
// of the page's diff, threads and pending comments, its requests carried out
// by the page's diff writes, reply box and own texts. The view is as tall as the diff:
// the page's scroll area shows it, tells it which part is on screen and
// carries out its scrolls. GUI thread only.
class DiffSection : public QWidget {
    Q_OBJECT
public:
    // The page's states the section shows and writes to; all outlive it.
    struct States {
        ConversationData& data;
        PageChoices& choices;
        DiffWrites& writes;
        ReplyBox& replyBox;
        OwnTexts& ownTexts;
    };

    DiffSection(States states, Opener& opener, Overlays& overlays, ModelClock& clock, QWidget* parent = nullptr);

    // Shows the page's state as it is now.
    void refresh();

    // The page's scroll area `outer` shows the section: the diff learns
    // which part of it is on screen from now on.
    void followVisiblePart(QAbstractScrollArea* outer);

    // "loading", "failed", "empty" (a diff that came back without lines) or
    // "diff", for tests.
    QString shownState() const { return m_state; }
    DiffView* view() const { return m_view; }
    DependencyReviewCard* dependencyCard() const { return m_deps; }

Q_SIGNALS:
    // The page should bring `top` (in the section's coordinates) to the top of what it shows.
    void scrollRequested(int top, bool animated);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitHeight();
    void followNav();
    void focusComment();
    void refreshDeps();

    ConversationData& m_data;
    PageChoices& m_choices;
    ReplyBox& m_replyBox;
    KitLabel* m_loading;
    DependencyReviewCard* m_deps;
    DiffView* m_view;
    QString m_state;
};
