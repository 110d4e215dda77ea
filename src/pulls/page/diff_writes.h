#pragma once

#include "github/gh_review.h"
#include "github/github.h"
#include "pulls/writes/review_thread.h"
#include "pulls/writes/suggestion.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class ConversationData;
class Overlays;
class PullActions;
class Session;

// The writes a person makes from a pull request's diff: resolving threads,
// replying to line comments, committing suggestions and marking files
// viewed. A resolve or a viewed mark shows at once and is taken back when
// GitHub refuses it; the page's data is reloaded after a success. GUI thread
// only; every task holds this object weakly.
class DiffWrites final : public QObject {
    Q_OBJECT
public:
    // All must outlive the writes.
    DiffWrites(
        ConversationData& data, Session& session, PullActions& actions, Overlays& overlays, QObject* parent = nullptr);

    void setResolved(const ReviewThread& thread, bool resolved);
    QCoro::Task<bool> sendLineReply(GHReviewComment comment, QString text);
    // Asks to commit the suggestion; `replaced` are the lines it replaces as
    // the comment saw them, so a changed file is refused.
    void confirmSuggestion(const GHReviewComment& comment, const Suggestion& suggestion, const QStringList& replaced);
    void commitSuggestion(GHReviewComment comment, Suggestion suggestion, QStringList replaced);
    void markFileViewed(const QString& path, bool viewed);

private:
    QCoro::Task<> runSuggestion(GHReviewComment comment, Suggestion suggestion, QStringList replaced);
    QCoro::Task<> sendViewed(GitHub gh, QString nodeId, QString path, bool viewed, std::optional<QString> previous);
    QCoro::Task<> sendResolved(ReviewThread thread, bool resolve);

    ConversationData& m_data;
    Session& m_session;
    PullActions& m_actions;
    Overlays& m_overlays;
};
