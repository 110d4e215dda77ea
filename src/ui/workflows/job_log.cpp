/*
 * Shows one face at a time in a bare column: the log's lines, the problem, or a row for a log not
 * loaded yet. The loader holds that state, and its changed signal leads to rebuild(), which drops
 * the current face and builds the next from what the loader has. A press on "show log" goes
 * through load(), which hands the loader the session's client, the repository and the job's id.
 */
#include "ui/workflows/job_log.h"

#include "model/session.h"
#include "platform/url_opener.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/type_scale.h"
#include "ui/workflows/job_log_box.h"
#include "workflows/log_loader.h"

#include <QBoxLayout>
#include <QUrl>

namespace {

constexpr double faceSize = TypeScale::detail.size;
constexpr double countSize = TypeScale::secondary.size;

KitLabel::Style dimText(double size) { return {.size = size, .colour = Palette::faint}; }

}

JobLog::JobLog(Session& session, QString repoFullName, GHRunJob job, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_repo(std::move(repoFullName))
    , m_job(std::move(job))
    , m_loader(new LogLoader(this))
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    connect(m_loader, &LogLoader::changed, this, &JobLog::rebuild);
    rebuild();
}

void JobLog::setJob(const GHRunJob& job)
{
    if (job == m_job)
        return;
    m_job = job;
    // A face with lines or a problem stays, along with its scroll position and selection; the
    // not-loaded face is the one that follows the job's status.
    if (!m_loader->lines() && !m_loader->problem())
        rebuild();
}

void JobLog::load() { m_loader->load(m_session.gh(), m_repo, m_job.id); }

void JobLog::rebuild()
{
    if (m_face) {
        // Gone from the tree at once; deleted later, since the press that
        // brought the change may come from a button inside it.
        m_layout->removeWidget(m_face);
        m_face->hide();
        m_face->setParent(nullptr);
        m_face->deleteLater();
        m_face = nullptr;
    }
    // Lines win over a problem should the loader have both.
    if (const auto& lines = m_loader->lines()) {
        m_face = linesFace(*lines);
    } else if (const auto& problem = m_loader->problem()) {
        // The problem's text under 8 points of space.
        m_face = new QWidget(this);
        auto* column = new QVBoxLayout(m_face);
        column->setContentsMargins(0, Spacing::base, 0, 0);
        auto* text = new KitLabel(*problem, dimText(faceSize), m_face);
        text->setObjectName(QStringLiteral("logProblem"));
        text->setWordWrap(true);
        column->addWidget(text);
    } else {
        m_face = notLoadedFace();
    }
    m_layout->addWidget(m_face, 0, Qt::AlignTop);
}

QWidget* JobLog::notLoadedFace()
{
    auto* face = new QWidget(this);
    auto* row = bareRow(face, 8);
    // This stretch and the one at the end centre whatever stands between them.
    row->addStretch();
    if (m_loader->loading()) {
        row->addWidget(tintedSpinner(faceSize, Palette::dim, face));
        row->addWidget(new KitLabel(QStringLiteral("loading the log…"), dimText(faceSize), face));
    } else if (m_job.status == QStringLiteral("completed")) {
        auto* show = new StyledButton(QStringLiteral("show log"), MiniButtonStyle{}, face);
        show->setObjectName(QStringLiteral("showLog"));
        connect(show, &QAbstractButton::clicked, this, &JobLog::load);
        row->addWidget(show);
    } else {
        row->addWidget(new KitLabel(QStringLiteral("the log shows once the job ends"), dimText(faceSize), face));
    }
    row->addStretch();
    return face;
}

QWidget* JobLog::linesFace(const QStringList& lines)
{
    auto* face = new QWidget(this);
    auto* column = bareColumn(face, 6);
    const qsizetype shown = std::min(lines.size(), shownLines);
    if (shown < lines.size()) {
        auto* count = new QWidget(face);
        count->setObjectName(QStringLiteral("logCount"));
        auto* row = bareRow(count, 8);
        row->addStretch();
        row->addWidget(new KitLabel(
            QStringLiteral("the last %1 of %2 lines").arg(shown).arg(lines.size()), dimText(countSize), count));
        if (m_job.htmlUrl) {
            auto* full = new StyledButton(QStringLiteral("↗ full log"), MiniButtonStyle{}, count);
            full->setObjectName(QStringLiteral("fullLog"));
            // The handler keeps its own copy of the address, so a later setJob() doesn't change it
            // under the button.
            connect(full, &QAbstractButton::clicked, this,
                [url = *m_job.htmlUrl] { UrlOpener::open(QUrl(url, QUrl::StrictMode)); });
            row->addWidget(full);
        }
        row->addStretch();
        column->addWidget(count);
    }
    auto* box = new JobLogBox(face);
    // Takes the tail: from index 400 for 1000 lines, from 0 when all fit or the log is empty.
    box->setLines(lines.sliced(lines.size() - shown));
    column->addWidget(box);
    return face;
}
