#include "agents/secret_scan.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Token-shaped texts are built here rather than written out whole, so that
// no scanner mistakes this file for one holding real secrets.
QString run(char c, int count)
{
    return QString(count, QLatin1Char(c));
}

DiffLine file(const QString& path) { return {QString(DiffKind::file), 0, 0, path}; }
DiffLine added(qint64 number, const QString& text) { return {QString(DiffKind::add), 0, number, text}; }

struct NameCase {
    const char* path;
    bool secret;
};

TEST(LooksLikeSecretFileTest, JudgesTheLastPathComponentWithoutRegardToCase)
{
    const NameCase cases[] = {
        {".env", true},
        {".env.local", true},
        {".ENV.PRODUCTION", true},
        {"config/.env", true},
        {".env.example", false},
        {".env.sample.dist", false},
        {".env.TEMPLATE", false},
        {".env.example.pem", true},
        {"prod.env", false},
        {".envrc", false},
        {"env", false},
        {"id_rsa", true},
        {"keys/id_ed25519", true},
        {"id_ecdsa", true},
        {"id_dsa", true},
        {"id_rsa.old", true},
        {"id_rsa.pub", false},
        {"id_ed25519.pub", false},
        {"id_rsa_backup", false},
        {"my_id_rsa", false},
        {"deploy.PEM", true},
        {"server.key", true},
        {"cert.p12", true},
        {"cert.pfx", true},
        {"release.keystore", true},
        {"android/debug.jks", true},
        {"profile.mobileprovision", true},
        {"keyboard.ts", false},
        {"monkey", false},
        {"Credentials.json", true},
        {"gcp-credentials.json", false},
        {"service-account.json", true},
        {".netrc", true},
        {"config/.npmrc", true},
        {".pypirc", true},
        {".git-credentials", true},
        {".npmrc.bak", false},
        {"README.md", false},
        {"", false},
        {"secrets/", false},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(looksLikeSecretFile(QString::fromUtf8(c.path)), c.secret) << c.path;
}

struct LineCase {
    QString text;
    std::optional<QString> label;
};

TEST(SecretScanTest, EachPatternMatchesItsShapeAndNotItsNearMisses)
{
    const QString github = QStringLiteral("a GitHub token");
    const QString ai = QStringLiteral("an AI API key");
    const QString aws = QStringLiteral("an AWS access key");
    const QString pem = QStringLiteral("a private key");
    const QString slack = QStringLiteral("a Slack token");
    const QString stripe = QStringLiteral("a Stripe key");
    const QString fortyChars = run('A', 20) + QStringLiteral("_") + run('9', 19);
    const LineCase cases[] = {
        {QStringLiteral("token = \"ghp_") + run('a', 36) + QStringLiteral("\""), github},
        {QStringLiteral("gho_") + run('Z', 36), github},
        {QStringLiteral("ghu_") + run('1', 36), github},
        {QStringLiteral("ghs_") + run('b', 36) + QStringLiteral(" "), github},
        {QStringLiteral("ghr_") + run('c', 36), github},
        {QStringLiteral("ghp_") + run('a', 35), std::nullopt},
        {QStringLiteral("ghp_") + run('a', 37), std::nullopt}, // no word boundary after 36
        {QStringLiteral("xghp_") + run('a', 36), std::nullopt},
        {QStringLiteral("ghx_") + run('a', 36), std::nullopt},
        {QStringLiteral("github_pat_") + fortyChars, github},
        {QStringLiteral("github_pat_") + run('a', 21), std::nullopt},
        {QStringLiteral("OPENAI_API_KEY=sk-") + run('x', 20), ai},
        {QStringLiteral("sk-ant-api03-") + run('Q', 30), ai},
        {QStringLiteral("sk-proj-") + run('r', 24), ai},
        {QStringLiteral("sk-") + run('x', 19), std::nullopt},
        {QStringLiteral("task-") + run('x', 30), std::nullopt},
        {QStringLiteral("AKIA") + run('A', 8) + run('7', 8), aws},
        {QStringLiteral("id: ASIA") + run('Q', 16) + QStringLiteral(","), aws},
        {QStringLiteral("AKIA") + run('a', 16), std::nullopt}, // lower case
        {QStringLiteral("AKIA") + run('A', 17), std::nullopt},
        {QStringLiteral("-----BEGIN RSA PRIVATE KEY-----"), pem},
        {QStringLiteral("-----BEGIN PRIVATE KEY-----"), pem},
        {QStringLiteral("\"-----BEGIN OPENSSH PRIVATE KEY-----\\n\""), pem},
        {QStringLiteral("-----BEGIN ENCRYPTED PRIVATE KEY-----"), pem},
        {QStringLiteral("-----BEGIN PUBLIC KEY-----"), std::nullopt},
        {QStringLiteral("-----BEGIN CERTIFICATE-----"), std::nullopt},
        {QStringLiteral("xoxb-") + run('1', 10), slack},
        {QStringLiteral("SLACK=xoxp-12-34-") + run('f', 8), slack},
        {QStringLiteral("xoxz-") + run('1', 10), std::nullopt},
        {QStringLiteral("xoxb-") + run('1', 9), std::nullopt},
        {QStringLiteral("sk_live_") + run('4', 16), stripe},
        {QStringLiteral("rk_live_") + run('k', 24), stripe},
        {QStringLiteral("sk_test_") + run('4', 24), std::nullopt},
        {QStringLiteral("sk_live_") + run('4', 15), std::nullopt},
        {QStringLiteral("let x = 1; // nothing secret here"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const LineCase& c : cases) {
        const QList<SecretScan::Hit> hits = SecretScan::scan({file(QStringLiteral("f.txt")), added(7, c.text)});
        if (c.label) {
            ASSERT_EQ(hits.size(), 1) << c.text.toStdString();
            EXPECT_EQ(hits.first(), (SecretScan::Hit{QStringLiteral("f.txt"), 7, *c.label})) << c.text.toStdString();
        } else {
            EXPECT_TRUE(hits.isEmpty()) << c.text.toStdString();
        }
    }
}

TEST(SecretScanTest, ReadsOnlyAddedLinesUnderTheirFileOneHitPerLineInOrder)
{
    const QString aws = QStringLiteral("AKIA") + run('B', 16);
    const QString token = QStringLiteral("ghp_") + run('d', 36);
    const QList<DiffLine> lines{
        added(1, aws), // before any file header
        file(QStringLiteral("a/config.py")),
        {QString(DiffKind::hunk), 0, 0, QStringLiteral("def setup():")},
        {QString(DiffKind::del), 4, 0, token},
        {QString(DiffKind::ctx), 5, 5, token},
        added(6, aws + QStringLiteral(" ") + token),
        added(7, QStringLiteral("plain")),
        file(QStringLiteral("b/keys.txt")),
        added(2, QStringLiteral("-----BEGIN EC PRIVATE KEY-----")),
    };
    const QList<SecretScan::Hit> expected{
        {QString(), 1, QStringLiteral("an AWS access key")},
        {QStringLiteral("a/config.py"), 6, QStringLiteral("a GitHub token")}, // the earlier pattern names it
        {QStringLiteral("b/keys.txt"), 2, QStringLiteral("a private key")},
    };
    EXPECT_EQ(SecretScan::scan(lines), expected);
}

TEST(SecretScanTest, DescribesAHitAsPathLineAndLabel)
{
    EXPECT_EQ(SecretScan::describe({QStringLiteral("app/.env.js"), 12, QStringLiteral("a Stripe key")}),
              QStringLiteral("app/.env.js:12 looks like a Stripe key"));
    EXPECT_EQ(SecretScan::describe({QStringLiteral("notes"), std::nullopt, QStringLiteral("a Slack token")}),
              QStringLiteral("notes looks like a Slack token"));
}

} // namespace
