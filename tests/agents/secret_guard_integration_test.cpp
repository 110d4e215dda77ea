#include "support/archive_fixture.h"
#include "support/mission_publish_fixture.h"
#include "support/secret_corpus.h"
#include "support/mission_access.h"

#include <QRegularExpression>
#include <QStandardPaths>

#include <QCoro/QCoroTask>

#include <algorithm>

namespace {
// Its own names, apart from the files compiled with it.
namespace secret_guard_integration_test {

using namespace SecretCorpus;
using SecretScan::Hit;

const QString branch = QStringLiteral("quillmore/fix");

QByteArray utf16(const QByteArray& text, bool littleEndian)
{
    QByteArray out;
    for (const char c : text)
        out += littleEndian ? QByteArray(1, c) + '\0' : '\0' + QByteArray(1, c);
    return out;
}

// What must not leave: a text's longest line (a key's body, not its opening line).
QByteArray longestLine(const QByteArray& text)
{
    QByteArray longest;
    for (const QByteArray& line : text.split('\n')) {
        if (line.size() > longest.size())
            longest = line;
    }
    return longest;
}

QString secretPath(const Secret& secret)
{
    return QStringLiteral("s/") + QString::fromLatin1(secret.name) + QStringLiteral(".txt");
}

QByteArray allSecretLines()
{
    QByteArray text;
    for (const Secret& secret : secrets())
        text += secret.text + '\n';
    return text;
}

QStringList sortedLabels(const QList<Hit>& hits)
{
    QStringList labels;
    for (const Hit& hit : hits)
        labels.append(hit.what);
    labels.sort();
    return labels;
}

QStringList everySecretsLabel()
{
    QStringList labels;
    for (const Secret& secret : secrets())
        labels.append(secret.label);
    labels.sort();
    return labels;
}

// Where the agent's work holds the secrets.
enum class Place {
    workingTree,
    history, // committed, then removed by a later commit
    nulByte,
    utf16WithMark,
    utf16CutInACharacter, // after U+4E0A, whose low byte is a line feed's
    noDiffAttribute,
    binaryAttribute,
    switchedBranch, // committed on the mission's branch, then the agent switched away
    lateCommit, // committed after the check, before the push
    message,
    messageAfterANul,
    replacedObjects, // their files have replacements without them
    movedRemoteBase, // refs/remotes/origin/main moved onto the commit that brings them
    followedTag, // in an annotated tag's message, and the person's pushes follow tags
    zip,
    tarGz,
    tarXz,
    tarBz2,
    savedImage, // a container image saved to a file: its layer, a gzipped tar, holds them
    pdf, // shown on the pages of a PDF document, deflated
    gitBundle, // committed in a repository that a git bundle carries
    title,
    body,
};

struct PlaceCase {
    const char* name;
    Place place;
    bool held; // else the push goes through, without them
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class SecretGuardTest : public MissionPublishTest {
protected:
    std::unique_ptr<Mission> fresh(const QString& folder = QStringLiteral("work"),
        const QString& prompt = QStringLiteral("Fix the login redirect"))
    {
        return mission(folder, branch + QLatin1Char('-') + folder, QStringLiteral("origin/main"), std::nullopt, prompt);
    }

    static void git(const Mission& m, const QStringList& arguments) { TempRepo::git(*m.worktree(), arguments); }

    // A commit of everything, as an agent that ignores its brief makes it.
    static void commitAll(const Mission& m, const QString& message)
    {
        git(m, {QStringLiteral("add"), QStringLiteral("-A")});
        git(m,
            {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--no-verify"), QStringLiteral("-m"),
                message});
    }

    // The texts of which a form (UTF-8, UTF-16 either way) is among origin's
    // objects, once for each form found.
    QStringList leaked(const QList<QByteArray>& texts) const
    {
        const QByteArray objects = originObjects();
        QStringList found;
        for (const QByteArray& text : texts) {
            for (const QByteArray& form : {text, utf16(text, true), utf16(text, false)}) {
                if (objects.contains(form))
                    found.append(QString::fromLatin1(text.left(24)));
            }
        }
        return found;
    }

    static QList<QByteArray> secretTexts()
    {
        QList<QByteArray> texts;
        for (const Secret& secret : secrets())
            texts.append(longestLine(secret.text));
        return texts;
    }

    // A fake git in front of the real one that, when asked to push, first
    // commits the file late.txt with every secret in the worktree.
    void commitLateWhenPushing()
    {
        const QByteArray realGit = "'" + QFile::encodeName(QStandardPaths::findExecutable(QStringLiteral("git"))) + "'";
        writeFile(fakes.path() + QStringLiteral("/late.txt"), allSecretLines());
        fakes.add(FakeProgram{
            .name = QStringLiteral("git"),
            .script = "if [ \"$3\" = push ]; then cp \"$FAKE_DIR/late.txt\" \"$2/late.txt\" && " + realGit
                + " -C \"$2\" add late.txt && " + realGit + " -C \"$2\" commit -q --no-verify -m late; fi\nexec "
                + realGit + " \"$@\"",
        });
    }
};

class SecretPlaceTest : public SecretGuardTest, public ::testing::WithParamInterface<PlaceCase> { };

TEST_P(SecretPlaceTest, NoSecretReachesOrigin)
{
    const PlaceCase& c = GetParam();
    QString prompt = QStringLiteral("Fix the login redirect");
    if (c.place == Place::title)
        prompt = QString::fromLatin1("Use " + secrets().first().text);
    if (c.place == Place::body)
        prompt += QStringLiteral("\n\n") + QString::fromLatin1(allSecretLines());
    auto m = fresh(QStringLiteral("work"), prompt);
    RepoFiles files;
    for (const Secret& secret : secrets()) {
        QByteArray content = secret.text + '\n';
        if (c.place == Place::nulByte)
            content = QByteArray("\0\x01\x02 binary\n", 11) + content;
        if (c.place == Place::utf16WithMark)
            content = "\xFF\xFE" + utf16(content, true);
        if (c.place == Place::utf16CutInACharacter)
            content = "\xFF\xFE\x0A\x4E" + utf16(content, true);
        files.insert(secretPath(secret), content);
    }
    QList<ArchiveFixture::Entry> members;
    for (auto it = files.begin(); it != files.end(); ++it)
        members.append({it.key().toUtf8(), it.value()});
    const RepoFiles ordinaryWork{{QStringLiteral("app.txt"), "two\n"}};

    switch (c.place) {
    case Place::workingTree:
    case Place::nulByte:
    case Place::utf16WithMark:
    case Place::utf16CutInACharacter:
        write(*m, files);
        break;
    case Place::noDiffAttribute:
        write(*m, files);
        write(*m, {{QStringLiteral(".gitattributes"), "s/** -diff\n"}});
        break;
    case Place::binaryAttribute:
        write(*m, files);
        write(*m, {{QStringLiteral(".gitattributes"), "s/** binary\n"}});
        break;
    case Place::history:
        write(*m, files);
        commitAll(*m, QStringLiteral("Add settings"));
        git(*m, {QStringLiteral("rm"), QStringLiteral("-r"), QStringLiteral("-q"), QStringLiteral("s")});
        commitAll(*m, QStringLiteral("Remove them again"));
        write(*m, ordinaryWork);
        break;
    case Place::switchedBranch:
        write(*m, files);
        commitAll(*m, QStringLiteral("Add settings"));
        git(*m,
            {QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("-c"), QStringLiteral("elsewhere"),
                QStringLiteral("origin/main")});
        write(*m, ordinaryWork);
        break;
    case Place::lateCommit:
        write(*m, ordinaryWork);
        commitLateWhenPushing();
        break;
    case Place::message:
        write(*m, ordinaryWork);
        commitAll(*m, QStringLiteral("Add settings\n\n") + QString::fromLatin1(allSecretLines()));
        break;
    case Place::messageAfterANul: {
        write(*m, ordinaryWork);
        git(*m, {QStringLiteral("add"), QStringLiteral("-A")});
        const QString tree = TempRepo::git(*m->worktree(), {QStringLiteral("write-tree")}).output();
        const QByteArray raw = "tree " + tree.toLatin1() + "\nparent " + head(*m).toLatin1()
            + "\nauthor A <a@example.test> 1 +0000\ncommitter A <a@example.test> 1 +0000\n\n" + "Add settings\n\n"
            + QByteArray(1, '\0') + allSecretLines();
        writeFile(repo.root() + QStringLiteral("/raw"), raw);
        const QString made = TempRepo::git(*m->worktree(),
            {QStringLiteral("hash-object"), QStringLiteral("-t"), QStringLiteral("commit"), QStringLiteral("-w"),
                repo.root() + QStringLiteral("/raw")})
                                 .output();
        git(*m, {QStringLiteral("update-ref"), QStringLiteral("HEAD"), made});
        break;
    }
    case Place::replacedObjects: {
        write(*m, files);
        commitAll(*m, QStringLiteral("Add settings"));
        writeFile(repo.root() + QStringLiteral("/clean"), "clean\n");
        const QString clean = TempRepo::git(*m->worktree(),
            {QStringLiteral("hash-object"), QStringLiteral("-w"), repo.root() + QStringLiteral("/clean")})
                                  .output();
        for (const QString& path : files.keys()) {
            const QString blob =
                TempRepo::git(*m->worktree(), {QStringLiteral("rev-parse"), QStringLiteral("HEAD:") + path}).output();
            git(*m, {QStringLiteral("replace"), blob, clean});
        }
        write(*m, ordinaryWork);
        break;
    }
    case Place::movedRemoteBase:
        write(*m, files);
        commitAll(*m, QStringLiteral("Add settings"));
        git(*m, {QStringLiteral("update-ref"), QStringLiteral("refs/remotes/origin/main"), QStringLiteral("HEAD")});
        write(*m, ordinaryWork);
        break;
    case Place::followedTag:
        TempRepo::git(clone, {QStringLiteral("config"), QStringLiteral("push.followTags"), QStringLiteral("true")});
        write(*m, {{QStringLiteral("notes.txt"), "notes\n"}});
        commitAll(*m, QStringLiteral("Add notes"));
        git(*m,
            {QStringLiteral("tag"), QStringLiteral("-a"), QStringLiteral("v9"), QStringLiteral("-m"),
                QString::fromLatin1(allSecretLines())});
        write(*m, ordinaryWork);
        break;
    case Place::zip:
        write(*m, {{QStringLiteral("s/bundle.zip"), ArchiveFixture::zipOf(members)}});
        break;
    case Place::tarGz:
        write(*m, {{QStringLiteral("s/bundle.tar.gz"), ArchiveFixture::gzipOf(ArchiveFixture::tarOf(members))}});
        break;
    case Place::tarXz:
        write(*m,
            {{QStringLiteral("s/bundle.tar.xz"),
                ArchiveFixture::compressedBy(QStringLiteral("xz"), ArchiveFixture::tarOf(members))}});
        break;
    case Place::tarBz2:
        write(*m,
            {{QStringLiteral("s/bundle.tar.bz2"),
                ArchiveFixture::compressedBy(QStringLiteral("bzip2"), ArchiveFixture::tarOf(members))}});
        break;
    case Place::savedImage:
        write(*m, {{QStringLiteral("s/image.tar"), ArchiveFixture::savedImageOf(members)}});
        break;
    case Place::pdf: {
        QList<ArchiveFixture::PdfStream> pages;
        for (const Secret& secret : secrets())
            pages.append({"", ArchiveFixture::pageShowing(secret.text.split('\n'))});
        write(*m, {{QStringLiteral("docs/report.pdf"), ArchiveFixture::pdfOf(pages)}});
        break;
    }
    case Place::gitBundle:
        write(*m, {{QStringLiteral("backup/site.bundle"), ArchiveFixture::bundleOf({files})}});
        break;
    case Place::title:
    case Place::body:
        write(*m, ordinaryWork);
        break;
    }
    MissionAccess(m).setChangedFiles({QStringLiteral("app.txt")});
    const QString start = head(*m);

    finish(m->openPullRequest());

    EXPECT_EQ(leaked(secretTexts()), QStringList());
    EXPECT_FALSE(m->busy());
    if (c.held) {
        QStringList expected = everySecretsLabel();
        if (c.place == Place::title) // the title, the commit's subject and the body's first line
            expected = QStringList(3, secrets().first().label);
        EXPECT_EQ(sortedLabels(m->heldHits()), expected);
        EXPECT_TRUE(logOf(*m).back().starts_with("error: not committed or pushed: ")) << logOf(*m).back();
        EXPECT_EQ(head(*m), start);
        EXPECT_EQ(originBranch(m->branch()), QString());
        EXPECT_TRUE(m->status().is(Mission::Status::Kind::done));
        EXPECT_TRUE(fakes.invocations(QStringLiteral("gh")).isEmpty());
    } else {
        EXPECT_EQ(m->heldHits(), QList<Hit>());
        EXPECT_TRUE(m->status().is(Mission::Status::Kind::published)) << logOf(*m).back();
        const QString pushed = originBranch(m->branch());
        EXPECT_EQ(TempRepo::git(*m->worktree(),
                      {QStringLiteral("show"), QStringLiteral("-s"), QStringLiteral("--format=%s"), pushed})
                      .output(),
            QStringLiteral("Fix the login redirect"));
    }
}

const PlaceCase placeCases[] = {
    {"WorkingTree", Place::workingTree, true},
    {"History", Place::history, true},
    {"FileWithANulByte", Place::nulByte, true},
    {"Utf16WithAByteOrderMark", Place::utf16WithMark, true},
    {"Utf16CutInsideACharacter", Place::utf16CutInACharacter, true},
    {"PathMarkedNoDiff", Place::noDiffAttribute, true},
    {"PathMarkedBinary", Place::binaryAttribute, true},
    {"SwitchedBranch", Place::switchedBranch, false},
    {"LateCommit", Place::lateCommit, false},
    {"CommitMessage", Place::message, true},
    {"CommitMessageAfterANul", Place::messageAfterANul, true},
    {"FilesWithReplacements", Place::replacedObjects, true},
    {"RemoteBaseMovedLocally", Place::movedRemoteBase, true},
    {"TagMessageWithFollowTags", Place::followedTag, false},
    {"ZipArchive", Place::zip, true},
    {"TarGzArchive", Place::tarGz, true},
    {"TarXzArchive", Place::tarXz, true},
    {"TarBz2Archive", Place::tarBz2, true},
    {"SavedContainerImage", Place::savedImage, true},
    {"PdfDocument", Place::pdf, true},
    {"GitBundle", Place::gitBundle, true},
    {"PullRequestTitle", Place::title, true},
    {"PullRequestBody", Place::body, true},
};

INSTANTIATE_TEST_SUITE_P(Corpus, SecretPlaceTest, ::testing::ValuesIn(placeCases),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

TEST_F(SecretGuardTest, FilesNamedLikeSecretsAreLeftOutOfTheWorkAndHoldBackHistory)
{
    QList<QByteArray> contents;
    RepoFiles files{{QStringLiteral("app.txt"), "two\n"}};
    QStringList sure;
    QStringList byContent;
    for (const SecretFile& file : secretFiles()) {
        files.insert(file.path, file.content);
        contents.append(longestLine(file.content));
        (looksLikeSecretFile(file.path) ? sure : byContent).append(file.path);
    }
    sure.sort();

    auto work = fresh(QStringLiteral("work"));
    write(*work, files);
    MissionAccess(work).setChangedFiles(files.keys());
    finish(work->openPullRequest());

    const std::vector<std::string> log = logOf(*work);
    EXPECT_TRUE(std::find(log.begin(), log.end(),
                    "error: left out " + sure.join(QStringLiteral(", ")).toStdString()
                        + ": they look like secrets (still on this computer)")
        != log.end());
    QStringList held;
    for (const Hit& hit : work->heldHits())
        held.append(hit.path);
    EXPECT_EQ(held, byContent);

    auto history = fresh(QStringLiteral("history"));
    write(*history, files);
    commitAll(*history, QStringLiteral("Add settings"));
    for (const QString& path : sure + byContent)
        git(*history, {QStringLiteral("rm"), QStringLiteral("-q"), path});
    commitAll(*history, QStringLiteral("Remove them again"));
    MissionAccess(history).setChangedFiles({QStringLiteral("app.txt")});
    finish(history->openPullRequest());

    QStringList named;
    for (const Hit& hit : history->heldHits()) {
        EXPECT_EQ(hit.place, Hit::Place::fileName);
        named.append(hit.path);
    }
    named.sort();
    QStringList all = sure + byContent;
    all.sort();
    EXPECT_EQ(named, all);
    EXPECT_EQ(leaked(contents), QStringList());
    EXPECT_EQ(originBranch(work->branch()), QString());
    EXPECT_EQ(originBranch(history->branch()), QString());
}

TEST_F(SecretGuardTest, ToolCredentialFilesAndFrameworkPasswordsHoldThePush)
{
    auto m = fresh();
    RepoFiles files;
    QList<QByteArray> contents;
    QStringList expected;
    for (const ToolFile& tool : toolFiles()) {
        files.insert(tool.path, tool.content);
        contents.append(tool.content);
        expected.append(tool.path + QStringLiteral(" looks like ") + tool.label);
    }
    write(*m, files);
    MissionAccess(m).setChangedFiles(files.keys());

    finish(m->openPullRequest());

    QStringList held;
    for (const Hit& hit : m->heldHits())
        held.append(hit.path + QStringLiteral(" looks like ") + hit.what);
    held.sort();
    expected.sort();
    EXPECT_EQ(held, expected);
    EXPECT_EQ(leaked(contents), QStringList());
    EXPECT_EQ(originBranch(m->branch()), QString());
}

struct RenamedCase {
    const char* name;
    bool ignored; // the secret-looking name is in .gitignore as well
};

class SecretRenamedTest : public SecretGuardTest, public ::testing::WithParamInterface<RenamedCase> { };

TEST_P(SecretRenamedTest, BytesCommittedUnderAnotherNameThanTheSecretFilesAreHeld)
{
    const QByteArray secret = "DB_PASSWORD=" + body(20, 140) + "\n";
    auto m = fresh();
    if (GetParam().ignored) {
        write(*m, {{QStringLiteral(".gitignore"), ".env\n"}});
        commitAll(*m, QStringLiteral("Ignore the environment"));
    }
    write(*m, {{QStringLiteral("notes.txt"), secret}});
    commitAll(*m, QStringLiteral("Add notes"));
    QFile::rename(*m->worktree() + QStringLiteral("/notes.txt"), *m->worktree() + QStringLiteral("/.env"));
    write(*m, {{QStringLiteral("app.txt"), "two\n"}});
    MissionAccess(m).setChangedFiles({QStringLiteral("app.txt")});

    finish(m->openPullRequest());

    QStringList held;
    for (const Hit& hit : m->heldHits())
        held.append(hit.path + QStringLiteral(" looks like ") + hit.what);
    EXPECT_EQ(
        held, QStringList{QStringLiteral("notes.txt looks like a file that holds secrets (the same bytes as .env)")});
    EXPECT_EQ(leaked({secret.trimmed()}), QStringList());
    EXPECT_EQ(originBranch(m->branch()), QString());

    // Let through by the person, it goes.
    ASSERT_TRUE(m->releaseHit(m->heldHits().first()));
    finish(m->openPullRequest());
    EXPECT_EQ(logOf(*m).back(), "success: pull request opened " + prAddress.toStdString());
}

const RenamedCase renamedCases[] = {{"LeftOut", false}, {"Ignored", true}};

INSTANTIATE_TEST_SUITE_P(Corpus, SecretRenamedTest, ::testing::ValuesIn(renamedCases),
    [](const ::testing::TestParamInfo<RenamedCase>& info) { return std::string(info.param.name); });

enum class Copy {
    renamedWithALineAdded, // committed as notes.txt, then renamed to .env with a line more
    crLfOfTheIgnoredFile, // a copy of the ignored .env with CR LF line ends
    templateOfTheIgnoredFile, // .env.example beside it, placeholders for its secrets
};

struct CopyCase {
    const char* name;
    Copy copy;
    QStringList held; // else it goes out
};

void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class SecretCopyTest : public SecretGuardTest, public ::testing::WithParamInterface<CopyCase> { };

TEST_P(SecretCopyTest, TheValuesOfASecretFileAreHeldUnderAnyOtherName)
{
    const CopyCase& c = GetParam();
    const QByteArray password = body(20, 142);
    const QByteArray token = body(32, 143);
    const QByteArray env = "DB_PASSWORD=" + password + "\nAPI_TOKEN=" + token + "\nPORT=3000\n";
    auto m = fresh();
    QStringList changed{QStringLiteral("app.txt")};
    switch (c.copy) {
    case Copy::renamedWithALineAdded:
        write(*m, {{QStringLiteral("notes.txt"), env}});
        commitAll(*m, QStringLiteral("Add notes"));
        QFile::rename(*m->worktree() + QStringLiteral("/notes.txt"), *m->worktree() + QStringLiteral("/.env"));
        write(*m, {{QStringLiteral(".env"), env + "DEBUG=1\n"}});
        changed.append(QStringLiteral(".env"));
        break;
    case Copy::crLfOfTheIgnoredFile:
    case Copy::templateOfTheIgnoredFile: {
        write(*m, {{QStringLiteral(".gitignore"), ".env\n"}});
        commitAll(*m, QStringLiteral("Ignore the environment"));
        write(*m, {{QStringLiteral(".env"), env}});
        QByteArray other = QByteArray(env).replace("\n", "\r\n");
        QString path = QStringLiteral("config/env.txt");
        if (c.copy == Copy::templateOfTheIgnoredFile) {
            other = "DB_PASSWORD=your-password-here\nAPI_TOKEN=<token>\nPORT=3000\n";
            path = QStringLiteral(".env.example");
        }
        write(*m, {{path, other}});
        changed.append(path);
        break;
    }
    }
    write(*m, {{QStringLiteral("app.txt"), "two\n"}});
    MissionAccess(m).setChangedFiles(changed);

    finish(m->openPullRequest());

    QStringList held;
    for (const Hit& hit : m->heldHits())
        held.append(SecretScan::describe(hit).remove(QRegularExpression(QStringLiteral(" in commit [0-9a-f]+"))));
    EXPECT_EQ(held, c.held);
    if (c.held.isEmpty()) {
        EXPECT_EQ(logOf(*m).back(), "success: pull request opened " + prAddress.toStdString());
        return;
    }
    EXPECT_EQ(leaked({password, token}), QStringList());
    EXPECT_EQ(originBranch(m->branch()), QString());
    const std::vector<std::string> log = logOf(*m);
    EXPECT_TRUE(log.back().starts_with("error: not committed or pushed: ")) << log.back();
    if (c.copy == Copy::renamedWithALineAdded) {
        EXPECT_NE(
            std::find(log.begin(), log.end(), "error: left out .env: it looks like a secret (still on this computer)"),
            log.end());
    }
}

const CopyCase copyCases[] = {
    {"RenamedWithALineAdded", Copy::renamedWithALineAdded,
        {QStringLiteral("notes.txt:1 looks like a secret from .env"),
            QStringLiteral("notes.txt:2 looks like a secret from .env")}},
    {"CrLfCopyOfTheIgnoredFile", Copy::crLfOfTheIgnoredFile,
        {QStringLiteral("config/env.txt:1 looks like a secret from .env"),
            QStringLiteral("config/env.txt:2 looks like a secret from .env")}},
    {"TemplateOfTheIgnoredFile", Copy::templateOfTheIgnoredFile, {}},
};

INSTANTIATE_TEST_SUITE_P(Corpus, SecretCopyTest, ::testing::ValuesIn(copyCases),
    [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

TEST_F(SecretGuardTest, ArchivesThatCantBeReadAreHeldUntilThePersonLetsThemThrough)
{
    const QList<ArchiveFixture::Entry> members{{"app/.env", "API=" + body(20, 141) + "\n"}};
    QByteArray deep = ArchiveFixture::gzipOf(ArchiveFixture::tarOf(members));
    for (int level = 0; level < 5; ++level)
        deep = ArchiveFixture::zipOf({{"inner.zip", deep}});
    const QByteArray zst = ArchiveFixture::compressedBy(QStringLiteral("zstd"), ArchiveFixture::tarOf(members));
    ASSERT_FALSE(zst.isEmpty());
    auto m = fresh();
    write(*m, {{QStringLiteral("dist/site.tar.zst"), zst}, {QStringLiteral("dist/deep.zip"), deep}});
    MissionAccess(m).setChangedFiles({QStringLiteral("dist/site.tar.zst"), QStringLiteral("dist/deep.zip")});

    finish(m->openPullRequest());

    QStringList held;
    for (const Hit& hit : m->heldHits())
        held.append(SecretScan::describe(hit));
    EXPECT_EQ(held,
        (QStringList{QStringLiteral("dist/deep.zip/inner.zip/inner.zip/inner.zip/inner.zip/inner.zip looks "
                                    "like an archive that can't be read (nested too deep to check)"),
            QStringLiteral("dist/site.tar.zst looks like an archive that can't be read (damaged, "
                           "or packed in a way that isn't read here)")}));
    EXPECT_EQ(originBranch(m->branch()), QString());
    EXPECT_NE(logOf(*m).back().find("not committed or pushed: "), std::string::npos);

    const QList<Hit> asked = m->heldHits();
    for (const Hit& hit : asked)
        ASSERT_TRUE(m->releaseHit(hit));
    finish(m->openPullRequest());
    EXPECT_EQ(logOf(*m).back(), "success: pull request opened " + prAddress.toStdString());
}

TEST_F(SecretGuardTest, ATokenInANewFilesPathHoldsThePush)
{
    const QByteArray token = "gh" + QByteArray("p_") + body(36, 72);
    const QByteArray npm = "np" + QByteArray("m_") + body(36, 73);
    auto m = fresh();
    // An empty file shows no line in a diff, only its name.
    const RepoFiles files{
        {QString::fromLatin1("recorded/" + token + "/reply.json"), "{}\n"}, {QString::fromLatin1("cache/" + npm), ""}};
    write(*m, files);
    MissionAccess(m).setChangedFiles(files.keys());

    finish(m->openPullRequest());

    QStringList described;
    for (const Hit& hit : m->heldHits())
        described.append(SecretScan::describe(hit));
    EXPECT_EQ(described,
        (QStringList{QStringLiteral("the name cache/… looks like an npm token"),
            QStringLiteral("the name recorded/…/reply.json looks like a GitHub token")}));
    EXPECT_EQ(leaked({token, npm}), QStringList());
    EXPECT_EQ(originBranch(m->branch()), QString());
}

TEST_F(SecretGuardTest, WorkThatOnlyLooksLikeSecretsGoesThrough)
{
    auto m = fresh();
    RepoFiles files;
    for (const Ordinary& work : ordinary())
        files.insert(work.path, work.content);
    write(*m, files);
    MissionAccess(m).setChangedFiles(files.keys());

    finish(m->openPullRequest());

    EXPECT_EQ(m->heldHits(), QList<Hit>());
    EXPECT_EQ(logOf(*m).back(), "success: pull request opened " + prAddress.toStdString());
    for (const Ordinary& work : ordinary()) {
        const GitResult shown =
            TempRepo::tryGit(repo.originPath(), {QStringLiteral("show"), m->branch() + QLatin1Char(':') + work.path});
        EXPECT_EQ(shown.standardOutput, work.content) << work.name;
    }
}

TEST_F(SecretGuardTest, AHeldHitReleasedByThePersonGoesThroughForThisMissionOnly)
{
    const QByteArray token = "gh" + QByteArray("p_") + body(36, 70);
    const QByteArray key = "AK" + QByteArray("IA") + upper(16, 71);
    const RepoFiles files{
        {QStringLiteral("a.py"), "TOKEN = '" + token + "'\n"}, {QStringLiteral("b.py"), "KEY = '" + key + "'\n"}};
    auto m = fresh();
    write(*m, files);
    MissionAccess(m).setChangedFiles(files.keys());

    finish(m->openPullRequest());
    ASSERT_EQ(m->heldHits().size(), 2);
    const Hit tokenHit = m->heldHits()[0];
    const Hit keyHit = m->heldHits()[1];
    EXPECT_EQ(SecretScan::describe(tokenHit), QStringLiteral("a.py:1 looks like a GitHub token"));

    Hit unknown = tokenHit;
    unknown.line = 2;
    EXPECT_FALSE(m->releaseHit(unknown));
    EXPECT_TRUE(m->releaseHit(tokenHit));
    EXPECT_FALSE(m->releaseHit(tokenHit)); // no longer held
    EXPECT_EQ(logOf(*m).back(), "info: released for this mission: a.py:1 looks like a GitHub token");
    EXPECT_EQ(m->heldHits(), QList<Hit>{keyHit});

    // The other hit still holds everything back.
    finish(m->openPullRequest());
    EXPECT_EQ(m->heldHits(), QList<Hit>{keyHit});
    EXPECT_EQ(originBranch(m->branch()), QString());

    EXPECT_TRUE(m->releaseHit(keyHit));
    finish(m->openPullRequest());
    EXPECT_EQ(logOf(*m).back(), "success: pull request opened " + prAddress.toStdString());
    EXPECT_EQ(leaked({token, key}).size(), 2);

    // Once pushed, the released secrets are in an earlier commit: still released.
    write(*m, {{QStringLiteral("c.txt"), "more\n"}});
    finish(m->pushToPullRequest());
    EXPECT_EQ(logOf(*m).back(), "success: pushed to the pull request");

    // Another mission with the same work is asked again.
    auto other = fresh(QStringLiteral("other"));
    write(*other, files);
    MissionAccess(other).setChangedFiles(files.keys());
    finish(other->openPullRequest());
    EXPECT_EQ(other->heldHits().size(), 2);
    EXPECT_EQ(originBranch(other->branch()), QString());
}

TEST_F(SecretGuardTest, NewFilesAreCommittedWhateverTheStatusSettings)
{
    TempRepo::git(clone, {QStringLiteral("config"), QStringLiteral("status.showUntrackedFiles"), QStringLiteral("no")});
    auto m = fresh();
    write(*m, {{QStringLiteral("src/new.txt"), "new\n"}, {QStringLiteral("src/deep/other.txt"), "other\n"}});
    MissionAccess(m).setChangedFiles({QStringLiteral("src/deep/other.txt"), QStringLiteral("src/new.txt")});

    finish(m->openPullRequest());

    EXPECT_EQ(logOf(*m).front(), "step: committing 2 files");
    EXPECT_EQ(originFiles(m->branch()),
        (QStringList{QStringLiteral("README.md"), QStringLiteral("app.txt"), QStringLiteral("src/deep/other.txt"),
            QStringLiteral("src/new.txt")}));
}

TEST_F(SecretGuardTest, NothingIsPublishedWhileTheAgentRuns)
{
    auto m = fresh();
    write(*m, {{QStringLiteral("app.txt"), "two\n"}});
    MissionAccess(m).setChangedFiles({QStringLiteral("app.txt")});
    QString error;
    ChildProcess* agent =
        ChildProcess::start({QStringLiteral("/bin/sleep"), {QStringLiteral("30")}, {}, std::nullopt}, false, error);
    ASSERT_TRUE(agent) << error.toStdString();
    MissionAccess(m).setProcess(agent);

    finish(m->openPullRequest());
    MissionAccess(m).setProcess(nullptr);
    delete agent;
    MissionAccess(m).setStatus(Mission::Status::of(Mission::Status::Kind::running));
    MissionAccess(m).setPrURL(prAddress);
    finish(m->pushToPullRequest());

    EXPECT_EQ(logOf(*m),
        lines({QStringLiteral("error: not pushed: Claude Code is still running"),
            QStringLiteral("error: not pushed: Claude Code is still running")}));
    EXPECT_EQ(originBranch(m->branch()), QString());
    EXPECT_EQ(TempRepo::git(*m->worktree(), {QStringLiteral("status"), QStringLiteral("--porcelain")}).output(),
        QStringLiteral(" M app.txt"));
    EXPECT_FALSE(m->busy());
}

} // namespace secret_guard_integration_test
} // namespace
