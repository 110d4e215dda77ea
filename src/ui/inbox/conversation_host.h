#pragma once

#include "github/gh_repo.h"
#include "records/conversation.h"

#include <QPointer>
#include <qcoro/qcorotask.h>
#include <QWidget>

#include <functional>
#include <optional>

class Navigation;
class QLabel;
class QVBoxLayout;
class Repositories;
class StyledButton;

// The detail pane's host of one conversation whose repository the model may
// not hold yet: an item of the tab `all`, or a visit. It finds the repository
// (the user's, or one fetched before) and shows the conversation's page;
// otherwise it fetches it, showing a spinner and "Opening owner/name…"
// meanwhile. When the fetch fails it shows the failure's sentence and a
// "retry" button instead of spinning on. A visit has a header above the page
// naming the repository, with "close" back to the inbox.
//
// The page itself is made by `makePage` (the conversation page), given the
// found repository; none shows an empty page area. GUI thread only; the state
// objects outlive it.
class ConversationHost : public QWidget {
    Q_OBJECT
public:
    using PageMaker = std::function<QWidget*(const GHRepo&, const Conversation&)>;

    ConversationHost(Repositories& repositories, Navigation& navigation, Conversation item, bool visiting,
        PageMaker makePage, QWidget* parent = nullptr);

    // What shows now, for tests: "page", "opening" or "failed".
    QString shownState() const;
    // The opening line or the failure's sentence.
    QString statusText() const;
    StyledButton* retryButton() const { return m_retry; }
    StyledButton* closeButton() const { return m_close; }

private:
    void resolve();
    void fetch();
    QCoro::Task<> load(quint64 attempt);
    void showPage(const GHRepo& repo);

    Repositories& m_repositories;
    Navigation& m_navigation;
    const Conversation m_item;
    PageMaker m_makePage;

    QVBoxLayout* m_area;
    QWidget* m_waiting;
    QLabel* m_status;
    QWidget* m_spinner;
    StyledButton* m_retry;
    StyledButton* m_close = nullptr;
    QPointer<QWidget> m_page;
    bool m_resolved = false; // the repository is found and the page shows
    bool m_failed = false;
    quint64 m_attempt = 0; // a newer attempt drops the older one's answer
};
