#pragma once

#include "pulls/page/conversation_detail.h"
#include "pulls/replies/next_steps.h"
#include "workingcopy/local_app.h"

#include <QWidget>

#include <functional>

class NextStepFooter;
class ReplyBoxView;
class StackMove;
class StatusLine;

// The foot of the page, under its column: the status line, the blockers
// with their next steps, and the reply box, redrawn on the page's changes.
// GUI thread only.
class PageFoot : public QWidget {
    Q_OBJECT
public:
    // What the next steps ask of the page.
    struct Hooks {
        std::function<void(qint64 number)> openPull; // another pull request of the stack
        std::function<void(const std::optional<LocalApp>& app)> openCheckout;
    };

    PageFoot(ConversationDetail::Services services, ConversationDetail& detail, StackMove& move, Hooks hooks,
        QWidget* parent = nullptr);

    StatusLine* statusLine() const { return m_statusLine; }
    NextStepFooter* footer() const { return m_footer; }
    ReplyBoxView* replyBox() const { return m_replyBox; }

Q_SIGNALS:
    // The person asked to resolve the merge conflicts in the application.
    void resolveWanted(const GHRepo& repo, qint64 number, const QString& branch, const QString& base);

private:
    NextStepVerbs nextStepVerbs();
    NextStepPage nextStepPage() const;
    void refresh();

    ConversationDetail& m_detail;
    ConversationData& m_data;
    StackMove& m_move;
    Hooks m_hooks;
    StatusLine* m_statusLine;
    NextStepFooter* m_footer;
    ReplyBoxView* m_replyBox;
};
