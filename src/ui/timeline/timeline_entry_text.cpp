/*
 * Joins the parts of a row or a need into one spoken line, leaving out the separator of a part
 * that is absent.
 */
#include "ui/timeline/timeline_entry_text.h"

#include "pulls/timeline/conversation_head.h"

QString timelineRowText(const TimelineRow& row, const QString& me)
{
    if (row.shape == RowShape::botRun)
        return QStringLiteral("%1: %2 messages").arg(botRunAuthors(row.run)).arg(row.run.size());
    const QString author = authorName(row.message.author, me);
    return row.message.text.isEmpty() ? author : author + QStringLiteral(": ") + row.message.text;
}

QString timelineNeedText(const TimelineNeed& need)
{
    // With every part there it reads "who what, chip: gist".
    QString text = need.who + u' ' + need.what;
    if (need.chip)
        text += QStringLiteral(", ") + *need.chip;
    if (!need.gist.isEmpty())
        text += QStringLiteral(": ") + need.gist;
    return text;
}
