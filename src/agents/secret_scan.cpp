#include "agents/secret_scan.h"

#include <QStringList>

#include <algorithm>

namespace SecretScan {

const QList<Pattern>& patterns()
{
    // Static local: compiled once, on first use, thread-safe.
    static const QList<Pattern> table = [] {
        const auto pattern = [](const char* label, const char* expression) {
            Pattern p{QString::fromLatin1(label), QRegularExpression(QString::fromLatin1(expression))};
            p.expression.optimize();
            return p;
        };
        return QList<Pattern>{
            pattern("a GitHub token", R"(\b(?:ghp|gho|ghu|ghs|ghr)_[A-Za-z0-9]{36}\b|\bgithub_pat_[A-Za-z0-9_]{22,})"),
            pattern("an AI API key", R"(\bsk-(?:ant-|proj-)?[A-Za-z0-9_-]{20,})"),
            pattern("an AWS access key", R"(\b(?:AKIA|ASIA)[A-Z0-9]{16}\b)"),
            pattern("a private key", R"(-----BEGIN [A-Z ]*PRIVATE KEY-----)"),
            pattern("a Slack token", R"(\bxox[baprs]-[A-Za-z0-9-]{10,})"),
            pattern("a Stripe key", R"(\b(?:sk|rk)_live_[A-Za-z0-9]{16,})"),
        };
    }();
    return table;
}

QList<Hit> scan(const QList<DiffLine>& lines)
{
    const QList<Pattern>& table = patterns();
    QList<Hit> hits;
    QString path;
    for (const DiffLine& line : lines) {
        if (line.kind == DiffKind::file) {
            path = line.text;
            continue;
        }
        if (line.kind != DiffKind::add)
            continue;
        for (const Pattern& pattern : table) {
            if (pattern.expression.match(line.text).hasMatch()) {
                hits.append(Hit{path, line.newLine, pattern.label});
                break;
            }
        }
    }
    return hits;
}

QString describe(const Hit& hit)
{
    QString text = hit.path;
    if (hit.line)
        text += QLatin1Char(':') + QString::number(*hit.line);
    return text + QStringLiteral(" looks like ") + hit.what;
}

} // namespace SecretScan

bool looksLikeSecretFile(const QString& path)
{
    const QString name = path.section(QLatin1Char('/'), -1).toLower();
    if (name == u".env")
        return true;
    if (name.startsWith(u".env.")) {
        // ".env.example" and the like are templates without values, but the
        // rules below still apply to them.
        static const QStringList harmless{QStringLiteral(".example"), QStringLiteral(".sample"),
                                          QStringLiteral(".template"), QStringLiteral(".dist")};
        const bool isTemplate = std::any_of(harmless.begin(), harmless.end(),
                                            [&](const QString& end) { return name.endsWith(end); });
        if (!isTemplate)
            return true;
    }
    static const QStringList sshKeys{QStringLiteral("id_rsa"), QStringLiteral("id_dsa"), QStringLiteral("id_ecdsa"),
                                     QStringLiteral("id_ed25519")};
    for (const QString& key : sshKeys) {
        if (name == key || name.startsWith(key + QLatin1Char('.'))) {
            if (!name.endsWith(u".pub"))
                return true;
            break;
        }
    }
    static const QStringList keyEndings{QStringLiteral(".pem"), QStringLiteral(".key"), QStringLiteral(".p12"),
                                        QStringLiteral(".pfx"), QStringLiteral(".keystore"), QStringLiteral(".jks"),
                                        QStringLiteral(".mobileprovision")};
    for (const QString& ending : keyEndings) {
        if (name.endsWith(ending))
            return true;
    }
    static const QStringList credentialFiles{QStringLiteral(".netrc"), QStringLiteral(".npmrc"),
                                             QStringLiteral(".pypirc"), QStringLiteral("credentials.json"),
                                             QStringLiteral("service-account.json"),
                                             QStringLiteral(".git-credentials")};
    return credentialFiles.contains(name);
}
