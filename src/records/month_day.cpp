#include "records/month_day.h"

#include <QList>

namespace {

// A piece of a date pattern: a run of one field letter, or literal text
// (quotes already taken off).
struct Piece {
    QString text;
    bool field = false;
};

bool isFieldLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

QList<Piece> pieces(const QString& pattern)
{
    QList<Piece> out;
    auto literal = [&out](const QString& text) {
        if (out.isEmpty() || out.back().field)
            out.append(Piece{text, false});
        else
            out.back().text += text;
    };
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            const qsizetype close = pattern.indexOf(u'\'', i + 1);
            const qsizetype end = close < 0 ? pattern.size() : close;
            // Two quotes in a row stand for one quote.
            literal(end == i + 1 ? QStringLiteral("'") : pattern.mid(i + 1, end - i - 1));
            i = end + 1;
        } else if (isFieldLetter(c)) {
            qsizetype end = i;
            while (end < pattern.size() && pattern[end] == c)
                ++end;
            out.append(Piece{pattern.mid(i, end - i), true});
            i = end;
        } else {
            literal(QString(c));
            ++i;
        }
    }
    return out;
}

bool keeps(const Piece& piece)
{
    const QChar letter = piece.text.front();
    return letter == u'M' || letter == u'L' || (letter == u'd' && piece.text.size() <= 2);
}

// Month names become abbreviated, numeric months and days lose the leading zero.
QString shortened(const Piece& piece)
{
    if (piece.text.front() == u'd')
        return QStringLiteral("d");
    return piece.text.size() >= 3 ? QStringLiteral("MMM") : QStringLiteral("M");
}

QString quoted(const QString& text)
{
    if (text.isEmpty())
        return {};
    QString inner = text;
    inner.replace(QStringLiteral("'"), QStringLiteral("''"));
    return u'\'' + inner + u'\'';
}

// What follows the last kept field up to the next dropped one, without the
// separators that led to the dropped field: "日" stays, ", " goes.
QString tail(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1].isSpace() || text[end - 1] == u','))
        --end;
    return text.left(end);
}

QString monthDayPattern(const QLocale& locale)
{
    const QList<Piece> all = pieces(locale.dateFormat(QLocale::LongFormat));
    QList<qsizetype> kept;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i].field && keeps(all[i]))
            kept.append(i);
    }
    if (kept.size() != 2)
        return QStringLiteral("MMM d");
    QString between;
    for (qsizetype i = kept[0] + 1; i < kept[1]; ++i) {
        // A dropped field between the two leaves a plain space.
        if (all[i].field) {
            between = QStringLiteral(" ");
            break;
        }
        between += all[i].text;
    }
    QString pattern = shortened(all[kept[0]]) + quoted(between) + shortened(all[kept[1]]);
    if (kept[1] + 1 < all.size() && !all[kept[1] + 1].field)
        pattern += quoted(tail(all[kept[1] + 1].text));
    return pattern;
}

}

QString monthAndDay(const QDate& date, const QLocale& locale) { return locale.toString(date, monthDayPattern(locale)); }
