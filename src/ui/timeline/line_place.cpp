/*
 * Turns a review comment's path and line into short labels, with one shared way of shortening the
 * path.
 */
#include "ui/timeline/line_place.h"

#include "core/text_shortening.h"

namespace {

// 28 + 1 for the "…" + 19 = 48, so a shortened path is as long as the limit; change the three
// together.
constexpr int pathLimit = 48;
constexpr int pathHead = 28;
constexpr int pathTail = 19;

}

QString shortCommentPath(const QString& path) { return keepEnds(path, pathLimit, pathHead, pathTail); }

QString linePlace(const GHReviewComment& comment)
{
    const std::optional<qint64> line = comment.line ? comment.line : comment.originalLine;
    return shortCommentPath(comment.path) + (line ? u':' + QString::number(*line) : QString());
}

QString lineSummaryText(const QList<GHReviewComment>& placed)
{
    if (placed.size() == 1)
        return QStringLiteral("commented on ") + linePlace(placed.first());
    return QString::number(placed.size()) + QStringLiteral(" comments in the code");
}
