#pragma once

#include "agents/mission_line.h"
#include "code/code_services.h"
#include "github/gh_repo.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

class CodeAskBox;
class KitLabel;
class MissionFace;
class QLayout;
class QScrollArea;
class QVBoxLayout;
struct AgentEntry;

// The Terminal tab: the repository's questions ("you"), the agent's steps and
// answers, every command typed with its output, oldest at the top, over the
// ask box. It reads the repository's code mission (the first code session of
// the repository, whatever its state) and its shell runs, and follows them:
// an item is made once and then only updated, so a growing log touches the
// item it grows. It opens at its newest items and stays at the bottom as
// they grow, unless the person scrolled up. Under the newest answer, once the
// agent stopped, are the answer's actions and, on request, its changes.
// GUI thread only.
class CodeTerminal final : public QWidget {
    Q_OBJECT
public:
    explicit CodeTerminal(const GHRepo& repo, const CodeServices& services, QWidget* parent = nullptr);

    // The entries the terminal lists: every answer and command; questions but
    // the idle working copy's own prompt; steps with lines, or the newest
    // run's while its mission is live. Order kept. Pure.
    static QList<AgentEntry> shownItems(const QList<AgentEntry>& entries, const QString& fullName, bool live);
    // The text up to its first blank line ("\n\n"), or all of it.
    static QString firstParagraph(const QString& text);

    // Shows or hides the changes under the answer with this id.
    void toggleChanges(const QString& answerId);
    const QSet<QString>& openChanges() const { return m_openChanges; }

    // The repository's code mission as the terminal shows it.
    MissionFace* mission() const;
    // What shows, for tests.
    QStringList shownIds() const { return m_order; }
    QWidget* itemView(const QString& id) const { return m_items.value(id).view; }
    QWidget* emptyState() const { return m_empty; }
    CodeAskBox* askBox() const { return m_box; }
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    bool event(QEvent* event) override;

private:
    struct Item {
        QPointer<QWidget> view;
        QString text;
        // A run's steps as last handed to its view.
        QList<MissionLine> lines;
        bool last = false;
    };

    void followMission();
    void refresh();
    void showEmpty();
    QWidget* makeItem(const AgentEntry& entry);
    void updateItem(Item& item, const AgentEntry& entry);
    void placeItems();
    // The sides of the page's header, for the card this tab shows in.
    void applySides();

    GHRepo m_repo;
    CodeServices m_services;
    QPointer<MissionFace> m_mission;
    QMetaObject::Connection m_watch;
    QSet<QString> m_openChanges;
    QHash<QString, Item> m_items;
    QStringList m_order;
    QScrollArea* m_scroll;
    QWidget* m_content;
    QVBoxLayout* m_column;
    QLayout* m_boxRow = nullptr;
    QWidget* m_empty;
    KitLabel* m_invite;
    KitLabel* m_promise;
    CodeAskBox* m_box;
    bool m_atBottom = true;
};
