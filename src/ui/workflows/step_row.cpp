/*
 * Paints one step of a job on a single line: mark, number, name and, if there is one, the time at
 * the right edge. faceOf() turns a step into a Face, a plain value with all that is shown, and
 * setFace() swaps it in, renewing the accessible text and the painting only when it differs.
 * sizeHint() and paintEvent() add up the same widths, so a change to one needs the same change in
 * the other.
 */
#include "ui/workflows/step_row.h"

#include "ui/kit/fonts.h"
#include "ui/kit/list_row_marks.h"
#include "ui/kit/palette.h"
#include "ui/kit/type_scale.h"
#include "ui/workflows/run_colour.h"
#include "workflows/run_conclusion_style.h"
#include "workflows/run_times.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr double stepRowHeight = 26;
constexpr double stepTextSize = TypeScale::detail.size;
constexpr double spacing = 10;
constexpr double stepRowMarkWidth = 14;
constexpr double numberWidth = 22;
constexpr double leastGap = 10;

}

StepRow::StepRow(Face face, QWidget* parent)
    : QWidget(parent)
    , m_face(std::move(face))
{
    setFixedHeight(int(stepRowHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    followTextSize(this);
    ListRowMarks::markRow(this);
    tellReaders();
}

void StepRow::tellReaders()
{
    QStringList said{
        QString::number(m_face.number) + u' ' + m_face.name, m_face.state, m_face.time.value_or(QString())};
    // Drops missing parts so no stray comma is read out: step 3 named Build, with state "failed"
    // and no time, gives "3 Build, failed".
    said.removeAll(QString());
    ListRowMarks::setText(this, said.join(QStringLiteral(", ")));
}

StepRow::Face StepRow::faceOf(const GHRunJob::Step& step, const QDateTime& now)
{
    const RunConclusionStyle style = runConclusionStyle(step.status, step.conclusion);
    return {.mark = style.mark,
        .markColour = runColour(style.colour),
        .number = step.number,
        .name = step.name,
        .skipped = step.conclusion == QStringLiteral("skipped"),
        .time = elapsedText(step.startedAt, step.completedAt, now),
        .state = runStateWords(step.status, step.conclusion)};
}

void StepRow::setFace(const Face& face)
{
    if (face == m_face)
        return;
    m_face = face;
    tellReaders();
    // The name and the time feed sizeHint(), so the layout has to ask again.
    updateGeometry();
    update();
}

QSize StepRow::minimumSizeHint() const
{
    // Leaves out the name and time, 14 + 22 + 20 = 56 wide, so a long name cannot hold the page
    // open; it is elided instead.
    return {int(stepRowMarkWidth + numberWidth + 2 * spacing), int(stepRowHeight)};
}

QSize StepRow::sizeHint() const
{
    const QFontMetricsF metrics(monoFont(stepTextSize));
    double width =
        stepRowMarkWidth + spacing + numberWidth + spacing + metrics.horizontalAdvance(m_face.name) + leastGap;
    if (m_face.time)
        width += spacing + metrics.horizontalAdvance(*m_face.time);
    // Rounded up, since losing a fraction of a pixel would elide a name that should just fit.
    return {int(std::ceil(width)), int(stepRowHeight)};
}

void StepRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFont font = monoFont(stepTextSize);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    const double h = height();
    painter.setPen(m_face.markColour);
    painter.drawText(QRectF(0, 0, stepRowMarkWidth, h), Qt::AlignCenter, m_face.mark);
    double x = stepRowMarkWidth + spacing;
    painter.setPen(Palette::faint);
    painter.drawText(QRectF(x, 0, numberWidth, h), Qt::AlignRight | Qt::AlignVCenter, QString::number(m_face.number));
    x += numberWidth + spacing;
    double end = width();
    if (m_face.time) {
        const double timeWidth = metrics.horizontalAdvance(*m_face.time);
        painter.drawText(QRectF(end - timeWidth, 0, timeWidth, h), Qt::AlignRight | Qt::AlignVCenter, *m_face.time);
        end -= timeWidth + spacing;
    }
    // Mirrors sizeHint(): a name 100 wide and a time 40 wide ask for 216. Here x is 56 and end is
    // 166, which leaves exactly 100 for the name.
    const double room = std::max(0.0, end - leastGap - x);
    painter.setPen(m_face.skipped ? Palette::faint : Palette::soft);
    painter.drawText(
        QRectF(x, 0, room, h), Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(m_face.name, Qt::ElideRight, room));
}
