#pragma once

#include "changes/changes_services.h"
#include "workingcopy/git_status.h"
#include "workingcopy/working_copy.h"

#include <QWidget>

#include <optional>
#include <tuple>

class ChangeDetailTitle;
class ChangesFindingNotes;
class ChangesScreenState;
class DiffTextsLoad;
class HunkDocument;
class QHBoxLayout;

// The right pane of the Changes screen while one change is selected: a
// header with the change's title and its icons (stage or unstage, discard,
// open in the editor), the bar the split view hands in, then the change's
// diff as a hunk card whose headers stage, unstage or discard one hunk, or a
// one-line message when there is no text to show, and under it the footer
// the split view hands in (its ask box). In git wording
// (`code.showCommands`) the git command behind the diff shows above it.
//
// The diff reloads whenever the working copy's tick moves; the previous text
// stays until the new one is in. Every change of the clone goes through the
// working copy in a task of its own, failures as toasts. The split view makes
// a new pane per GitChange::id. GUI thread; the copy and the services
// outlive it.
class ChangeDetail final : public QWidget {
    Q_OBJECT
public:
    ChangeDetail(ChangesScreenState& screen, GitChange change, const ChangesServices& services, QWidget* bar,
        QWidget* footer, QWidget* parent = nullptr);
    ~ChangeDetail() override;

    const GitChange& change() const { return m_change; }
    // Plain wording, unless `code.showCommands` is on.
    bool plain() const;

    ChangeDetailTitle* title() const { return m_title; }
    HunkDocument* document() const { return m_document; }
    const DiffTextsLoad& load() const { return *m_load; }

    // The icons in the header, left to right, by their help text.
    QStringList iconHelps() const;

private:
    void showContent();
    void showTitle();
    void showIcons();
    void moveHunk(int hunk, WorkingCopy::HunkMove move);
    void stageFile();
    void unstageFile();
    void discardFile();
    void openInEditor();

    WorkingCopy& m_copy;
    GitChange m_change;
    ChangesServices m_services;
    DiffTextsLoad* m_load;
    ChangeDetailTitle* m_title;
    QWidget* m_icons;
    QHBoxLayout* m_iconRow;
    HunkDocument* m_document;
    ChangesFindingNotes* m_findings;
    // The wording, text and review notes shown now: a refresh that changes
    // none keeps the document as it is, the reader's selection with it.
    std::optional<std::tuple<bool, std::optional<QString>, int>> m_shownFor;
};
