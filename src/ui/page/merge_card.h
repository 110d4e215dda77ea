#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The words of the page's merge confirmations, worked out from plain facts so
// the cards can be checked without a window. Pure; any thread.
namespace MergeCard {

// What the merge card reads when it opens.
struct Facts {
    qint64 number = 0;
    QString base;                      // the branch merged into
    int failing = 0;                   // checks of the head that failed
    int running = 0;                   // checks of the head still running
    QStringList hardBlockers;          // texts of the blockers that forbid the merge, in order
    std::optional<QString> dependencies; // the dependency review's sentence, when it has one
    bool offersAutoMerge = false;
};

struct Texts {
    QString title;
    std::optional<QString> warning;
    QString message;
};

// "2 checks are failing", "1 check is still running": `count` checks and
// what they are doing, singular for one.
QString checkCount(int count, const QString& doing);

// The merge card: its title, the warning (blockers, else failing, else
// running checks, with the dependency sentence added) and the message.
Texts merge(const Facts& facts);

// The merge card's button while it shows: "auto-merge" when the automatic
// merge is chosen, "merge" for the merge method or when fewer than two
// methods are allowed, else the method ("squash").
QString confirmLabel(bool autoMerge, const QString& method, int allowedMethods);

// The merge-queue card.
Texts queue(qint64 number, const QString& base, int failing);

// The update card's message: "Merges 3 new commits from main into this
// branch, on GitHub. Its checks run again."
QString updateMessage(qint64 behindBy, const QString& base);

// The revert card's message.
QString revertMessage(const QString& base);

// The toast after a merge: "Merged #12 into main", with " · deleted <branch>"
// when the branch went.
QString mergedToast(qint64 number, const QString& base, const std::optional<QString>& deletedBranch);

}
