/*
 * Checks what pushConfirmation answers before a mission's changes are pushed: either a card to
 * confirm or a refusal with a toast. The tests set changed files, a diff, a target or held hits on
 * a mission, then compare the wording of the answer. Files that look like secrets are left out of
 * the commit, while a secret-looking line in a file that stays adds a warning. Running the card's
 * action does the push, and for a held push it first releases the hit the card names.
 */
#include "missions/push_confirmation.h"

#include "agents/mission.h"
#include "support/secret_corpus.h"
#include "agents/secret_scan.h"
#include "support/mission_access.h"
#include "support/records.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Its own names, apart from the files compiled with it.
namespace push_confirmation_test {

// With no target the push goes to the mission's own branch; a target sends it to the branch of an
// existing pull request.
std::unique_ptr<Mission> mission(std::optional<MissionTarget> target = std::nullopt)
{
    return std::make_unique<Mission>(Mission::Options{
        .prompt = QStringLiteral("Fix the login page"),
        .agent = Records::agent(QStringLiteral("claude")),
        .repo = Records::repo(QStringLiteral("octo/site")),
        .slug = QStringLiteral("fix-login"),
        .branch = QStringLiteral("mission/fix-login-3f2a"),
        .target = target,
    });
}

// The added lines of `path`, numbered from 1.
QList<DiffLine> added(const QString& path, const QStringList& lines)
{
    // Numbering starts at 1 for each path, so several results can be joined into one diff of
    // several files, as a test below does.
    QList<DiffLine> diff{{QStringLiteral("file"), 0, 0, path}, {QStringLiteral("hunk"), 0, 0, QString()}};
    for (qsizetype i = 0; i < lines.size(); ++i)
        diff.append({QStringLiteral("add"), 0, i + 1, lines[i]});
    return diff;
}

// Taken from the shared corpus, so no token is spelled out here. The first entry has to be one
// that the scan calls a GitHub token, as the expected warning says so.
QString token() { return QString::fromLatin1(SecretCorpus::secrets().first().text); }

// For tests where a card must come back. A refusal is reported as a failure and gives an empty
// request, because std::get on the wrong alternative would throw.
ConfirmRequest card(Mission& m)
{
    auto asked = pushConfirmation(m, [] {});
    EXPECT_TRUE(std::holds_alternative<ConfirmRequest>(asked));
    return std::holds_alternative<ConfirmRequest>(asked) ? std::get<ConfirmRequest>(asked) : ConfirmRequest{};
}

TEST(PushConfirmation, TheCardListsSixFilesAndLeavesSecretLookingOnesOut)
{
    auto m = mission();
    QStringList files;
    // Seven ordinary files, one more than the card lists, so the message ends its list with "and 1
    // more". The .env added after them is not part of that count.
    for (int i = 1; i <= 7; ++i)
        files << QStringLiteral("f%1.c").arg(i);
    files << QStringLiteral(".env");
    MissionAccess(m).setChangedFiles(files);
    const ConfirmRequest asked = card(*m);
    EXPECT_EQ(asked.title, QStringLiteral("Open a pull request for mission/fix-login-3f2a?"));
    EXPECT_EQ(asked.message,
        QStringLiteral("Commits 7 files: f1.c, f2.c, f3.c, f4.c, f5.c, f6.c and 1 more. Left out (they look like "
                       "secrets, and stay on this computer): .env. Then pushes mission/fix-login-3f2a to "
                       "octo/site and opens a pull request into main."));
    EXPECT_EQ(asked.confirm, QStringLiteral("open pull request"));
    EXPECT_FALSE(asked.warning);
    EXPECT_FALSE(asked.destructive);
    // The anchor holds the mission's id in upper case and without braces, so whatever looks the
    // card up by it has to write the id the same way.
    EXPECT_EQ(asked.anchor, QStringLiteral("push-") + m->id().toString(QUuid::WithoutBraces).toUpper());
}

TEST(PushConfirmation, TheCardSaysWhereThePushGoes)
{
    auto onTarget = mission(MissionTarget{.branch = QStringLiteral("feature/login"), .pr = 12});
    MissionAccess(onTarget).setChangedFiles({QStringLiteral("a.c")});
    const ConfirmRequest toTarget = card(*onTarget);
    EXPECT_EQ(toTarget.title, QStringLiteral("Push to pull request #12?"));
    EXPECT_EQ(toTarget.message,
        QStringLiteral("Commits 1 file: a.c. Then pushes to feature/login, the branch of #12 in octo/site."));
    EXPECT_EQ(toTarget.confirm, QStringLiteral("push"));

    auto own = mission();
    MissionAccess(own).setChangedFiles({QStringLiteral("a.c")});
    // A mission that already has a pull request of its own pushes to it again, so the title no
    // longer offers to open one.
    MissionAccess(own).setPrURL(QStringLiteral("https://github.com/octo/site/pull/3"));
    const ConfirmRequest toOwn = card(*own);
    EXPECT_EQ(toOwn.title, QStringLiteral("Push to the pull request?"));
    EXPECT_TRUE(
        toOwn.message.endsWith(QStringLiteral(" Then pushes mission/fix-login-3f2a, the branch of its pull request.")));
}

TEST(PushConfirmation, OnlySecretLookingFilesGiveAToastAndNoCard)
{
    auto m = mission();
    MissionAccess(m).setChangedFiles({QStringLiteral(".env"), QStringLiteral("deploy/id_rsa")});
    // Both files are left out, which leaves nothing to commit, so the toast names them in place of
    // a card.
    auto asked = pushConfirmation(*m, [] {});
    ASSERT_TRUE(std::holds_alternative<PushRefusal>(asked));
    EXPECT_EQ(std::get<PushRefusal>(asked).toast,
        QStringLiteral("Nothing to push: only secret-looking files changed (.env, deploy/id_rsa)."));
}

TEST(PushConfirmation, NothingChangedSaysSoAndAsksNothing)
{
    bool pushed = false;
    // The temporary mission is gone after this statement; only the refusal's text is read from
    // then on.
    auto asked = pushConfirmation(*mission(), [&pushed] { pushed = true; });
    ASSERT_TRUE(std::holds_alternative<PushRefusal>(asked));
    EXPECT_EQ(std::get<PushRefusal>(asked).toast, QStringLiteral("No changes to push."));
    EXPECT_FALSE(pushed);
}

TEST(PushConfirmation, ASecretLineInAKeptFileWarnsAndTheButtonSaysAnyway)
{
    auto m = mission();
    MissionAccess(m).setChangedFiles({QStringLiteral("config.py"), QStringLiteral(".env")});
    // The hit in the file left out is not counted.
    MissionAccess(m).setDiff(added(QStringLiteral("config.py"), {QStringLiteral("x = 1"), token(), token(), token()})
        + added(QStringLiteral(".env"), {token()}));
    const ConfirmRequest asked = card(*m);
    EXPECT_EQ(asked.warning, QStringLiteral("config.py:2 looks like a GitHub token (+2 more)"));
    EXPECT_EQ(asked.confirm, QStringLiteral("open pull request anyway"));
}

TEST(PushConfirmation, AHeldPushNamesItsFirstHitAndConfirmingReleasesItBeforePushing)
{
    auto m = mission(MissionTarget{.branch = QStringLiteral("feature/login"), .pr = 12});
    MissionAccess(m).setChangedFiles({QStringLiteral("config.py")});
    const SecretScan::Hit first{
        .path = QStringLiteral("config.py"), .line = 3, .what = QStringLiteral("a GitHub token"), .fingerprint = "a"};
    const SecretScan::Hit second{
        .path = QStringLiteral("notes.md"), .line = 9, .what = QStringLiteral("a GitHub token"), .fingerprint = "b"};
    // Hits kept from an earlier push that was held back. No diff is set here, so the warning can
    // come only from them.
    MissionAccess(m).setHeldHits({first, second});

    int pushes = 0;
    auto asked = pushConfirmation(*m, [&pushes] { ++pushes; });
    ASSERT_TRUE(std::holds_alternative<ConfirmRequest>(asked));
    // The action works on the mission itself, so `m` has to live for as long as the card can be
    // confirmed.
    const ConfirmRequest held = std::get<ConfirmRequest>(asked);
    EXPECT_EQ(held.warning, QStringLiteral("held back: config.py:3 looks like a GitHub token (+1 more)"));
    EXPECT_TRUE(held.message.startsWith(QStringLiteral("The last push was held back because config.py:3 looks like a "
                                                       "GitHub token. Confirming lets it through for this mission. "
                                                       "Commits 1 file: config.py.")))
        << held.message.toStdString();
    EXPECT_EQ(held.confirm, QStringLiteral("push anyway"));
    EXPECT_TRUE(m->releasedHits().isEmpty()) << "asking releases nothing";

    held.action();
    EXPECT_EQ(pushes, 1);
    // Only the hit named on the card is released. The second stays held, as the card gave no more
    // than a count for it.
    EXPECT_EQ(m->releasedHits(), QList<SecretScan::Hit>{first});
    EXPECT_EQ(m->heldHits(), QList<SecretScan::Hit>{second});

    // A card still open after the hit stopped being held lets nothing through.
    MissionAccess(m).setHeldHits({});
    // The action looks at the held hits again when it runs. The hit it was made for is no longer
    // among them, so it neither pushes nor releases anything.
    held.action();
    EXPECT_EQ(pushes, 1);
    EXPECT_EQ(m->releasedHits(), QList<SecretScan::Hit>{first});
}

} // namespace push_confirmation_test
} // namespace
