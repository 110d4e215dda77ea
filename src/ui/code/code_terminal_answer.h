#pragma once

#include "code/code_services.h"
#include "github/gh_repo.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class CodeRefs;
class DiffView;
class MissionFace;
class QVBoxLayout;
struct AgentEntry;

// One answer of the terminal: the agent's words with their references and,
// under the newest answer once the agent stopped, the row of actions (the
// suggested next step, or "Propose these changes →"; "show/hide the
// changes"; "pull request opened ↗") and, while shown, the mission's diff.
// Each part is made again only when what it shows changed. GUI thread only.
class CodeTerminalAnswer final : public QWidget {
    Q_OBJECT
public:
    // `toggle`: shows or hides the changes under the answer with this id.
    CodeTerminalAnswer(const GHRepo& repo, const CodeServices& services, std::function<void(const QString&)> toggle,
        QWidget* parent = nullptr);

    void setEntry(const AgentEntry& entry, MissionFace& mission, bool changesOpen);

    CodeRefs* refs() const { return m_refs; }
    QWidget* actions() const { return m_actions; }
    DiffView* diff() const { return m_diff; }

    // "1 file changed on this computer", "3 files changed on this computer".
    static QString changesTip(qsizetype files);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Shape {
        QString id;
        std::optional<QString> step;
        qsizetype files = 0;
        std::optional<QString> prURL;
        bool busy = false;
        bool open = false;
        friend bool operator==(const Shape&, const Shape&) = default;
    };

    void showText(const QString& text, const QString& agent);
    void showActions(const std::optional<Shape>& shape, MissionFace& mission);
    void showDiff(bool open, MissionFace& mission);
    void fitDiff();

    GHRepo m_repo;
    CodeServices m_services;
    std::function<void(const QString&)> m_toggle;
    QVBoxLayout* m_column;
    QString m_text;
    QWidget* m_said = nullptr;
    CodeRefs* m_refs = nullptr;
    QWidget* m_actions = nullptr;
    std::optional<Shape> m_shape;
    QWidget* m_diffBox = nullptr;
    DiffView* m_diff = nullptr;
};
