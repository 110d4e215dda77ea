#pragma once

#include "code/code_services.h"
#include "code/edit_target.h"
#include "github/gh_repo.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QPlainTextEdit;
class RepoDetail;
class StyledButton;
class TabHeader;

// The one-file editor of a repository page: the text of one file of the
// default branch in a plain monospaced area, how many lines changed, and the
// two ways out, each through a confirmation card once something changed:
// discarding (cancel, Escape) and committing (commit, Ctrl+S) straight to
// the default branch or as a pull request from a new branch. Closing runs
// the page's finishEditing: with the committed text after a direct commit,
// with nothing otherwise. A commit that is running when the editor goes
// still ends with its toast. GUI thread only.
class FileEditor final : public QWidget {
    Q_OBJECT
public:
    explicit FileEditor(RepoDetail& page, EditTarget target, QWidget* parent = nullptr);

    // "no changes yet", "2 lines changed".
    QString summary() const;
    // The summary the header shows: counted away from the GUI thread, so it
    // follows the typing once the count of the latest text is in.
    const QString& shownSummary() const { return m_shownSummary; }
    bool committing() const { return m_committing; }
    QPlainTextEdit* textArea() const { return m_text; }
    StyledButton* cancelButton() const { return m_cancel; }
    StyledButton* commitButton() const { return m_commit; }

    // The cancel path: closes at once without changes, else asks to discard.
    void cancel();
    // The commit path: asks for the message and the way to commit, unless
    // nothing changed or a commit runs.
    void askToCommit();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool changed() const;
    void refresh();
    // Counts the changed lines of the latest text off the GUI thread; a
    // change during a count asks for one more count when it ends.
    void countChanges();
    static QCoro::Task<> count(QPointer<FileEditor> editor);
    void setCommitting(bool value);
    void finish(const std::optional<QString>& committedText);
    static QCoro::Task<> commit(QPointer<FileEditor> editor, CodeServices services, GHRepo repo, EditTarget target,
        QString text, QString message, bool newBranch);

    QPointer<RepoDetail> m_page;
    CodeServices m_services;
    GHRepo m_repo;
    EditTarget m_target;
    QString m_fileName;
    QString m_edited; // the text area's text, kept as it changes
    bool m_standIns = false; // the area shows characters its document can't hold
    bool m_committing = false;
    QString m_shownSummary;
    bool m_counting = false;
    bool m_countAgain = false;
    bool m_done = false;
    TabHeader* m_header;
    StyledButton* m_cancel;
    StyledButton* m_commit;
    QPlainTextEdit* m_text;
};
