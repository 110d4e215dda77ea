/*
 * Builds the question shown before a push, or a refusal when there is nothing to commit. Changed
 * files are split by name into kept and secret-looking ones; then a held hit, or else a fresh scan
 * of the diff, decides the warning; then the mission's target or pull request decides title,
 * destination and button. The caller's push is stored in the request's action and runs from there,
 * for a held hit after releaseHit succeeds.
 */
#include "missions/push_confirmation.h"

#include "agents/mission_face.h"
#include "agents/secret_scan.h"
#include "missions/mission_page_texts.h"

#include <QPointer>

std::variant<ConfirmRequest, PushRefusal> pushConfirmation(MissionFace& mission, std::function<void()> push)
{
    if (mission.changedFiles().isEmpty())
        return PushRefusal{QStringLiteral("No changes to push.")};
    QStringList secret;
    QStringList kept;
    // Each path lands in exactly one list; the kept ones are counted as committed, the others are
    // named as left out.
    for (const QString& path : mission.changedFiles())
        (looksLikeSecretFile(path) ? secret : kept).append(path);
    if (kept.isEmpty()) {
        return PushRefusal{QStringLiteral("Nothing to push: only secret-looking files changed (")
            + secret.join(QStringLiteral(", ")) + QStringLiteral(").")};
    }

    constexpr qsizetype listed = 6;
    // With eight kept files, six are named and the text ends in " and 2 more"; with six or fewer,
    // mid returns them all and nothing is added.
    QString files = kept.mid(0, listed).join(QStringLiteral(", "));
    if (kept.size() > listed)
        files += QStringLiteral(" and ") + QString::number(kept.size() - listed) + QStringLiteral(" more");
    QString message = QStringLiteral("Commits ") + QString::number(kept.size()) + QStringLiteral(" file")
        + (kept.size() == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(": ") + files + u'.';
    if (!secret.isEmpty()) {
        message += QStringLiteral(" Left out (they look like secrets, and stay on this computer): ")
            + secret.join(QStringLiteral(", ")) + u'.';
    }

    // A push held back by what it would send names the first hit; confirming
    // lets that one through, and the push then holds on any other.
    const QList<SecretScan::Hit>& held = mission.heldHits();
    std::optional<SecretScan::Hit> releasing;
    QList<SecretScan::Hit> hits = SecretScan::scan(mission.diff());
    // Files with secret-looking names are left out of the commit, so hits in them would warn about
    // lines that stay here.
    hits.removeIf([](const SecretScan::Hit& hit) { return looksLikeSecretFile(hit.path); });
    std::optional<QString> warning;
    // A held hit takes precedence: the warning names it, and the fresh scan's hits go unmentioned.
    // With three held, the text ends in " (+2 more)".
    if (!held.isEmpty()) {
        releasing = held.first();
        QString text = QStringLiteral("held back: ") + SecretScan::describe(*releasing);
        if (held.size() > 1)
            text += QStringLiteral(" (+") + QString::number(held.size() - 1) + QStringLiteral(" more)");
        warning = text;
        message = QStringLiteral("The last push was held back because ") + SecretScan::describe(*releasing)
            + QStringLiteral(". Confirming lets it through for this mission. ") + message;
    } else if (!hits.isEmpty()) {
        const SecretScan::Hit& first = hits.first();
        // Gives the form "src/a.cpp:12 looks like ...", without the colon and number when the hit
        // has no line.
        QString text = first.path + (first.line ? u':' + QString::number(*first.line) : QString())
            + QStringLiteral(" looks like ") + first.what;
        if (hits.size() > 1)
            text += QStringLiteral(" (+") + QString::number(hits.size() - 1) + QStringLiteral(" more)");
        warning = text;
    }

    ConfirmRequest request;
    const QString repo = mission.repo().fullName;
    // An explicit target comes first, then a pull request the mission already has; with neither,
    // the push opens a new one.
    if (const std::optional<MissionTarget>& target = mission.target()) {
        const QString pr = QString::number(target->pr);
        request.title = QStringLiteral("Push to pull request #") + pr + u'?';
        message += QStringLiteral(" Then pushes to ") + target->branch + QStringLiteral(", the branch of #") + pr
            + QStringLiteral(" in ") + repo + u'.';
        request.confirm = QStringLiteral("push");
    } else if (mission.prURL()) {
        request.title = QStringLiteral("Push to the pull request?");
        message +=
            QStringLiteral(" Then pushes ") + mission.branch() + QStringLiteral(", the branch of its pull request.");
        request.confirm = QStringLiteral("push");
    } else {
        request.title = QStringLiteral("Open a pull request for ") + mission.branch() + u'?';
        message += QStringLiteral(" Then pushes ") + mission.branch() + QStringLiteral(" to ") + repo
            + QStringLiteral(" and opens a pull request into ") + mission.repo().defaultBranch + u'.';
        request.confirm = QStringLiteral("open pull request");
    }
    if (warning)
        request.confirm += QStringLiteral(" anyway");
    request.warning = warning;
    request.message = message;
    request.anchor = MissionPageTexts::anchorId(QStringLiteral("push"), mission);
    if (releasing) {
        // A card left open while another push ran may name a hit no longer
        // held: then nothing is released and nothing goes.
        request.action = [guarded = QPointer<MissionFace>(&mission), hit = *releasing, push = std::move(push)] {
            // The card may outlive the mission; the weak pointer is then null and push is not
            // called.
            if (guarded && guarded->releaseHit(hit))
                push();
        };
    } else {
        request.action = std::move(push);
    }
    return request;
}
