#pragma once

#include "changes/changes_services.h"

#include "changes/shown_diff.h"

#include <QHash>
#include <QWidget>

class ChangesScreenState;
class ChangeCountStat;
class ChangesFindingNotes;
class DiffTextsLoad;
class HeaderStat;
class HunkDocument;
class WorkingCopy;
struct GitChange;

// The Changes screen's pane of every diff at once: a header counting the
// changed files and their added and removed lines, the bar the split view
// hands in, then one block per change (staged first, then not staged): its
// header line with a button that stages or unstages the whole file, and its
// diff as a hunk card without hunk buttons. The first 60 changes get their
// diff, reloaded whenever the working copy's tick or its list of changes
// moves on; the rest show only their header line. The footer the split view
// hands in (its ask box) sits under the list. In git wording
// (`code.showCommands`) the git command behind it all shows first.
// GUI thread; the copy and the services outlive it.
class AllChanges final : public QWidget {
    Q_OBJECT
public:
    AllChanges(ChangesScreenState& screen, const ChangesServices& services, QWidget* bar, QWidget* footer,
        QWidget* parent = nullptr);
    ~AllChanges() override;

    bool plain() const;
    HunkDocument* document() const { return m_document; }
    const DiffTextsLoad& load() const { return *m_load; }
    // What the header's count row shows now.
    QString filesText() const;
    QString statusText() const;
    bool showsStatus() const;
    ChangeCountStat* counts() const { return m_counts; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void parseTexts();
    void showChanges();
    void fitCounts();
    int fullCountWidth() const;
    void toggleStage(const GitChange& change);

    WorkingCopy& m_copy;
    ChangesServices m_services;
    DiffTextsLoad* m_load;
    QHash<QString, QString> m_parsedTexts;
    QHash<QString, ShownDiff> m_shown; // the loaded texts parsed, by change id
    int m_parsed = 0; // how often the texts were parsed
    QString m_shownFor; // the wording, texts and changes shown now
    QWidget* m_countRow;
    HeaderStat* m_files;
    HeaderStat* m_status;
    ChangeCountStat* m_counts;
    HunkDocument* m_document;
    ChangesFindingNotes* m_findings;
};
