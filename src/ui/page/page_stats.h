#pragma once

#include "github/gh_pull.h"
#include "github/gh_review.h"
#include "github/pr_check.h"
#include "records/conversation.h"
#include "pulls/merge_gate.h"
#include "ui/kit/header_stat.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

// The statistics of the page's status strip, each worked out from the page's
// values: where the item stands, its checks, its reviews (or an issue's
// comments), its preview and when it changed. Pure; GUI thread for the colours
// only by habit, any thread works.
namespace PageStats {

using Stat = TippedStat;

struct MergeState {
    QString wide;
    QString compact;
    QColor colour;
    friend bool operator==(const MergeState&, const MergeState&) = default;
};

// What the page knows about the item, as the strip reads it.
struct Facts {
    Conversation item;
    std::optional<GHPull> pull;
    std::optional<MergeGate> gate;
    QList<PRCheck> checks;
    bool checksLoaded = false;
    QList<GHReview> reviews;
    QStringList blockerTexts; // all blockers, soft ones too, in order
    bool blocked = false; // a blocker forbids the merge and nothing bypasses it
    QString me; // the signed-in login; empty when none
    bool checksTab = false; // the checks tab shows
};

// Where the item stands (long form, short form and colour); the first row
// of the table that applies.
MergeState mergeState(const Facts& facts);
// The status statistic: "checking" with a spinner while GitHub has not said
// whether an open pull request can merge, else the merge state, with the
// blockers one per line as its tip.
Stat status(const Facts& facts, bool compact);
// The checks statistic of a pull request.
Stat checks(const Facts& facts, bool compact);
// Each reviewer's latest approval, change request or dismissal, by login
// (plain text order); dismissed reviewers left out.
QList<QPair<QString, QString>> reviewVerdicts(const QList<GHReview>& reviews);
// Logins joined by ", ", the signed-in user's as "you".
QString reviewerNames(const QStringList& logins, const QString& me);
// The reviews statistic of a pull request.
Stat reviews(const Facts& facts, bool compact);
// The comments statistic of an issue.
Stat comments(qint64 count);
// The host of a preview address as the strip shows it: a host longer than 26
// characters is cut to its first 15, "…" and its last 10.
QString previewHost(const QUrl& preview);
Stat preview(const QUrl& preview, bool compact);
// The mission slot of an issue whose mission is not running: its status
// title in lower case ("failed" red, "stopped" grey, green otherwise), the
// agent in the tip.
Stat mission(const QString& statusTitle, const QString& agentId);
// The mission slot while the conversation's mission runs: the agent as the
// label and "working MM:SS" since `startedAt` (never below zero) in green;
// its tip points to the run in the thread.
Stat working(const QString& agentId, const QDateTime& startedAt, const QDateTime& now);
// "updated" and how long ago ("now" for under a minute); without " ago" in
// the compact form.
Stat updated(const QString& time, const QDateTime& now, bool compact);

}
