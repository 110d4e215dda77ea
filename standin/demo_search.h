#pragma once

#include "demo_sample.h"

#include <QDateTime>
#include <QString>

// Whether a conversation answers an issue search of GitHub's query language,
// for the qualifiers the application asks with: is:open|closed|pr|issue|draft,
// archived:, author:, assignee:, review-requested:, mentions:, user:, repo:,
// label:, review:approved|changes_requested, status:success|failure|pending,
// updated:>=DATE, each negated with a leading "-"; "@me" names `me`. A word
// without a qualifier must appear in the title or the body; a qualifier it
// does not know is ignored, as GitHub ignores one it cannot apply. Pure.
bool matchesSearch(
    const DemoConversation& conversation, const QString& query, const QString& me, const QDateTime& updated);
