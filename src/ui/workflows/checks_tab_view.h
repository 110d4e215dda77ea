#pragma once

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

class CheckDetail;
class CheckDetailView;
class ChecksTab;
class QVBoxLayout;
class Session;
struct PRCheck;

// The checks tab of a pull request's page: "Loading checks…" until the page
// has the checks, the line that none ran, else the re-run-all line (two or
// more failures that can run again), a card per failed check that explains
// it, and a box of the other checks whose rows unfold their steps and log on
// a spring. Every text from GitHub is plain text. GUI thread.
class ChecksTabView final : public QWidget {
    Q_OBJECT
public:
    ChecksTabView(ChecksTab& tab, Session& session, QWidget* parent = nullptr);

    ChecksTab& tab() const { return m_tab; }
    // The unfolded detail under a check's row; none while folded.
    CheckDetailView* detailView(const QString& name) const;

private:
    void rebuild();
    QWidget* failureCard(const PRCheck& check);
    QWidget* cardBody(const PRCheck& check);
    QWidget* otherChecks();
    QWidget* otherRow(const PRCheck& check, bool last);
    // The detail view of an unfolded check, made once per detail.
    CheckDetailView* detailFor(const PRCheck& check);

    ChecksTab& m_tab;
    Session& m_session;
    QVBoxLayout* m_column;
    QWidget* m_body = nullptr;
    QHash<QString, QPointer<CheckDetailView>> m_details;
    QSet<QString> m_unfolded; // the names unfolded when last built
};
