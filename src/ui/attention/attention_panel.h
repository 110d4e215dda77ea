#pragma once

#include "attention/repo_attention.h"

#include <QList>
#include <QWidget>

#include <functional>

class Attention;
class Inbox;
class Navigation;
class Opener;
class Overlays;
class PanelRow;
class QVBoxLayout;
class Repositories;
class StyledButton;

// What the attention strip and its panels read and act through. The state
// objects outlive every view made with them.
struct AttentionViews {
    Attention& attention;
    Overlays& overlays;
    Opener& opener;
    const Navigation& navigation;
    const Repositories& repositories;
    const Inbox& inbox;
};

// The small panel a line of the attention strip opens as the window's
// dropdown: a heading (title and subtitle) over rows. Every row and button
// first closes the dropdown, then acts in a task of its own. 380 points
// wide. GUI thread only.
class AttentionPanel : public QWidget {
    Q_OBJECT
public:
    AttentionPanel(Overlays& overlays, QString title, QString subtitle, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    // The clickable rows in order, the footer's last.
    const QList<PanelRow*>& rows() const { return m_rows; }
    // The "re-run" button beside each row that has one.
    const QList<StyledButton*>& rerunButtons() const { return m_rerunButtons; }

    QVBoxLayout* body() const { return m_body; }
    // Makes `row` close the dropdown and then run `action` (none: only close).
    void addRow(PanelRow* row, std::function<void()> action);
    void addRerun(StyledButton* button, std::function<void()> action);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void closeThen(const std::function<void()>& action);

    Overlays& m_overlays;
    QString m_title;
    QString m_subtitle;
    QVBoxLayout* m_body;
    QList<PanelRow*> m_rows;
    QList<StyledButton*> m_rerunButtons;
};

// The panel of a failing default branch: one row per failing check, opening
// its run in Code (or the check's page on GitHub), with "re-run" beside the
// checks of an Actions run the user may re-run.
AttentionPanel* checksPanel(const RepoAttention& entry, const AttentionViews& views);
// The panel of a repository's alerts: one row per package, naming the bot's
// pull request that fixes it when one is waiting, then "all alerts".
AttentionPanel* alertsPanel(const RepoAttention& entry, const AttentionViews& views);
