#pragma once

#include "agenthelp/code_ask.h"
#include "code/code_services.h"
#include "github/gh_repo.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class CodeFileChange;
class CodeSteps;
class MissionFace;
class QHBoxLayout;
class QVBoxLayout;
class KitLabel;

// The answer to a question about lines, shown in the file under the last
// asked line: the question, the agent's steps while it works, then its
// answer, its change to this file and what can be done next (open the
// pull request it led to; propose the fix or test it first; take the
// suggested step), with "dismiss". It follows the repository's question and
// its mission as they change; without the mission it shows nothing.
// GUI thread only.
class CodeAskCard final : public QWidget {
    Q_OBJECT
public:
    explicit CodeAskCard(
        const CodeAsk& ask, const GHRepo& repo, const CodeServices& services, QWidget* parent = nullptr);

    // A newer question about the same place (a follow-up).
    void setAsk(const CodeAsk& ask);
    const CodeAsk& ask() const { return m_ask; }

    // What shows, for tests: none while hidden.
    CodeSteps* steps() const { return m_steps; }
    QWidget* answer() const { return m_answer; }
    CodeFileChange* fileChange() const { return m_change; }
    QWidget* actions() const { return m_actions; }

    // The dismiss button's tip.
    static QString dismissTip(bool undoes);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What the row of actions is made from; it is made again only when this changes.
    struct Shape {
        bool fileChanged = false;
        std::optional<QString> prURL;
        bool busy = false;
        std::optional<QString> step;
        friend bool operator==(const Shape&, const Shape&) = default;
    };

    void followMission();
    void refresh();
    void showAnswer(const QString& text);
    void showActions(const Shape& shape);

    CodeAsk m_ask;
    GHRepo m_repo;
    CodeServices m_services;
    QPointer<MissionFace> m_mission;
    QMetaObject::Connection m_watch;
    QWidget* m_body;
    QVBoxLayout* m_column;
    KitLabel* m_question;
    CodeSteps* m_steps = nullptr;
    QWidget* m_answer = nullptr;
    QString m_answerText;
    QWidget* m_changeRow;
    CodeFileChange* m_change;
    QWidget* m_actions = nullptr;
    std::optional<Shape> m_shape;
};
