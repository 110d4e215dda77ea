/*
 * Builds the string keys that tie comments to diff rows, and groups comments under those keys.
 * Rows and comments are turned into keys by separate functions and matched by plain string
 * equality, so each must keep the same path, side and number layout. Changing the layout in one
 * place would leave comments without a row.
 */
#include "pulls/diff/diff_anchor.h"

namespace {

QString anchor(const QString& path, QLatin1String side, qint64 line)
{
    return path + u'#' + side + u'#' + QString::number(line);
}

} // namespace

QString rowAnchor(const QString& path, const DiffLine& row)
{
    if (row.kind == DiffKind::del)
        return anchor(path, QLatin1String("LEFT"), row.oldLine);
    return anchor(path, QLatin1String("RIGHT"), row.newLine);
}

QString commentAnchor(const GHReviewComment& comment)
{
    const QString side = comment.side.value_or(QStringLiteral("RIGHT"));
    const qint64 line = comment.line.value_or(comment.originalLine.value_or(0));
    return comment.path + u'#' + side + u'#' + QString::number(line);
}

QString commentAnchor(const PendingComment& comment)
{
    return comment.path + u'#' + comment.side + u'#' + QString::number(comment.line);
}

QSet<QString> diffAnchors(const QList<DiffLine>& lines)
{
    QSet<QString> anchors;
    QString path;
    for (const DiffLine& line : lines) {
        // A file line gets no anchor; it sets the path for the rows after it. Rows ahead of it use
        // the empty path, as in "#RIGHT#3".
        if (line.kind == DiffKind::file)
            path = line.text;
        else if (line.kind != DiffKind::hunk)
            anchors.insert(rowAnchor(path, line));
    }
    return anchors;
}

namespace {

template <class Comment>
QHash<QString, QList<Comment>> byAnchor(const QList<Comment>& comments)
{
    QHash<QString, QList<Comment>> out;
    for (const Comment& comment : comments)
        out[commentAnchor(comment)].append(comment);
    return out;
}

} // namespace

QHash<QString, QList<GHReviewComment>> commentsByAnchor(const QList<GHReviewComment>& comments)
{
    return byAnchor(comments);
}

QHash<QString, QList<PendingComment>> pendingByAnchor(const QList<PendingComment>& comments)
{
    return byAnchor(comments);
}
