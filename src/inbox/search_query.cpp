/*
 * Parses the palette's text into typed qualifiers and free words, tests conversations against the
 * qualifiers, and writes them back as words. Parsing settles each word on its own, by the first
 * rule that fits. The local test and the remote query read the same fields but treat the author
 * "me" differently: one puts in the given login, the other leaves it to GitHub.
 */
#include "inbox/search_query.h"

#include <algorithm>
#include <utility>

namespace {

bool isOneOf(const QString& word, std::initializer_list<QLatin1StringView> choices)
{
    return std::any_of(choices.begin(), choices.end(), [&word](QLatin1StringView c) { return word == c; });
}

// Split at every white-space character, line breaks included.
QStringList splitAtWhiteSpace(const QString& text)
{
    QStringList words;
    QString word;
    for (const QChar c : text) {
        if (c.isSpace()) {
            // Runs of white space add no empty words, and exchange() hands over the word while
            // clearing it for the next.
            if (!word.isEmpty())
                words.append(std::exchange(word, QString()));
        } else {
            word.append(c);
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

// A "key:value" word that GitHub should see as typed: a colon inside it (not
// at either end), and not a web address.
bool isRawQualifier(const QString& word)
{
    return word.contains(u':') && !word.startsWith(u':') && !word.endsWith(u':')
        && !word.startsWith(QLatin1StringView("http"));
}

}

SearchQuery SearchQuery::parse(const QString& text)
{
    SearchQuery query;
    QStringList words;
    for (const QString& word : splitAtWhiteSpace(text)) {
        // Tests use the lowered word, while raw qualifiers and free words keep the typed case. "PR
        // @Mona label:Bug Crash" gives kind pr, author "mona", raw "label:Bug" and text "Crash".
        const QString w = word.toLower();
        // The known qualifiers must be tested before the raw one, because "is:open" has an inner
        // colon too. A bare "@", "author:" or "repo:" has no value, fails the raw test as well and
        // ends up as a free word.
        if (isOneOf(w,
                {QLatin1StringView("pr"), QLatin1StringView("prs"), QLatin1StringView("pulls"),
                    QLatin1StringView("is:pr")}))
            query.kind = Kind::pr;
        else if (isOneOf(w, {QLatin1StringView("issue"), QLatin1StringView("issues"), QLatin1StringView("is:issue")}))
            query.kind = Kind::issue;
        else if (isOneOf(
                     w, {QLatin1StringView("is:open"), QLatin1StringView("is:closed"), QLatin1StringView("is:merged")}))
            query.state = w.sliced(3);
        else if (w.startsWith(u'@') && w.size() > 1)
            query.author = w.sliced(1);
        else if (w.startsWith(QLatin1StringView("author:")) && w.size() > 7)
            query.author = w.sliced(7);
        else if (w.startsWith(QLatin1StringView("repo:")) && w.size() >= 6)
            query.repo = w.sliced(5);
        else if (isRawQualifier(w))
            query.raw.append(word);
        else
            words.append(word);
    }
    query.text = words.join(u' ');
    return query;
}

bool SearchQuery::matches(const Conversation& c, const QString& me) const
{
    if (kind && c.isPR != (*kind == Kind::pr))
        return false;
    if (author) {
        // When nobody is signed in, "me" is compared like any other login.
        const QString a = *author == QLatin1StringView("me") && !me.isEmpty() ? me.toLower() : *author;
        const QString login = c.author.toLower();
        // A login matches in full, with "[bot]" added, or by its beginning from three characters
        // on: "mon" finds "mona", but "mo" does not.
        if (login != a && login != a + QLatin1StringView("[bot]") && !(a.size() > 2 && login.startsWith(a)))
            return false;
    }
    if (repo && !c.repo.toLower().contains(*repo))
        return false;
    if (state) {
        if (*state == QLatin1StringView("open") && c.state != QLatin1StringView("open"))
            return false;
        // Any state other than open counts as closed, whether or not the conversation was merged.
        if (*state == QLatin1StringView("closed") && c.state == QLatin1StringView("open"))
            return false;
        if (*state == QLatin1StringView("merged") && !c.merged)
            return false;
    }
    return true;
}

QString SearchQuery::remoteQuery(const std::optional<QString>& repo) const
{
    QStringList words;
    if (kind)
        words.append(*kind == Kind::pr ? QStringLiteral("is:pr") : QStringLiteral("is:issue"));
    // GitHub resolves "@me" to the signed-in user, so no login is needed here.
    if (author)
        words.append(
            *author == QLatin1StringView("me") ? QStringLiteral("author:@me") : QStringLiteral("author:") + *author);
    if (state)
        words.append(QStringLiteral("is:") + *state);
    // The parameter hides the member of the same name.
    if (repo)
        words.append(QStringLiteral("repo:") + *repo);
    words.append(raw);
    return words.join(u' ');
}

// Each qualifier is written in a form that parse() reads back to the same value, so author "me"
// becomes "@me".
QStringList SearchQuery::terms() const
{
    QStringList words;
    if (kind)
        words.append(*kind == Kind::pr ? QStringLiteral("pr") : QStringLiteral("issue"));
    if (author)
        words.append(u'@' + *author);
    if (repo)
        words.append(QStringLiteral("repo:") + *repo);
    if (state)
        words.append(QStringLiteral("is:") + *state);
    words.append(raw);
    return words;
}

bool SearchQuery::isPlain() const { return !kind && !author && !repo && !state && raw.isEmpty(); }

QStringList searchWords(const QString& text) { return splitAtWhiteSpace(text.toLower()); }
