#pragma once

#include "github/gh_run_job.h"

#include <QWidget>

class JobLogBox;
class LogLoader;
class QBoxLayout;
class QLabel;
class Session;
class StyledButton;

// A job's log on request. Until loaded it offers "show log" once the job has
// ended (or says the log shows then), a spinner while it loads; then the last
// 600 lines in a scrolling box, with a count line and the whole log on GitHub
// when lines were left out, or the sentence that says why there is no log.
// It loads once and keeps what it got for as long as it lives. The session
// gives it the GitHub client at the moment "show log" is pressed. GUI thread.
class JobLog final : public QWidget {
    Q_OBJECT
public:
    static constexpr qsizetype shownLines = 600;

    JobLog(Session& session, QString repoFullName, GHRunJob job, QWidget* parent = nullptr);

    // The parent's newer record of the same job (its status moves on).
    void setJob(const GHRunJob& job);
    LogLoader& loader() const { return *m_loader; }

    // Starts the load, as the "show log" button does.
    void load();

private:
    void rebuild();
    QWidget* notLoadedFace();
    QWidget* linesFace(const QStringList& lines);

    Session& m_session;
    QString m_repo;
    GHRunJob m_job;
    LogLoader* m_loader;
    QBoxLayout* m_layout;
    QWidget* m_face = nullptr;
};
