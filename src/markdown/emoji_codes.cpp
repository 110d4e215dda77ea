/*
 * Replaces emoji short codes in text with their characters, using a table built from GitHub's
 * "emojis" reply. load fetches the reply once, characters turns the picture addresses into text,
 * and mapChanged announces the filled table. replace keeps no state and works on whichever table
 * it is given.
 */
#include "markdown/emoji_codes.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>

EmojiCodes& EmojiCodes::shared()
{
    // Parented to the application, so it goes with the event loop it lives on.
    static EmojiCodes* codes = [] {
        // The first call has to come after the application object exists, or the instance gets no
        // parent.
        auto* made = new EmojiCodes;
        made->setParent(QCoreApplication::instance());
        return made;
    }();
    return *codes;
}

QCoro::Task<> EmojiCodes::load(GitHub gh)
{
    if (!m_map.isEmpty() || m_loading)
        co_return;
    // Set before the wait, so a second call during the request returns at once.
    m_loading = true;
    QPointer<EmojiCodes> self(this);
    QMap<QString, QString> reply;
    bool loaded = false;
    try {
        const QString path = QStringLiteral("emojis");
        reply = co_await gh.get<QMap<QString, QString>>(path);
        loaded = true;
    } catch (...) {
        // Codes stay as typed until a later start-up loads the list.
    }
    if (!self)
        co_return;
    if (loaded) {
        QMap<QString, QString> found = characters(reply);
        // The map is still empty here, so a reply without usable entries changes nothing, sends no
        // signal and leaves a later load free to try again.
        if (found != m_map) {
            m_map = std::move(found);
            Q_EMIT mapChanged();
        }
    }
    m_loading = false;
}

QMap<QString, QString> EmojiCodes::characters(const QMap<QString, QString>& reply)
{
    // Captures the code points from the file name: "/unicode/1f1e8-1f1e6.png" gives two, which
    // together show one flag. Addresses of another form don't match and are left out.
    static const QRegularExpression unicodePicture(QStringLiteral("/unicode/([0-9a-f-]+)\\.png"));
    QMap<QString, QString> out;
    for (auto entry = reply.cbegin(); entry != reply.cend(); ++entry) {
        const QRegularExpressionMatch match = unicodePicture.match(entry.value());
        if (!match.hasMatch())
            continue;
        QString text;
        for (const QString& piece : match.captured(1).split(u'-', Qt::SkipEmptyParts)) {
            bool ok = false;
            const uint value = piece.toUInt(&ok, 16);
            // Surrogates and values above 0x10FFFF are no characters on their own, so fromUcs4
            // must not get them.
            if (!ok || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
                continue;
            const char32_t scalar = value;
            text += QString::fromUcs4(&scalar, 1);
        }
        if (!text.isEmpty())
            out.insert(entry.key(), text);
    }
    return out;
}

QString EmojiCodes::replace(const QString& text, const QMap<QString, QString>& map)
{
    if (map.isEmpty() || !text.contains(u':'))
        return text;
    static const QRegularExpression code(QStringLiteral(R"(:([a-z0-9_+\-]+):)"));
    QStringList pieces = text.split(u'`');
    // Splitting at backticks puts text outside code at even indexes and text inside at odd ones,
    // so the step is 2. In "a `:b:` :c:" only "a " and " :c:" are searched.
    for (qsizetype i = 0; i < pieces.size(); i += 2) {
        const QString& piece = pieces.at(i);
        QString replaced;
        qsizetype from = 0;
        for (QRegularExpressionMatchIterator it = code.globalMatch(piece); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const auto found = map.constFind(match.captured(1));
            // An unknown code doesn't move `from`, so it is copied as typed along with the text
            // before the next replacement or at the end.
            if (found == map.constEnd())
                continue;
            replaced += QStringView(piece).sliced(from, match.capturedStart() - from);
            replaced += *found;
            from = match.capturedEnd();
        }
        // `from` is still 0 when nothing was replaced, and the piece then stays untouched.
        if (from > 0)
            pieces[i] = replaced + piece.sliced(from);
    }
    return pieces.join(u'`');
}
