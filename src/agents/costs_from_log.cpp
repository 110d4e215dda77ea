/*
 * Reads the dollar figures out of log lines, accepts them only when their plain sum is close to
 * the stored cost, then adds them up again as rises through costSince.
 */
#include "agents/costs_from_log.h"

#include <algorithm>
#include <cmath>

std::optional<std::pair<double, double>> costsFromLog(const QStringList& logTexts, double storedCost)
{
    static const QString takeover = QStringLiteral(" takes over with a recap");
    static const QString prefix = QStringLiteral("cost $");

    QList<double> figures;
    for (const QString& text : logTexts) {
        if (text.endsWith(takeover))
            return std::nullopt;
        if (!text.startsWith(prefix))
            continue;
        qsizetype end = prefix.size();
        while (end < text.size() && ((text[end].isDigit() && text[end].unicode() < 128) || text[end] == u'.'))
            ++end;
        bool ok = false;
        const double figure = QStringView(text).mid(prefix.size(), end - prefix.size()).toDouble(&ok);
        if (ok)
            figures.append(figure);
    }
    if (figures.isEmpty())
        return std::nullopt;

    double sum = 0;
    for (double f : figures)
        sum += f;
    // The tolerance is one cent a figure: three figures may miss the stored cost by 0.03.
    if (std::abs(sum - storedCost) > figures.size() * 0.01)
        return std::nullopt;

    double total = 0, previous = 0;
    for (double f : figures) {
        // Figures 1.00, 1.50 and 0.20 add 1.00, 0.50 and, as a restart, 0.20: 1.70 in total,
        // against a plain sum of 2.70.
        total += costSince(previous, f);
        previous = f;
    }
    return std::pair{total, figures.last()};
}

double costSince(double previous, double figure)
{
    return std::max(0.0, figure >= previous ? figure - previous : figure);
}
