#include "agents/secret_scan.h"

#include "support/secret_corpus.h"

#include <gtest/gtest.h>

#include <optional>

namespace {
// Its own names, apart from the files compiled with it.
namespace secret_scan_test {

using SecretScan::Hit;
using namespace SecretCorpus;

DiffLine file(const QString& path) { return {QString(DiffKind::file), 0, 0, path}; }
DiffLine added(qint64 number, const QString& text) { return {QString(DiffKind::add), 0, number, text}; }

// The hits of a text read as one file's added lines, numbered from 1.
QList<Hit> scanFile(const QString& path, const QByteArray& text, bool withEnd = false)
{
    SecretScan::TextScan scan(Hit::Place::file, path);
    QList<Hit> hits;
    qint64 number = 0;
    for (const QByteArray& line : text.split('\n'))
        hits += scan.line(++number, QString::fromUtf8(line));
    if (withEnd) {
        if (std::optional<Hit> named = scan.end())
            hits.append(*named);
    }
    return hits;
}

struct NameCase {
    const char* path;
    SecretScan::FileKind kind;
};

TEST(SecretFileKindTest, JudgesTheLastPathComponentWithoutRegardToCase)
{
    using K = SecretScan::FileKind;
    const NameCase cases[] = {
        {".env", K::secret},
        {".env.local", K::secret},
        {".ENV.PRODUCTION", K::secret},
        {"config/.env", K::secret},
        {".env.example", K::ordinary},
        {".env.sample.dist", K::ordinary},
        {".env.TEMPLATE", K::ordinary},
        {"prod.env", K::ordinary},
        {".envrc", K::secret},
        {"env", K::ordinary},
        {"id_rsa", K::secret},
        {"keys/id_ed25519", K::secret},
        {"id_rsa.old", K::secret},
        {"id_rsa.pub", K::ordinary},
        {"id_rsa_backup", K::ordinary},
        {"deploy.PEM", K::keyOrCertificate},
        {"server.key", K::keyOrCertificate},
        {".env.example.pem", K::secret},
        {"cert.p12", K::secret},
        {"release.keystore", K::secret},
        {"profile.mobileprovision", K::secret},
        {"keys/server.ppk", K::secret},
        {"keyboard.ts", K::ordinary},
        {"Credentials.json", K::secret},
        {"gcp-credentials.json", K::ordinary},
        {".aws/credentials", K::secret},
        {"home/.AWS/Credentials", K::secret},
        {"credentials", K::ordinary},
        {".docker/config.json", K::secret},
        {"config.json", K::ordinary},
        {"infra/terraform.tfstate", K::secret},
        {"terraform.tfstate.backup", K::secret},
        {"prod.auto.tfvars", K::secret},
        {"vars.tfvars.json", K::secret},
        {"terraform.tfvars.example", K::ordinary},
        {".pgpass", K::secret},
        {".netrc", K::secret},
        {".git-credentials", K::secret},
        {"config/.npmrc", K::npmrc},
        {".npmrc.bak", K::ordinary},
        {"ci/kubeconfig", K::kubeconfig},
        {"staging.kubeconfig", K::kubeconfig},
        {".kube/config", K::kubeconfig},
        {"README.md", K::ordinary},
        {"", K::ordinary},
        {"secrets/", K::ordinary},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(SecretScan::fileKind(QString::fromUtf8(c.path)), c.kind) << c.path;
        EXPECT_EQ(looksLikeSecretFile(QString::fromUtf8(c.path)), c.kind == K::secret) << c.path;
    }
}

TEST(SecretScanTest, FindsEveryKindOfSecretWithItsLabel)
{
    for (const Secret& secret : secrets()) {
        const QList<Hit> hits = scanFile(QStringLiteral("notes.txt"), secret.text);
        ASSERT_EQ(hits.size(), 1) << secret.name;
        EXPECT_EQ(hits.first().what, secret.label) << secret.name;
        EXPECT_EQ(hits.first().path, QStringLiteral("notes.txt"));
        EXPECT_EQ(hits.first().fingerprint.size(), 32) << secret.name;
        EXPECT_FALSE(hits.first().fingerprint.contains(secret.text)) << secret.name;
    }
}

TEST(SecretScanTest, FindsToolCredentialFilesAndFrameworkPasswordsWhereTheyLive)
{
    for (const ToolFile& tool : toolFiles()) {
        // The first of a line's hits names it, as in a scan.
        QStringList labels;
        std::optional<qint64> lastLine;
        for (const Hit& hit : scanFile(tool.path, tool.content, true)) {
            if (hit.line != lastLine)
                labels.append(hit.what);
            lastLine = hit.line;
        }
        EXPECT_EQ(labels, QStringList{tool.label}) << tool.name;
    }
}

TEST(SecretScanTest, OrdinaryWorkThatOnlyLooksLikeSecretsHasNoHit)
{
    for (const Ordinary& work : ordinary())
        EXPECT_EQ(scanFile(work.path, work.content, true), QList<Hit>()) << work.name;
}

struct ScannedLineCase {
    const char* name;
    QByteArray text;
    std::optional<QString> label;
};

TEST(SecretScanTest, APatternNeedsTheTokensOwnShapeAndARealValue)
{
    const QString github = QStringLiteral("a GitHub token");
    const QString aws = QStringLiteral("an AWS access key");
    const ScannedLineCase cases[] = {
        {"ClassicPrefixes", "gh" + QByteArray("s_") + body(36, 1) + " gh" + "r_" + body(36, 2), github},
        {"ClassicTooShort", "gh" + QByteArray("p_") + body(35, 1), std::nullopt},
        {"ClassicGluedToAWord", "xgh" + QByteArray("p_") + body(36, 1), github},
        {"ClassicAfterAnUnderscore", "my_gh" + QByteArray("p_") + body(36, 1), github},
        {"ClassicAfterAPercentEscape", "token%3Dgh" + QByteArray("p_") + body(36, 1) + "%26x", github},
        {"JwtAfterAnEncodedBlank",
            "Authorization: Bearer%20ey" + QByteArray("J") + body(30, 2) + ".ey" + "J" + body(40, 3) + "."
                + body(43, 4),
            QStringLiteral("a JSON Web Token")},
        {"NpmAfterAnEscapedLineFeed", "\"auth\": \"x\\nnp" + QByteArray("m_") + body(36, 5) + "\"",
            QStringLiteral("an npm token")},
        {"AwsInsideAnUpperCaseWord", "KEYAK" + QByteArray("IA") + upper(16, 6), std::nullopt},
        {"UnknownPrefix", "gh" + QByteArray("x_") + body(36, 1), std::nullopt},
        {"FineGrainedTooShort", "github" + QByteArray("_pat_") + body(21, 1), std::nullopt},
        {"RepeatedCharacter", "gh" + QByteArray("p_") + QByteArray(36, 'k'), std::nullopt},
        {"MarkedAsExample", "gh" + QByteArray("p_") + body(29, 1) + "EXAMPLE", std::nullopt},
        {"YourTokenHere", "gl" + QByteArray("pat-") + "your-access-token-here", std::nullopt},
        {"PlaceholderThenARealOne", "gh" + QByteArray("p_") + QByteArray(36, 'x') + " gh" + "p_" + body(36, 3), github},
        {"AwsLowerCase", "AK" + QByteArray("IA") + body(16, 1, "abcdefgh"), std::nullopt},
        {"AwsTooLong", "AK" + QByteArray("IA") + upper(17, 1), std::nullopt},
        {"AwsTemporary", "id: AS" + QByteArray("IA") + upper(16, 2) + ",", aws},
        {"AwsSecretPlaceholder", "aws_secret_access_key = ${AWS_SECRET}", std::nullopt},
        {"AwsSecretUnlabelled", "value = " + base64(40, 4), std::nullopt},
        {"AwsSecretInCode", "secretAccessKey: '" + base64(40, 5) + "'", QStringLiteral("an AWS secret access key")},
        {"OpenAiTooShort", "sk-" + body(20, 1), std::nullopt},
        {"OpenAiWithHyphens", "sk-" + body(20, 1) + "-" + body(27, 2), std::nullopt},
        {"StripeTestMode", "sk" + QByteArray("_test_") + body(24, 1), std::nullopt},
        {"StripeRestricted", "rk" + QByteArray("_live_") + body(24, 1), QStringLiteral("a Stripe key")},
        {"SlackWithoutNumbers", "xo" + QByteArray("xp-abcdefghijklmnop"), std::nullopt},
        {"JwtHeaderOnly", "ey" + QByteArray("J") + body(30, 1), std::nullopt},
        {"AddressWithoutPassword", "url = https://ci@example.test/site.git", std::nullopt},
        {"AddressWithAPortAndAnAt", "http://example.test:8080/a@b", std::nullopt},
        {"AddressOfFormatFields", "url = 'postgres://%s:%s@%s/app'", std::nullopt},
        {"AddressOfASubmodule", "\turl = https://ci:" + body(30, 7) + "@example.test/site.git",
            QStringLiteral("a password in an address")},
        {"AddressWithAnEmptyUser", "REDIS=redis://:" + body(16, 8) + "@cache:6379/0",
            QStringLiteral("a password in an address")},
        {"EncodedCertificate", "LS0tLS1CRUdJT" + QByteArray("iBDRVJUSUZJQ0FURS0tLS0t") + base64(64, 9), std::nullopt},
        {"WebhookWithoutItsSecret", "https://hooks.slack.com/services/", std::nullopt},
        {"KubeTokenOutsideAKubeconfig", "    token: " + body(40, 1), std::nullopt},
        {"NpmrcRuleOutsideAnNpmrc", "config._password = " + body(20, 1), std::nullopt},
        {"LocalDatabaseDefault", "postgres://postgres:postgres@db:5432/app", std::nullopt},
        {"LocalQueueDefault", "amqp://guest:guest@localhost:5672/", std::nullopt},
        {"DefaultLoginOnAServer", "postgres://postgres:postgres@db.prod.example.test/app",
            QStringLiteral("a password in an address")},
        {"RealPasswordOnALocalHost", "mysql://root:" + body(12, 9) + "@127.0.0.1/app",
            QStringLiteral("a password in an address")},
        {"UnlistedUserWithItsNameAsPassword", "postgres://app:app@db/app", QStringLiteral("a password in an address")},
        {"TokenAsTheAddressUser", "git clone https://" + body(40, 10) + "@git.example.test/o/r.git",
            QStringLiteral("a token in an address")},
        {"ShortAddressUser", "git clone https://deploy-bot@git.example.test/o/r.git", std::nullopt},
        {"RegistryLogin", "\"auth\": \"" + QByteArray("ci:" + body(30, 11)).toBase64() + "\"",
            QStringLiteral("a container registry login")},
        {"RegistryLoginWithoutAPassword", "\"auth\": \"" + QByteArray("justauser").toBase64() + "\"", std::nullopt},
        {"RegistryLoginPlaceholder", "\"auth\": \"" + QByteArray("ci:<token>").toBase64() + "\"", std::nullopt},
        {"RegistryEmptyAuth", "\"auth\": \"\"", std::nullopt},
        {"AwsConfigureSetFromAVariable", "aws configure set aws_secret_access_key \"$AWS_SECRET\"", std::nullopt},
        {"AwsConfigureSetInAProfile", "aws configure set profile.ci.aws_secret_access_key " + base64(40, 12),
            QStringLiteral("an AWS secret access key")},
        {"RefreshTokenPlaceholder", "\"refresh_token\": \"<refresh-token-goes-here>\"", std::nullopt},
        {"RefreshTokenEmpty", "\"refresh_token\": \"\"", std::nullopt},
        {"DatasourcePasswordEmpty", "spring.datasource.password=", std::nullopt},
        {"ServicePrincipalPasswordOutsideItsJson", "\"password\": \"" + body(20, 13) + "\"", std::nullopt},
        {"DjangoPasswordOutsidePython", "'PASSWORD': '" + body(20, 14) + "'", std::nullopt},
        {"PhpDefinedPassword", "define( 'DB_PASSWORD', '" + body(16, 15) + "' );", QStringLiteral("a password")},
        {"PhpDefinedSalt",
            "define('AUTH_SALT', \"" + body(64, 16, "abcdefgh0123456789!@#%^&*()-_[]{}<>~+=,.;:/?|") + "\");",
            QStringLiteral("a secret key")},
        {"PhpDefinedHost", "define('DB_HOST', 'localhost');", std::nullopt},
        {"PhpDefinedSamplePassword", "define( 'DB_PASSWORD', 'password_here' );", std::nullopt},
        {"PhpDefinedSamplePhrase", "define('AUTH_KEY', 'put your unique phrase here');", std::nullopt},
        {"PhpDefinedFromTheEnvironment", "define('DB_PASSWORD', getenv('DB_PASSWORD'));", std::nullopt},
        {"PhpDefinedEmpty", "define('DB_PASSWORD', '');", std::nullopt},
        {"Nothing", "let x = 1; // nothing secret here", std::nullopt},
        {"Empty", "", std::nullopt},
    };
    for (const ScannedLineCase& c : cases) {
        const QList<Hit> hits = SecretScan::scan({file(QStringLiteral("f.txt")), added(7, QString::fromUtf8(c.text))});
        if (c.label) {
            ASSERT_EQ(hits.size(), 1) << c.name;
            EXPECT_EQ(hits.first().what, *c.label) << c.name;
            EXPECT_EQ(hits.first().line, 7) << c.name;
        } else {
            EXPECT_TRUE(hits.isEmpty()) << c.name << " gave " << hits.value(0).what.toStdString();
        }
    }
}

struct TextCase {
    const char* name;
    QString path;
    QByteArray text;
    QList<std::pair<qint64, QString>> hits; // line and label
};

void expectHits(const TextCase& c)
{
    QList<std::pair<qint64, QString>> hits;
    for (const Hit& hit : scanFile(c.path, c.text))
        hits.append({hit.line.value_or(-1), hit.what});
    EXPECT_EQ(hits, c.hits) << c.name;
}

TEST(SecretScanTest, ReadsATokenJoinedAsTheProgramJoinsIt)
{
    const QByteArray prefix = "gh" + QByteArray("p_");
    const QByteArray rest = body(36, 20);
    const QString github = QStringLiteral("a GitHub token");
    const TextCase cases[] = {
        {"ShellContinuation", QStringLiteral("deploy.sh"),
            "export TOKEN=" + prefix + rest.left(10) + "\\\n" + rest.mid(10) + "\n", {{2, github}}},
        {"ContinuationInACLiteral", QStringLiteral("main.c"),
            "const char* t = \"" + prefix + rest.left(10) + "\\\r\n" + rest.mid(10) + "\";\r\n", {{2, github}}},
        {"PlusOnOneLine", QStringLiteral("a.js"), "const t = \"" + prefix + "\" + \"" + rest + "\";", {{1, github}}},
        {"PlusAtTheEndOfALine", QStringLiteral("a.js"), "const t = \"" + prefix + "\" +\n    \"" + rest + "\";",
            {{2, github}}},
        {"PlusAtTheStartOfALine", QStringLiteral("A.java"), "String t = \"" + prefix + "\"\n    + \"" + rest + "\";",
            {{2, github}}},
        {"PhpDot", QStringLiteral("a.php"), "$t = '" + prefix + "' . '" + rest + "';", {{1, github}}},
        {"PythonImplicit", QStringLiteral("a.py"), "TOKEN = (\"" + prefix + "\"\n    \"" + rest + "\")", {{2, github}}},
        // Joined, the line before's token is the same one.
        {"TokenOnTheLineBefore", QStringLiteral("a.js"), "t = \"" + prefix + rest + "\" +\n  \"more\";", {{1, github}}},
        {"TwoAssignments", QStringLiteral("a.py"), "a = \"" + prefix + "\"\nb = \"" + rest + "\"", {}},
        {"TwoItemsOfAList", QStringLiteral("a.py"), "[\"" + prefix + "\",\n \"" + rest + "\"]", {}},
        {"ContinuationAfterABlank", QStringLiteral("a.sh"), "echo " + prefix + " \\\n  " + rest + "\n", {}},
        {"AnEscapedBackslashEndsTheLine", QStringLiteral("a.c"), "p = \"" + prefix + "\\\\\n" + rest + "\n", {}},
    };
    for (const TextCase& c : cases)
        expectHits(c);
}

TEST(SecretScanTest, ReadsWhatBase64InSettingsAndWholeValuesDecodesTo)
{
    const QByteArray npm = "np" + QByteArray("m_") + body(36, 21);
    const QByteArray github = "gh" + QByteArray("p_") + body(36, 22);
    QByteArray image("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    for (int i = 0; i < 64; ++i)
        image += char(i * 37);
    const TextCase cases[] = {
        {"NpmrcEntry", QStringLiteral(".npmrc"),
            "always-auth=true\n//npm.example.test/:token-b64=" + npm.toBase64() + "\n",
            {{2, QStringLiteral("an encoded npm token")}}},
        {"YarnrcLogin", QStringLiteral(".yarnrc.yml"),
            "npmAuthIdent: \"" + QByteArray("ci:" + github).toBase64() + "\"\n",
            {{1, QStringLiteral("an encoded GitHub token")}}},
        {"SecretManifest", QStringLiteral("k8s/secret.yaml"), "data:\n  token: " + github.toBase64() + "\n",
            {{2, QStringLiteral("an encoded GitHub token")}}},
        {"ValueInCode", QStringLiteral("src/client.js"), "const key = atob(\"" + github.toBase64() + "\");\n",
            {{1, QStringLiteral("an encoded GitHub token")}}},
        {"EncodedTwice", QStringLiteral("k8s/secret.yaml"), "token: " + github.toBase64().toBase64() + "\n", {}},
        {"NothingSecretDecoded", QStringLiteral(".npmrc"),
            "motd=" + QByteArray("hello there, nothing to see in this registry").toBase64() + "\n", {}},
        {"ImageInABundle", QStringLiteral("dist/app.min.js"),
            "var a=\"" + image.toBase64() + "\",b=\"data:image/png;base64," + image.toBase64() + "\";", {}},
        {"InsideAnExpression", QStringLiteral("dist/app.min.js"), "x.y" + github.toBase64() + ".z()", {}},
    };
    for (const TextCase& c : cases)
        expectHits(c);
}

struct KeyCase {
    const char* name;
    QByteArray text;
    std::optional<qint64> line; // of the key's opening line, when it is a key
};

TEST(SecretScanTest, APrivateKeyNeedsItsBody)
{
    const QByteArray header = privateKeyHeader();
    const QByteArray line = base64(64, 7);
    const KeyCase cases[] = {
        {"HeaderThenBody", "x = 1\n" + header + '\n' + line, 2},
        {"HeaderAlone", header, std::nullopt},
        {"HeaderThenCode", "if l == \"" + header + "\":\n    return True\n" + line, std::nullopt},
        {"BodyOnTheSameLine", "{\"private_key\": \"" + header + "\\n" + line + "\\n\"}", 1},
        {"ArmourBeforeTheBody", privateKeyHeader("") + "\nProc-Type: 4,ENCRYPTED\nDEK-Info: AES-128-CBC,00\n\n" + line,
            1},
        {"TooMuchBetween", header + "\nA: 1\nB: 2\nC: 3\nD: 4\nE: 5\n" + line, std::nullopt},
        {"QuotedInCode", "const key = \"" + header + "\\n\" +\n    \"" + line + "\\n\" +", 1},
        {"OpenSsh",
            privateKeyHeader("OPEN"
                             "SSH ")
                + '\n' + line,
            1},
        {"Certificate", pemLines("CERTIFICATE", 3), std::nullopt},
        {"PublicKey", pemLines("PUBLIC KEY", 4), std::nullopt},
    };
    for (const KeyCase& c : cases) {
        const QList<Hit> hits = scanFile(QStringLiteral("k.txt"), c.text);
        if (c.line) {
            ASSERT_EQ(hits.size(), 1) << c.name;
            EXPECT_EQ(hits.first().what, QStringLiteral("a private key")) << c.name;
            EXPECT_EQ(hits.first().line, c.line) << c.name;
        } else {
            EXPECT_TRUE(hits.isEmpty()) << c.name;
        }
    }
}

TEST(SecretScanTest, AKeysOpeningLineDoesNotReachAcrossAGap)
{
    const QString body64 = QString::fromLatin1(base64(64, 9));
    const QList<DiffLine> split{
        file(QStringLiteral("k.pem")), added(3, QString::fromLatin1(privateKeyHeader())), added(9, body64)};
    EXPECT_TRUE(SecretScan::scan(split).isEmpty());
    const QList<DiffLine> together{
        file(QStringLiteral("k.pem")), added(3, QString::fromLatin1(privateKeyHeader())), added(4, body64)};
    EXPECT_EQ(SecretScan::scan(together).size(), 1);
}

struct FileCase {
    const char* name;
    QString path;
    QByteArray content;
    QStringList labels;
};

TEST(SecretScanTest, FilesWhoseNameMattersAreJudgedWithTheirContent)
{
    const QString named = QStringLiteral("a file that holds secrets");
    const QByteArray token = "_authToken=" + body(36, 3);
    const FileCase cases[] = {
        {"EnvFile", QStringLiteral(".env"), "A=1\n", {named}},
        {"KeyFileWithText", QStringLiteral("config/master.key"), body(32, 1) + '\n', {named}},
        {"KeyFileWithAKey", QStringLiteral("server.key"),
            pemLines("PRIV"
                     "ATE KEY",
                2),
            {QStringLiteral("a private key")}},
        {"KeyFileInDer", QStringLiteral("server.key"), QByteArray("0\x82\x04\xa4\x02\x01\x00", 7) + body(30, 2),
            {named}},
        {"CertificateFile", QStringLiteral("ca.pem"), pemLines("CERTIFICATE", 3), {}},
        {"CertificateWithAKeyHeader", QStringLiteral("bundle.pem"),
            pemLines("CERTIFICATE", 4) + privateKeyHeader() + "\n...\n", {named}},
        {"SlideDeck", QStringLiteral("talk.key"), QByteArray("PK\x03\x04\x00\x00", 6) + body(30, 5), {}},
        {"NpmrcWithToken", QStringLiteral(".npmrc"), "//npm.example.test/:" + token + '\n',
            {QStringLiteral("an npm registry token")}},
        {"NpmrcWithoutToken", QStringLiteral(".npmrc"), "save-exact=true\n", {}},
        {"KubeconfigByName", QStringLiteral(".kube/config"), "users:\n- user:\n    token: " + body(40, 6) + '\n',
            {QStringLiteral("a kubeconfig token")}},
        {"KubeconfigWithoutCredentials", QStringLiteral("ci/kubeconfig"), "users:\n- user:\n    exec: {}\n", {}},
    };
    for (const FileCase& c : cases) {
        QStringList labels;
        for (const Hit& hit : scanFile(c.path, c.content, true))
            labels.append(hit.what);
        EXPECT_EQ(labels, c.labels) << c.name;
    }
}

TEST(SecretScanTest, ReadsOnlyAddedLinesUnderTheirFileOneHitPerLineInOrder)
{
    const QString aws = QString::fromLatin1("AK" + QByteArray("IA") + upper(16, 1));
    const QString token = QString::fromLatin1("gh" + QByteArray("p_") + body(36, 2));
    const QList<DiffLine> lines{
        added(1, aws), // before any file header
        file(QStringLiteral("a/config.py")),
        {QString(DiffKind::hunk), 0, 0, QStringLiteral("def setup():")},
        {QString(DiffKind::del), 4, 0, token},
        {QString(DiffKind::ctx), 5, 5, token},
        added(6, aws + QStringLiteral(" ") + token),
        added(7, QStringLiteral("plain")),
        file(QStringLiteral("b/keys.txt")),
        added(2, QString::fromLatin1(privateKeyHeader("EC "))),
        added(3, QString::fromLatin1(base64(64, 3))),
    };
    QList<std::pair<QString, qint64>> places;
    QStringList labels;
    for (const Hit& hit : SecretScan::scan(lines)) {
        places.append({hit.path, hit.line.value_or(-1)});
        labels.append(hit.what);
    }
    EXPECT_EQ(places,
        (QList<std::pair<QString, qint64>>{
            {QString(), 1}, {QStringLiteral("a/config.py"), 6}, {QStringLiteral("b/keys.txt"), 2}}));
    // The earlier pattern of the table names a line with two secrets.
    EXPECT_EQ(labels,
        (QStringList{
            QStringLiteral("an AWS access key"), QStringLiteral("a GitHub token"), QStringLiteral("a private key")}));
}

TEST(SecretScanTest, OneSecretKeepsItsIdentityWhicheverCommitBringsIt)
{
    const QByteArray text = "gh" + QByteArray("p_") + body(36, 4);
    const Hit earlier = SecretScan::TextScan(Hit::Place::file, QStringLiteral("a.py"), QStringLiteral("1111111"))
                            .line(3, QString::fromLatin1(text))
                            .first();
    const Hit pending =
        SecretScan::TextScan(Hit::Place::file, QStringLiteral("a.py")).line(3, QString::fromLatin1(text)).first();
    const Hit other = SecretScan::TextScan(Hit::Place::file, QStringLiteral("a.py"))
                          .line(3, QString::fromLatin1("gh" + QByteArray("p_") + body(36, 5)))
                          .first();
    const Hit elsewhere =
        SecretScan::TextScan(Hit::Place::file, QStringLiteral("b.py")).line(3, QString::fromLatin1(text)).first();
    EXPECT_EQ(SecretScan::identity(earlier), SecretScan::identity(pending));
    EXPECT_NE(SecretScan::identity(pending), SecretScan::identity(other));
    EXPECT_NE(SecretScan::identity(pending), SecretScan::identity(elsewhere));
}

TEST(SecretScanTest, ASecretInAPathIsFoundAndMaskedInWhatIsShown)
{
    const QByteArray token = "gh" + QByteArray("p_") + body(36, 6);
    const QString path = QString::fromLatin1("fixtures/" + token + "/" + token + ".json");
    const std::optional<Hit> hit = SecretScan::scanPath(path, QStringLiteral("abc"));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->place, Hit::Place::path);
    EXPECT_EQ(hit->path, QStringLiteral("fixtures/…/….json"));
    EXPECT_EQ(hit->what, QStringLiteral("a GitHub token"));
    EXPECT_EQ(hit->commit, QStringLiteral("abc"));
    EXPECT_EQ(hit->line, std::nullopt);
    EXPECT_FALSE(SecretScan::scanPath(QStringLiteral("src/gh_pages/sk-button.css")));
}

TEST(SecretScanTest, DescribesWhereAHitIsAndWhatItLooksLike)
{
    using P = Hit::Place;
    const QString sha = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    const QString stripe = QStringLiteral("a Stripe key");
    const std::pair<Hit, const char*> cases[] = {
        {{QStringLiteral("app/.env.js"), 12, stripe}, "app/.env.js:12 looks like a Stripe key"},
        {{QStringLiteral("notes"), std::nullopt, stripe}, "notes looks like a Stripe key"},
        {{QStringLiteral("a.py"), 3, stripe, P::file, sha}, "a.py:3 in commit 0123456 looks like a Stripe key"},
        {{QStringLiteral(".env"), std::nullopt, QStringLiteral("a file that holds secrets"), P::fileName, sha},
            ".env in commit 0123456 looks like a file that holds secrets"},
        {{QString(), 2, stripe, P::message, sha}, "line 2 of the message of commit 0123456 looks like a Stripe key"},
        {{QString(), 1, stripe, P::message}, "line 1 of the commit message looks like a Stripe key"},
        {{QString(), std::nullopt, stripe, P::title}, "the pull request's title looks like a Stripe key"},
        {{QString(), 4, stripe, P::body}, "line 4 of the pull request's body looks like a Stripe key"},
        {{QStringLiteral("logs/….txt"), std::nullopt, stripe, P::path, sha},
            "the name logs/….txt in commit 0123456 looks like a Stripe key"},
    };
    for (const auto& [hit, text] : cases)
        EXPECT_EQ(SecretScan::describe(hit), QString::fromUtf8(text));
}

} // namespace secret_scan_test
} // namespace
