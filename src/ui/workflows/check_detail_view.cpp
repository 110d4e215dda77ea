/*
 * Shows one check's detail as a column of two parts: a face that refresh throws away and builds
 * anew on each change of the CheckDetail, and below it a job log that is made once and then only
 * handed newer jobs. refresh shows the first that applies of loading, job, output, problem and the
 * closing line, so the order of its tests decides what wins.
 */
#include "ui/workflows/check_detail_view.h"

#include "ui/kit/bare_box.h"
#include "ui/kit/fonts.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/type_scale.h"
#include "ui/workflows/job_log.h"
#include "ui/workflows/step_row.h"
#include "workflows/check_detail.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QLabel>
#include <QPainter>

namespace {

constexpr double checkTextSize = TypeScale::detail.size;
constexpr int lineHeight = 26;

QWidget* line(QWidget* content)
{
    auto* holder = new QWidget;
    holder->setFixedHeight(lineHeight);
    auto* row = bareRow(holder, 8);
    row->addWidget(content);
    row->addStretch(1);
    return holder;
}

QWidget* dimLine(const QString& text)
{
    return line(new KitLabel(text, {.size = checkTextSize, .colour = Palette::faint}));
}

// The check run's own text on a dark plate, wrapping, selectable.
class OutputPlate final : public QLabel {
public:
    explicit OutputPlate(const QString& text)
    {
        // The format is set before the text, so markup in what a check wrote is shown as typed and
        // not rendered.
        setTextFormat(Qt::PlainText);
        setText(text);
        setWordWrap(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setFont(monoFont(checkTextSize));
        setContentsMargins(Spacing::roomy, Spacing::roomy, Spacing::roomy, Spacing::roomy);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, Palette::soft);
        setPalette(colours);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::black(0.25));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        // Two painters can't be active on one widget, so this one ends before QLabel opens its own
        // to draw the text over the plate.
        painter.end();
        QLabel::paintEvent(event);
    }
};

}

CheckDetailView::CheckDetailView(CheckDetail& detail, Session& session, QWidget* parent)
    : QWidget(parent)
    , m_detail(detail)
    , m_session(session)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    connect(&detail, &CheckDetail::changed, this, &CheckDetailView::refresh);
    // m_detail is a reference and dangles from here on. The flag is set at once while the deletion
    // waits for the event loop, so holders must ask orphaned() before they use detail().
    connect(&detail, &QObject::destroyed, this, [this] {
        m_orphaned = true;
        deleteLater();
    });
    refresh();
}

void CheckDetailView::refresh()
{
    // Null on the first call, which delete accepts. Later it takes the old face out of the layout
    // along with its rows.
    delete m_face;
    m_face = new QWidget(this);
    auto* face = bareColumn(m_face, 0);
    // Index 0 keeps the new face above the log, which stays in the column across refreshes.
    m_column->insertWidget(0, m_face);

    const std::optional<GHRunJob>& job = m_detail.job();
    if (!m_detail.loaded()) {
        QWidget* loading = line(tintedSpinner(checkTextSize, Palette::dim));
        // Index 1 lies between the spinner and the stretch that line() added, so the text sits
        // right beside the spinner.
        static_cast<QHBoxLayout*>(loading->layout())
            ->insertWidget(
                1, new KitLabel(QStringLiteral("loading…"), {.size = checkTextSize, .colour = Palette::faint}));
        face->addWidget(loading);
        return;
    }
    if (job) {
        if (job->steps && !job->steps->isEmpty()) {
            // Read once, so that all steps are measured against the same moment.
            const QDateTime now = m_detail.now();
            for (const GHRunJob::Step& step : *job->steps)
                face->addWidget(new StepRow(StepRow::faceOf(step, now)));
        } else {
            face->addWidget(dimLine(QStringLiteral("no steps yet")));
        }
        if (m_jobLog) {
            m_jobLog->setJob(*job);
        } else {
            // A child of this view and not of the face, or the next refresh would delete it with
            // the face.
            m_jobLog = new JobLog(m_session, m_detail.repoFullName(), *job, this);
            m_column->addWidget(m_jobLog);
        }
        return;
    }
    // Reached only without a job. An empty output counts as none, so a problem can still show.
    if (const std::optional<QString>& output = m_detail.output(); output && !output->isEmpty()) {
        face->addWidget(new OutputPlate(*output));
        return;
    }
    if (const std::optional<QString>& problem = m_detail.problem()) {
        auto* reason = new KitLabel(*problem, {.size = checkTextSize, .colour = Palette::danger});
        reason->setWordWrap(true);
        face->addWidget(reason);
        return;
    }
    face->addWidget(dimLine(checkSaysNothingLine()));
}
