/*
 * Turns the typed text into a login and decides whether it may be invited, judging the cleaned
 * text and not the raw field.
 */
#include "admin/invite_form.h"

#include <algorithm>

namespace {

bool blank(QChar c) { return c == u' ' || c == u'\t'; }

bool asciiAlphanumeric(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

}

QString InviteForm::cleanedLogin() const
{
    qsizetype start = 0, end = login.size();
    while (start < end && blank(login[start]))
        ++start;
    while (end > start && blank(login[end - 1]))
        --end;
    QString cleaned = login.mid(start, end - start);
    // This runs after the trimming, so "@ octocat" keeps its inner space as " octocat", which
    // loginAllowed then refuses.
    cleaned.remove(u'@');
    return cleaned;
}

bool InviteForm::loginAllowed() const
{
    const QString name = cleanedLogin();
    if (name.isEmpty() || name.size() > 39 || name.startsWith(u'-') || name.endsWith(u'-')
        || name.contains(QStringLiteral("--")))
        return false;
    // Only ASCII passes, so an accented letter is refused.
    return std::all_of(name.begin(), name.end(), [](QChar c) { return asciiAlphanumeric(c) || c == u'-'; });
}
