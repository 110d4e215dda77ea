#include "ui/attention/attention_panel.h"

#include "core/spawn.h"
#include "model/code_target.h"
#include "model/opener.h"
#include "model/overlays.h"
#include "model/showcase.h"
#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr double panelWidth = 380;
constexpr double headingHeight = 36;
constexpr double headingPad = 14;
constexpr double headingGap = 8;
constexpr double bodyPad = 5;
constexpr double rowSpacing = 2;
constexpr double rowHeight = 30;
constexpr double rowPad = 9;
constexpr double cellGap = 10;
constexpr double severityColumn = 66;

void openInCode(Opener& opener, const QString& repo, const CodeTarget& target)
{
    spawn(opener.openInCode(repo, target), &opener, QStringLiteral("opening what needs attention"));
}

}

AttentionPanel::AttentionPanel(Overlays& overlays, QString title, QString subtitle, QList<Row> rows, QWidget* parent)
    : QWidget(parent)
    , m_overlays(overlays)
    , m_title(std::move(title))
    , m_subtitle(std::move(subtitle))
    , m_rows(std::move(rows))
{
    setMouseTracking(true);
    setFixedWidth(int(panelWidth));
    setFixedHeight(sizeHint().height());
    followTextSize(this);
}

QRectF AttentionPanel::rowFrame(qsizetype index) const
{
    double y = headingHeight + 1 + bodyPad;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].footer && (i == 0 || !m_rows[i - 1].footer))
            y += bodyPad + 1 + bodyPad - rowSpacing;
        if (i == index)
            return QRectF(bodyPad, y, panelWidth - 2 * bodyPad, rowHeight);
        y += rowHeight + rowSpacing;
    }
    return {};
}

QSize AttentionPanel::sizeHint() const
{
    const QRectF last = m_rows.isEmpty() ? QRectF(0, headingHeight + 1, 0, 0) : rowFrame(m_rows.size() - 1);
    return QSize(int(panelWidth), int(std::ceil(last.bottom() + bodyPad)));
}

void AttentionPanel::choose(qsizetype index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    // The panel goes with the dropdown; the action is copied first.
    const std::function<void()> action = m_rows[index].action;
    m_overlays.setDropdown(nullptr);
    if (action)
        action();
}

std::optional<qsizetype> AttentionPanel::rowAt(QPointF point) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (rowFrame(i).contains(point))
            return i;
    }
    return std::nullopt;
}

void AttentionPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont titleFont = monoFont(11, QFont::Medium);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    const QFont subtitleFont = monoFont(11.5);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF subtitleMetrics(subtitleFont);
    const double titleBase = (headingHeight - titleMetrics.height()) / 2 + titleMetrics.ascent();
    painter.setFont(titleFont);
    painter.setPen(Palette::faint);
    const QString title = m_title.toUpper();
    painter.drawText(QPointF(headingPad, titleBase), title);
    const double subtitleLeft = headingPad + titleMetrics.horizontalAdvance(title) + headingGap;
    painter.setFont(subtitleFont);
    painter.setPen(Palette::dim);
    painter.drawText(QPointF(subtitleLeft, (headingHeight - subtitleMetrics.height()) / 2 + subtitleMetrics.ascent()),
        subtitleMetrics.elidedText(m_subtitle, Qt::ElideRight, panelWidth - headingPad - subtitleLeft));
    painter.fillRect(QRectF(0, headingHeight, width(), 1), Palette::rule);

    const QFont rowFont = monoFont(12.5);
    const QFontMetricsF rowMetrics(rowFont);
    painter.setFont(rowFont);
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        const QRectF frame = rowFrame(i);
        if (row.footer && (i == 0 || !m_rows[i - 1].footer))
            painter.fillRect(QRectF(0, frame.top() - bodyPad - 1, width(), 1), Palette::rule);
        if (m_hovered == i)
            Surfaces::fill(painter, frame, 6, Palette::white(0.06));
        const double baseline = frame.top() + (rowHeight - rowMetrics.height()) / 2 + rowMetrics.ascent();
        const double trailingWidth = rowMetrics.horizontalAdvance(row.trailing.text);
        const double right = frame.right() - rowPad - trailingWidth - cellGap;
        double x = frame.left() + rowPad;
        for (const Cell& cell : row.cells) {
            if (cell.text.isEmpty() && !cell.width)
                continue;
            const double room = std::max(0.0, (cell.width ? x + *cell.width : right) - x);
            const QString shown = rowMetrics.elidedText(cell.text, Qt::ElideRight, room);
            painter.setPen(cell.colour);
            painter.drawText(QPointF(x, baseline), shown);
            x += (cell.width ? *cell.width : rowMetrics.horizontalAdvance(shown)) + cellGap;
        }
        painter.setPen(row.trailing.colour);
        painter.drawText(QPointF(frame.right() - rowPad - trailingWidth, baseline), row.trailing.text);
    }
}

void AttentionPanel::mouseMoveEvent(QMouseEvent* event)
{
    const std::optional<qsizetype> hovered = rowAt(event->position());
    if (hovered != m_hovered) {
        m_hovered = hovered;
        update();
    }
}

void AttentionPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (const std::optional<qsizetype> index = rowAt(event->position()))
        choose(*index);
}

void AttentionPanel::leaveEvent(QEvent*)
{
    m_hovered.reset();
    update();
}

AttentionPanel* checksPanel(const RepoAttention& entry, Overlays& overlays, Opener& opener)
{
    QList<AttentionPanel::Row> rows;
    for (const FailingCheck& check : entry.failing) {
        AttentionPanel::Row row;
        row.cells = {{QStringLiteral("✕"), Palette::danger, {}}, {check.name, Palette::text, {}}};
        row.trailing = {check.runID ? QStringLiteral("→") : QStringLiteral("↗"), Palette::faint, {}};
        if (check.runID) {
            Opener* open = &opener;
            row.action = [open, repo = entry.repo, run = *check.runID] { openInCode(*open, repo, CodeTarget::run(run)); };
        } else if (check.url) {
            row.action = [url = *check.url] { openExternal(url); };
        }
        rows << row;
    }
    return new AttentionPanel(overlays, QStringLiteral("checks"),
        QStringLiteral("failing on ") + entry.branch + QStringLiteral(" in ") + entry.shortName(), rows);
}

AttentionPanel* alertsPanel(const RepoAttention& entry, Overlays& overlays, Opener& opener)
{
    Opener* open = &opener;
    QList<AttentionPanel::Row> rows;
    for (const AlertGroup& group : entry.alertGroups()) {
        const QString severity = group.worst.severity == QLatin1String("MODERATE") ? QStringLiteral("moderate")
                                                                                  : group.worst.severity.toLower();
        AttentionPanel::Row row;
        row.cells = {
            {severity, group.worst.severityRank() <= 1 ? Palette::danger : Palette::dim, severityColumn},
            {group.name, Palette::text, {}},
            {group.count >= 2 ? QStringLiteral("×") + QString::number(group.count) : QString(), Palette::faint, {}},
        };
        row.trailing = {QStringLiteral("›"), Palette::faint, {}};
        row.action = [open, repo = entry.repo, package = group.name] {
            openInCode(*open, repo, CodeTarget::security(package));
        };
        rows << row;
    }
    AttentionPanel::Row all;
    all.cells = {{QStringLiteral("all alerts"), Palette::dim, {}}};
    all.trailing = {QStringLiteral("›"), Palette::faint, {}};
    all.footer = true;
    all.action = [open, repo = entry.repo] { openInCode(*open, repo, CodeTarget::security()); };
    rows << all;
    return new AttentionPanel(overlays, QStringLiteral("security"),
        QString::number(entry.alertTotal) + QStringLiteral(" open in ") + entry.shortName(), rows);
}
