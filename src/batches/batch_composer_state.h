#pragma once

#include "batches/batch.h"
#include "batches/batch_search.h"
#include "core/task_slot.h"
#include "github/gh_repo.h"
#include "records/conversation.h"
#include "model/drop_state.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// One entry of the new-batch form's preset menu.
struct BatchPreset {
    QString label;
    QString query;
};

// The three presets, in menu order.
const QList<BatchPreset>& batchPresets();

// The new-batch form's state: the ask, the search and its answer, the ticks
// and how many run at once. Made afresh each time the form shows; nothing of
// it outlives the form.
//
// Only the answer of the latest search is shown: starting a search lets go of
// the one before, whose answer is dropped when it comes.
//
// Threads: GUI thread only.
class BatchComposerState final : public QObject {
    Q_OBJECT
public:
    using Found = std::optional<BatchSearch>;
    struct Services {
        // The open pull requests the search finds in repositories the user
        // can push to, with how much of GitHub's matches they come from;
        // none when the search failed.
        std::function<QCoro::Task<Found>(QString query, std::optional<QString> scope)> search;
        // Hands the batch over; the form closes when a batch was made.
        std::function<void(const QString& ask, const QString& query, int atOnce, const QList<Batch::Item>& items)>
            start;
        // The agent a batch would run with; none when none is installed.
        std::function<std::optional<QString>()> agent;
        // The user's repositories, in the order loaded.
        std::function<QList<GHRepo>()> repos;
    };

    explicit BatchComposerState(Services services, QObject* parent = nullptr);
    ~BatchComposerState() override;

    const QString& ask() const { return m_ask; }
    void setAsk(const QString& value);
    const QString& query() const { return m_query; }
    void setQuery(const QString& value);
    const std::optional<QString>& scope() const { return m_scope; }
    void setScope(const std::optional<QString>& value);
    const Found& found() const { return m_found; }
    const QSet<QString>& picked() const { return m_picked; }
    bool finding() const { return m_finding; }
    int atOnce() const { return m_atOnce; }
    // Kept within 1 to 4.
    void setAtOnce(int value);

    // ---- Derived ----
    // The first preset whose query is the trimmed query; none otherwise.
    std::optional<QString> presetLabel() const;
    QString scopeLabel() const;
    bool askIsLong() const;
    std::optional<QString> agent() const;
    bool canStart() const;
    // How many start at once: the smaller of atOnce and the ticks, at least 1.
    int startingNow() const;
    // What the batch is said to have searched: the preset or the query, and
    // the scope.
    QString description() const;

    // The preset menu: the presets, then "your own search".
    QList<DropItem> presetMenu();
    // The scope menu: all repositories, then each one the user can push to.
    QList<DropItem> scopeMenu();
    // The scope menu filters when the user has more than 8 repositories.
    bool scopeFilters() const;

    // ---- Actions ----
    void find();
    void toggle(const Conversation& pull);
    void toggleAll();
    void start();

Q_SIGNALS:
    // Any field changed.
    void changed();
    // "your own search" was chosen: the query field takes the keyboard.
    void queryWanted();

private:
    QCoro::Task<> runSearch(Cancellation token);

    Services m_services;
    QString m_ask;
    QString m_query;
    std::optional<QString> m_scope;
    Found m_found;
    QSet<QString> m_picked;
    bool m_finding = false;
    int m_atOnce = 2;
    TaskSlot m_search;
};
