#pragma once

#include "github/gh_repo.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class ConflictSession;

// The conflict session the window is resolving, if any: the conflict panel is
// up exactly while one is held. start makes a session for a pull request and
// runs its prepare; clear drops it, which takes the panel down.
//
// GUI thread only.
class ConflictResolving final : public QObject {
    Q_OBJECT
public:
    explicit ConflictResolving(QObject* parent = nullptr);
    ~ConflictResolving() override;

    ConflictSession* session() const { return m_session.get(); }

    // Replaces any session with a new one for pull request `number` of `repo`
    // (head `branch`, base `base`) and starts preparing it; `onDone` runs once
    // the merge is pushed.
    void start(const GHRepo& repo, qint64 number, const QString& branch, const QString& base,
        std::function<void()> onDone = {});
    // A session cleared while it finishes lives on until its finish returns.
    void clear();

    // The toast that tells of a pushed merge.
    static QString doneText(qint64 number);

Q_SIGNALS:
    void sessionChanged();
    // How a finish ended after its panel was closed.
    void told(const QString& text);

private:
    std::unique_ptr<ConflictSession> m_session;
};
