/*
 * Filters a diff down to one path's added and removed lines and paints them as rows of equal
 * height. setDiff stores what linesFor picks and derives the widget's fixed height and visibility
 * from the number of lines. paintEvent and both size hints read that same stored list, so the
 * three agree as long as it changes only through setDiff.
 */
#include "ui/code/code_file_change.h"

#include "ui/diff/coloured_code.h"
#include "ui/diff/diff_metrics.h"
#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/type_scale.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int rowHeight = 22;
constexpr int markWidth = 22;
constexpr int sidePadding = Spacing::roomy;
constexpr double corner = 6;
constexpr double textSize = TypeScale::body.size;
// Past this a line is cut anyway; nothing longer is coloured.
constexpr qsizetype maxColouredChars = 2000;

bool isAdded(const DiffLine& line) { return line.kind == DiffKind::add; }

// A line's code, coloured, cut with "…" where the row ends.
void paintCode(QPainter& painter, const QRectF& area, const QString& code)
{
    // Tabs become spaces before the cut, so the width is measured on the text that is really
    // drawn. The highlighter gets the code with its tabs still in, which is why shownCodeRuns also
    // needs the tab width and the drawn length.
    const QString expanded = QString(code).replace(u'\t', QString(codeTabWidth, u' '));
    const QString shown = painter.fontMetrics().elidedText(expanded, Qt::ElideRight, int(area.width()));
    const QList<CodeRun> runs =
        shownCodeRuns(highlightedCodeLine(code.left(maxColouredChars)), codeTabWidth, shown.size());
    paintCodeRuns(painter, area, shown, runs, 0, shown.size(), Palette::text);
}

}

CodeFileChange::CodeFileChange(const QList<DiffLine>& diff, const QString& path, QWidget* parent)
    : QWidget(parent)
    , m_path(path)
{
    setObjectName(QStringLiteral("codeFileChange"));
    followTextSize(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setDiff(diff);
}

void CodeFileChange::setDiff(const QList<DiffLine>& diff)
{
    QList<DiffLine> lines = linesFor(diff, m_path);
    // An empty list does not take this way out: m_lines starts empty, so a first diff without
    // lines for the path would compare equal and the widget would never be hidden.
    if (lines == m_lines && !m_lines.isEmpty())
        return;
    m_lines = std::move(lines);
    setFixedHeight(int(m_lines.size()) * rowHeight);
    setVisible(!m_lines.isEmpty());
    updateGeometry();
    update();
}

QList<DiffLine> CodeFileChange::linesFor(const QList<DiffLine>& diff, const QString& path)
{
    QList<DiffLine> picked;
    bool inFile = false;
    for (const DiffLine& line : diff) {
        // Each file line decides anew, and lines before the first one are skipped. For the path
        // a.cpp, the sequence file a.cpp, add, file b.cpp, del yields only the add.
        if (line.kind == DiffKind::file)
            inFile = line.text == path;
        else if (inFile && (line.kind == DiffKind::add || line.kind == DiffKind::del))
            picked.append(line);
    }
    return picked;
}

QSize CodeFileChange::sizeHint() const { return {240, int(m_lines.size()) * rowHeight}; }

// A minimum width of 0 lets a narrow column squeeze the widget; paintCode then cuts the code.
QSize CodeFileChange::minimumSizeHint() const { return {0, int(m_lines.size()) * rowHeight}; }

void CodeFileChange::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), corner, corner);
    painter.setClipPath(clip);
    painter.setFont(monoFont(textSize));
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const DiffLine& line = m_lines[i];
        const QRectF row(0, double(i * rowHeight), width(), rowHeight);
        if (!row.intersects(QRectF(rect())))
            continue;
        const bool added = isAdded(line);
        painter.fillRect(row, added ? Palette::faded(Palette::good, 0.09) : Palette::faded(Palette::danger, 0.10));
        const QRectF mark(row.left() + sidePadding, row.top(), markWidth, rowHeight);
        painter.setPen(added ? Palette::good : Palette::danger);
        painter.drawText(mark, Qt::AlignLeft | Qt::AlignVCenter, added ? QStringLiteral("+") : QStringLiteral("−"));
        paintCode(painter, row.adjusted(sidePadding + markWidth, 0, -sidePadding, 0), line.text);
    }
}
