/*
 * Carries the colour runs of a source line onto its tab-expanded, cut text and paints that text
 * piece by piece. shownCodeRuns returns positions in the drawn string, the same units in which
 * paintCodeRuns takes its runs, from and to. Both walk the runs once from left to right, so the
 * runs must be in order and not overlap.
 */
#include "ui/diff/coloured_code.h"

#include "ui/kit/shaped_texts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>

#include <algorithm>

QList<CodeRun> shownCodeRuns(const ColouredLine& line, int tabWidth, qsizetype shownSize)
{
    QList<CodeRun> shown;
    shown.reserve(line.runs.size());
    qsizetype added = 0; // extra units the tabs so far became
    for (const CodeRun& run : line.runs) {
        const qsizetype start = run.start + added;
        if (start >= shownSize)
            break;
        // Counted after the start and before the end, so a run's own tabs widen it and shift only
        // later runs: with tabWidth 4, a run 0–2 holding one tab becomes 0–5.
        added += line.textOf(run).count(u'\t') * (tabWidth - 1);
        const qsizetype end = std::min(run.end() + added, shownSize);
        shown.append(CodeRun{qint32(start), qint32(end - start), run.token});
    }
    return shown;
}

void paintCodeRuns(QPainter& painter, const QRectF& rect, const QString& shown, const QList<CodeRun>& runs,
    qsizetype from, qsizetype to, const QColor& plain)
{
    const QFontMetricsF metrics(painter.font());
    // A piece is measured and shaped once, not again on every frame that shows its line.
    ShapedTexts& shaped = ShapedTexts::in(painter.font());
    const double baseline = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
    const double right = painter.hasClipping() ? painter.clipBoundingRect().right() : rect.right();
    double x = rect.left();
    qsizetype at = from;
    const auto draw = [&](qsizetype end, const QColor& colour) {
        if (end <= at)
            return;
        const QString piece = shown.mid(at, end - at);
        painter.setPen(colour);
        x += shaped.draw(painter, QPointF(x, baseline), piece);
        at = end;
    };
    const auto first = std::lower_bound(
        runs.begin(), runs.end(), from, [](const CodeRun& run, qsizetype unit) { return run.end() <= unit; });
    for (auto run = first; run != runs.end() && at < to && x <= right; ++run) {
        // Fills any gap before the run; draws nothing when the run starts at or before the current
        // unit.
        draw(std::min<qsizetype>(run->start, to), plain);
        draw(std::min(run->end(), to), codeTokenColour(run->token).value_or(plain));
    }
    if (x <= right)
        draw(to, plain);
}
