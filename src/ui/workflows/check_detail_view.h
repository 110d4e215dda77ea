#pragma once

#include <QWidget>

class CheckDetail;
class JobLog;
class QVBoxLayout;
class Session;

// The steps and log of an unfolded Actions check, or the text another check
// run wrote about itself, in 12-point monospaced text: "loading…" until the
// first read, then the steps (or "no steps yet") over the job's log, the
// text on a dark plate, GitHub's reason when the read failed, or the line that
// the check wrote nothing more. The log view lives as long as this view, so a
// log opened while the job runs stays open across its re-reads. GUI thread.
class CheckDetailView final : public QWidget {
    Q_OBJECT
public:
    CheckDetailView(CheckDetail& detail, Session& session, QWidget* parent = nullptr);

    CheckDetail& detail() const { return m_detail; }
    JobLog* jobLog() const { return m_jobLog; }
    // The detail is gone; the view goes too, on the next turn.
    bool orphaned() const { return m_orphaned; }

private:
    void refresh();

    CheckDetail& m_detail;
    Session& m_session;
    QVBoxLayout* m_column;
    QWidget* m_face = nullptr; // everything above the log
    JobLog* m_jobLog = nullptr;
    bool m_orphaned = false;
};
