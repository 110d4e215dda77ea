#pragma once

#include "core/task_slot.h"
#include "github/gh_check_runs.h"
#include "github/gh_run_job.h"
#include "github/pr_check.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class ModelClock;
class Session;

// What unfolds under a check of the checks tab: for an Actions check its job
// (steps and log), read again every 5 s of the model clock until the job has
// completed; for any other check run the text it wrote about itself. A read
// that fails keeps what was shown; with nothing shown it says why. Lives while
// the row is unfolded. GUI thread; the services outlive it.
class CheckDetail final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 pollMs = 5000;

    CheckDetail(Session& session, ModelClock& clock, QString repoFullName, PRCheck check, QObject* parent = nullptr);

    const QString& repoFullName() const { return m_repo; }
    const PRCheck& check() const { return m_check; }
    const std::optional<GHRunJob>& job() const { return m_job; }
    const std::optional<QString>& output() const { return m_output; }
    bool loaded() const { return m_loaded; }
    // GitHub's reason when the last read failed.
    const std::optional<QString>& problem() const { return m_problem; }

    // The model clock's time, for the steps still running.
    QDateTime now() const;

    // Starts following; a check that differs in anything starts it again.
    void start();
    void setCheck(const PRCheck& check);

    // One read of the check; a cancelled one stops its request and changes
    // nothing.
    QCoro::Task<> load(Cancellation cancel = Cancellation());
    // Reads, then reads again every 5 s while the job hasn't completed.
    QCoro::Task<> followJob(Cancellation cancel);

Q_SIGNALS:
    void changed();

private:
    Session& m_session;
    ModelClock& m_clock;
    QString m_repo;
    PRCheck m_check;
    std::optional<GHRunJob> m_job;
    std::optional<QString> m_output;
    bool m_loaded = false;
    std::optional<QString> m_problem;
    TaskSlot m_follow{this, QStringLiteral("following a check")};
};

// A check run's own text: its output's title, summary and text, each trimmed,
// the empty ones and those equal to the check's `title` left out, joined by a
// blank line. Empty without an output.
QString checkOutputText(const std::optional<GHCheckRun::Output>& output, const std::optional<QString>& title);

// The line of a detail with nothing to show.
QString checkSaysNothingLine();
