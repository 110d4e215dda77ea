/*
 * Reads the feed as a stream of XML tokens, filling one item at a time. Characters gather in a
 * buffer, an end tag inside an item passes them to the matching field, and the item's own end tag
 * adds it to the list. Descriptions are further cut into notes and stripped to plain text. An
 * error anywhere discards the items read so far.
 */
#include "maker/feed_item.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

// An optional sign and decimal digits only, within 64 bits; else 0.
qint64 buildNumber(const QString& text)
{
    // The pattern settles the form, so the conversion below fails only on size: a number of twenty
    // nines passes here but overflows and gives 0.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!digits.match(text).hasMatch())
        return 0;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? value : 0;
}

// RFC 822 lets a date end in a zone's name; Qt reads only a numeric offset.
QString withNumericZone(const QString& text)
{
    static const QHash<QString, QString> offsets{
        {QStringLiteral("UT"), QStringLiteral("+0000")},
        {QStringLiteral("UTC"), QStringLiteral("+0000")},
        {QStringLiteral("GMT"), QStringLiteral("+0000")},
        {QStringLiteral("EST"), QStringLiteral("-0500")},
        {QStringLiteral("EDT"), QStringLiteral("-0400")},
        {QStringLiteral("CST"), QStringLiteral("-0600")},
        {QStringLiteral("CDT"), QStringLiteral("-0500")},
        {QStringLiteral("MST"), QStringLiteral("-0700")},
        {QStringLiteral("MDT"), QStringLiteral("-0600")},
        {QStringLiteral("PST"), QStringLiteral("-0800")},
        {QStringLiteral("PDT"), QStringLiteral("-0700")},
    };
    // "10:00:00 EST" becomes "10:00:00 -0500". An ending not in the table, such as a numeric
    // offset, leaves the text unchanged. Without a space the index is -1, so the whole text is
    // looked up.
    const qsizetype space = text.lastIndexOf(u' ');
    const auto offset = offsets.constFind(text.mid(space + 1));
    return offset == offsets.cend() ? text : text.left(space + 1) + *offset;
}

QString dayOf(const QString& text)
{
    // The day is that of the reader's time zone and can differ from the one written in the feed:
    // 23:30 at -0500 is 04:30 the next day in UTC.
    const QDateTime published = QDateTime::fromString(withNumericZone(text), Qt::RFC2822Date);
    return published.isValid() ? published.toLocalTime().toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// Elements not named here are ignored, and a repeated element overwrites the earlier value. The
// channel match is case-sensitive, so "Beta" leaves the item stable.
void take(FeedItem& item, QStringView element, const QString& text)
{
    if (element == u"sparkle:shortVersionString")
        item.version = text;
    else if (element == u"sparkle:version")
        item.build = buildNumber(text);
    else if (element == u"sparkle:channel")
        item.beta = text == u"beta";
    else if (element == u"pubDate")
        item.day = dayOf(text);
    else if (element == u"description")
        item.notes = feedNoteLines(text);
    else if (element == u"link")
        item.link = text;
}

}

std::optional<QList<FeedItem>> readFeedItems(const QByteArray& feed)
{
    QXmlStreamReader reader(feed);
    // Names are matched with their prefix as written, so the prefix needs no namespace declaration
    // in the feed.
    reader.setNamespaceProcessing(false);
    QList<FeedItem> items;
    std::optional<FeedItem> current;
    QString text;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        // XML's predefined escapes arrive as ordinary characters, so refusing entity references
        // does not touch them.
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return std::nullopt;
        case QXmlStreamReader::StartElement:
            if (reader.qualifiedName() == u"item")
                current = FeedItem{};
            // Restarting at every start tag keeps the whitespace between elements out of the next
            // value.
            text.clear();
            break;
        case QXmlStreamReader::Characters:
            text += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            // Outside an item there is nothing to fill, which keeps the channel's own title and
            // link out.
            if (!current)
                break;
            if (reader.qualifiedName() == u"item") {
                items.append(*current);
                current.reset();
            } else {
                take(*current, reader.qualifiedName(), text.trimmed());
            }
            break;
        default:
            break;
        }
    }
    // The loop also ends on a parse error, so a feed cut off halfway has to be told apart from a
    // complete one here.
    if (reader.hasError())
        return std::nullopt;
    return items;
}

QStringList feedNoteLines(const QString& html)
{
    QStringList pieces;
    const QString open = QStringLiteral("<li>");
    if (html.contains(open)) {
        pieces = html.split(open);
        // The first piece is whatever stood before the first list item, such as an introduction,
        // and is not a note.
        pieces.removeFirst();
        for (QString& piece : pieces) {
            // A list item without its closing tag runs on to the start of the next one.
            const qsizetype end = piece.indexOf(QStringLiteral("</li>"));
            if (end >= 0)
                piece.truncate(end);
        }
    } else {
        pieces = {html};
    }
    QStringList notes;
    for (const QString& piece : std::as_const(pieces)) {
        const QString note = feedPlainText(piece);
        if (!note.isEmpty())
            notes.append(note);
    }
    return notes;
}

QString feedPlainText(const QString& html)
{
    // At least one character must stand between the brackets, and a "<" with no later ">" stays as
    // text.
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    QString text = html;
    text.remove(tag);
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&#x27;"), QStringLiteral("'"))
        .replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    return text.trimmed();
}
