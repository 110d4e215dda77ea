/*
 * Paints the newest commits as a column of fixed-height rows and turns mouse positions back into
 * row numbers. rowRect and rowAt share the same two constants, so painting, hover, tips and clicks
 * agree on where a row lies. The commits are read from CleanCardState on each call, not copied;
 * the widget remembers just the hovered row, with -1 for none. Moves and leaving go through
 * setHovered, while a left release asks the state to open the commit.
 */
#include "ui/changes/clean_card_commits.h"

#include "changes/clean_card_state.h"
#include "ui/changes/grained_fill.h"
#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/tip_region.h"
#include "ui/kit/type_scale.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int rowHeight = 30;
constexpr int edge = 4; // above the first row and below the last
constexpr double insetX = Spacing::ample;
constexpr double gap = 12;
constexpr double minimumSpace = 8;
constexpr double cleanCardCommitsRadius = 10;
constexpr double fillLevel = 20.0 / 255;

QFont rowFont() { return TypeScale::body.font(); }

}

CleanCardCommits::CleanCardCommits(CleanCardState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_tips(new TipRegion(this))
{
    setObjectName(QStringLiteral("cleanCommits"));
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    followTextSize(this);
}

QRect CleanCardCommits::rowRect(int row) const { return QRect(0, edge + row * rowHeight, width(), rowHeight); }

int CleanCardCommits::rowAt(const QPoint& point) const
{
    // The check against edge has to come before the division, which rounds towards zero: y = 1
    // would give (1 - 4) / 30 = 0 and hit the first row from the margin. With three rows, y = 34
    // is row 1, and y = 94 gives 3, which the size check turns into -1.
    if (point.y() < edge || point.x() < 0 || point.x() >= width())
        return -1;
    const int row = (point.y() - edge) / rowHeight;
    return row < m_state.commits().size() ? row : -1;
}

QString CleanCardCommits::tipOf(int row) const
{
    return m_state.unpushed(row) ? QStringLiteral("Only on this computer until you push")
                                 : QStringLiteral("Open the commit");
}

// Three commits give 3 * 30 + 2 * 4 = 98, which the Fixed vertical policy makes the height in a
// layout.
QSize CleanCardCommits::sizeHint() const { return QSize(320, int(m_state.commits().size()) * rowHeight + 2 * edge); }

void CleanCardCommits::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    paintGrainedFill(painter, area, fillLevel, cleanCardCommitsRadius);
    Surfaces::outline(painter, area, cleanCardCommitsRadius, Palette::white(0.06));

    const QFont font = rowFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    const QList<WorkingCopy::Commit>& commits = m_state.commits();
    const QString notPushed = QStringLiteral("not pushed");
    for (int row = 0; row < commits.size(); ++row) {
        const WorkingCopy::Commit& commit = commits[row];
        const QRectF line = rowRect(row);
        const bool unpushed = m_state.unpushed(row);
        if (row == m_hovered && !unpushed)
            painter.fillRect(line, Palette::white(0.03));
        // QRectF's bottom is top plus height, so this line lies on the next row's first point; the
        // last row has none.
        if (row + 1 < commits.size())
            painter.fillRect(QRectF(line.left(), line.bottom(), line.width(), 1), Palette::white(0.04));

        double x = line.left() + insetX;
        const double right = line.right() - insetX;
        const QString id = CleanCardState::shortSha(commit.sha);
        const double idWidth = metrics.horizontalAdvance(id);
        painter.setPen(unpushed ? Palette::warn : Palette::faint);
        painter.drawText(QRectF(x, line.top(), idWidth, line.height()), Qt::AlignVCenter | Qt::AlignLeft, id);
        x += idWidth + gap;

        const QString age = unpushed ? notPushed : commit.when;
        const double ageWidth = metrics.horizontalAdvance(age);
        painter.setPen(unpushed ? Palette::faded(Palette::warn, 0.8) : Palette::faint);
        painter.drawText(
            QRectF(right - ageWidth, line.top(), ageWidth, line.height()), Qt::AlignVCenter | Qt::AlignRight, age);

        // Subject and age stay at least 12 + 8 + 12 = 32 points apart; a widget too narrow for
        // that gives 0, not a negative width.
        const double subjectWidth = std::max(0.0, right - ageWidth - (gap + minimumSpace + gap) - x);
        painter.setPen(Palette::soft);
        painter.drawText(QRectF(x, line.top(), subjectWidth, line.height()), Qt::AlignVCenter | Qt::AlignLeft,
            metrics.elidedText(commit.subject, Qt::ElideRight, subjectWidth));
    }
}

void CleanCardCommits::mouseMoveEvent(QMouseEvent* event) { setHovered(rowAt(event->position().toPoint())); }

void CleanCardCommits::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The row under the release decides, not the one pressed; outside the rows nothing opens.
    const int row = rowAt(event->position().toPoint());
    if (row >= 0)
        m_state.openCommit(row);
}

void CleanCardCommits::leaveEvent(QEvent*) { setHovered(-1); }

void CleanCardCommits::setHovered(int row)
{
    // Runs before the early return below, so the tip gets its current text on each move, even
    // within one row.
    if (row < 0)
        m_tips->leave();
    else
        m_tips->hover(rowRect(row), tipOf(row));
    if (row == m_hovered)
        return;
    m_hovered = row;
    setCursor(row >= 0 && !m_state.unpushed(row) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}
