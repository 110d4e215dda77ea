/*
 * Builds the mark by way of text: markOutline computes the points of a hook and writes them as an
 * outline string, and parseIconPath reads such a string into a painter path. markPath joins both
 * hooks and keeps the result.
 */
#include "app/mark_path.h"

#include <QList>
#include <QPointF>
#include <QStringList>

#include <cmath>
#include <numbers>

namespace {

// Draws the numbers gathered for one command, then empties the list whatever was used, so that
// leftovers cannot slip into the next command.
void apply(QPainterPath& path, const QString& command, QList<double>& numbers)
{
    if ((command == QLatin1String("M") || command == QLatin1String("L")) && numbers.size() >= 2) {
        if (command == QLatin1String("M"))
            path.moveTo(numbers[0], numbers[1]);
        else
            path.lineTo(numbers[0], numbers[1]);
        // "M 0 0 10 0 10 5" moves to (0, 0) and draws lines to (10, 0) and (10, 5); a single
        // number at the end is left out.
        for (qsizetype i = 2; i + 1 < numbers.size(); i += 2)
            path.lineTo(numbers[i], numbers[i + 1]);
    } else if (command == QLatin1String("C")) {
        for (qsizetype i = 0; i + 5 < numbers.size(); i += 6)
            path.cubicTo(numbers[i], numbers[i + 1], numbers[i + 2], numbers[i + 3], numbers[i + 4], numbers[i + 5]);
    }
    numbers.clear();
}

// A quarter-turn-and-more arc of an ellipse about `centre`, from `from` to
// `to` degrees (0 is to the right, 90 downwards), `count` points with both ends.
QList<QPointF> arc(QPointF centre, double rx, double ry, double from, double to, int count)
{
    QList<QPointF> points;
    for (int i = 0; i < count; ++i) {
        // Dividing by count - 1 puts the last point exactly on `to`, so `count` must be at least
        // 2. From 90 to -90 in 100 points, each step is -180 / 99, about -1.82 degrees.
        const double angle = (from + (to - from) * i / (count - 1)) * std::numbers::pi / 180;
        points.append(centre + QPointF(rx * std::cos(angle), ry * std::sin(angle)));
    }
    return points;
}

}

QPainterPath parseIconPath(const QString& outline)
{
    QPainterPath path;
    QList<double> numbers;
    QString pending = QStringLiteral("M");
    const QStringList pieces = outline.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        if (piece.size() == 1 && QStringLiteral("MLCZ").contains(piece)) {
            // Numbers follow their command, so the next letter is the sign that the previous
            // command is complete.
            apply(path, pending, numbers);
            if (piece == QLatin1String("Z"))
                path.closeSubpath();
            else
                pending = piece;
            continue;
        }
        bool isNumber = false;
        const double value = piece.toDouble(&isNumber);
        if (isNumber)
            numbers.append(value);
    }
    // Draws the last command of an outline that does not end in "Z"; after a "Z" the list is empty
    // and nothing is added.
    apply(path, pending, numbers);
    return path;
}

QString markOutline(bool lower)
{
    // The upper hook: a bar along the top from the left edge, bending down
    // round the right into a foot that ends at x = 50, where the lower hook
    // (the same turned) begins.
    const QPointF centre(61.5, 37);
    QList<QPointF> points{{50, 41.5}};
    // The inner arc starts at (61.5, 37 + 4.5), level with the first point, and ends at y = 32.5,
    // where the bar's lower edge runs.
    points += arc(centre, 8, 4.5, 90, -90, 100);
    points += {{17.5, 32.5}, {17.5, 15.5}};
    points += arc(centre, 25, 21.5, -90, 90, 161);
    points.append({50, 58.5});

    QStringList tokens;
    for (qsizetype i = 0; i < points.size(); ++i) {
        // The half turn takes (50, 41.5) to (50, 58.5), the upper hook's last point, so the two
        // hooks meet along x = 50.
        const QPointF p = lower ? QPointF(100, 100) - points[i] : points[i];
        tokens << (i == 0 ? QStringLiteral("M") : QStringLiteral("L")) << QString::number(p.x(), 'f', 3)
               << QString::number(p.y(), 'f', 3);
    }
    tokens << QStringLiteral("Z");
    return tokens.join(QLatin1Char(' '));
}

const QPainterPath& markPath()
{
    static const QPainterPath path = [] {
        QPainterPath both;
        both.addPath(parseIconPath(markOutline(false)));
        both.addPath(parseIconPath(markOutline(true)));
        return both;
    }();
    return path;
}
