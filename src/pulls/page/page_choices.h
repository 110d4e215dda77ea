#pragma once

#include "core/change_coalescer.h"
#include "github/gh_review.h"
#include "records/inbox_key.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

// What the person chose on the page of one pull request or issue: the tab,
// the folds of the conversation, where the diff should go or scroll, and
// whether the dependency card is open. Nothing here is fetched; it lives as
// long as the page. Every field is an observed property (a getter, a setter
// that stores an equal value silently, a flag of the one coalesced change).
// GUI thread only.
class PageChoices final : public QObject {
    Q_OBJECT
public:
    enum class Tab { conversation, checks };

    enum class Change : ChangeCoalescer::Flags {
        tab = 1u << 0,
        unfolded = 1u << 1,
        closed = 1u << 2,
        unfoldAll = 1u << 3,
        openBotRuns = 1u << 4,
        diffNav = 1u << 5,
        jumpTo = 1u << 6,
        focusComment = 1u << 7,
        openAgentDiffs = 1u << 8,
        depsOpen = 1u << 9,
    };
    Q_DECLARE_FLAGS(Changes, Change)

    // A scroll target `jumpTo` names besides a message's id.
    static QString pageTop();
    static QString pageDiff();

    explicit PageChoices(QObject* parent = nullptr);

    // One coalesced change per turn of the event loop, naming what changed.
    ChangeCoalescer& changes() { return m_changes; }

    Tab tab() const { return m_tab; }
    void setTab(Tab value);
    // The checks for the conversation and back.
    void toggleTab();
    const QSet<QString>& unfolded() const { return m_unfolded; }
    void setUnfolded(const QSet<QString>& value);
    const QSet<QString>& closed() const { return m_closed; }
    void setClosed(const QSet<QString>& value);
    bool unfoldAll() const { return m_unfoldAll; }
    void setUnfoldAll(bool value);
    const QSet<QString>& openBotRuns() const { return m_openBotRuns; }
    void setOpenBotRuns(const QSet<QString>& value);
    const std::optional<DiffNav>& diffNav() const { return m_diffNav; }
    void setDiffNav(const std::optional<DiffNav>& value);
    // A pending scroll target: `pageTop()`, `pageDiff()` or a message's id.
    const std::optional<QString>& jumpTo() const { return m_jumpTo; }
    void setJumpTo(const std::optional<QString>& value);
    const std::optional<GHReviewComment>& focusComment() const { return m_focusComment; }
    void setFocusComment(const std::optional<GHReviewComment>& value);
    const QSet<QString>& openAgentDiffs() const { return m_openAgentDiffs; }
    void setOpenAgentDiffs(const QSet<QString>& value);
    bool depsOpen() const { return m_depsOpen; }
    void setDepsOpen(bool value);

    // Scrolls to `anchor`, first back on the conversation tab.
    void jump(const QString& anchor);
    // Takes a pending `jumpTo` off (opening a folded message) and gives it
    // to the view to scroll to.
    std::optional<QString> takeJump();
    // Back on the conversation tab, the diff moves to the next or previous
    // thread or file.
    void moveInDiff(DiffNav::Kind kind);

private:
    ChangeCoalescer m_changes;
    Tab m_tab = Tab::conversation;
    QSet<QString> m_unfolded;
    QSet<QString> m_closed;
    bool m_unfoldAll = false;
    QSet<QString> m_openBotRuns;
    std::optional<DiffNav> m_diffNav;
    std::optional<QString> m_jumpTo;
    std::optional<GHReviewComment> m_focusComment;
    QSet<QString> m_openAgentDiffs;
    bool m_depsOpen = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(PageChoices::Changes)
