#include "agents/secret_scan.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace SecretScan {
namespace {

const QString privateKeyLabel = QStringLiteral("a private key");
const QString secretFileLabel = QStringLiteral("a file that holds secrets");

// A key's body: this many base64 characters in a row, after the quotes,
// blanks, commas, plus signs and "\n" escapes that code around it adds.
constexpr qsizetype keyBodyLength = 40;
// Armour headers (Proc-Type, Version, Comment) and blank lines allowed between
// a key's opening line and its body.
constexpr int armourLines = 4;

bool isBase64(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' || c == u'/';
}

QStringView base64Run(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size()) {
        const QChar c = text[start];
        if (c == u'\\' && start + 1 < text.size() && (text[start + 1] == u'n' || text[start + 1] == u'r'))
            start += 2;
        else if (c.isSpace() || c == u'"' || c == u'\'' || c == u'`' || c == u',' || c == u'+')
            ++start;
        else
            break;
    }
    qsizetype end = start;
    while (end < text.size() && isBase64(text[end]))
        ++end;
    return text.sliced(start, end - start);
}

bool isArmourOrBlank(QStringView text)
{
    static const QRegularExpression armour(QStringLiteral(R"(^\s*["'`]?(?:[A-Za-z][A-Za-z0-9-]*: .*)?["'`,+]*\s*$)"));
    return armour.match(text).hasMatch();
}

QByteArray fingerprintOf(QStringView secret)
{
    return QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Sha256);
}

// The patterns (bit i for pattern i) whose triggers occur in the text. One
// pass that looks closer only where a trigger could start: far cheaper than
// running the expressions on every line, most of which hold none.
quint64 triggered(QStringView text)
{
    struct Trigger {
        QLatin1String text;
        quint64 pattern;
    };
    static const auto byFirst = [] {
        std::array<QList<Trigger>, 128> table;
        const QList<Pattern>& all = patterns();
        Q_ASSERT(all.size() <= 64); // one bit each
        for (qsizetype i = 0; i < all.size(); ++i) {
            for (const QLatin1String trigger : all[i].triggers)
                table[uchar(trigger.front().toLatin1())].append({trigger, quint64(1) << i});
        }
        return table;
    }();
    const auto startsAt = [](const char16_t* at, QLatin1String trigger) {
        for (qsizetype j = 1; j < trigger.size(); ++j) {
            if (at[j] != char16_t(uchar(trigger.data()[j])))
                return false;
        }
        return true;
    };
    quint64 found = 0;
    const char16_t* const chars = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (chars[i] >= byFirst.size())
            continue;
        for (const Trigger& trigger : byFirst[chars[i]]) {
            if (size - i >= trigger.text.size() && startsAt(chars + i, trigger.text))
                found |= trigger.pattern;
        }
    }
    return found;
}

bool endsWithAny(const QString& name, std::initializer_list<QLatin1String> endings)
{
    return std::any_of(endings.begin(), endings.end(), [&](QLatin1String end) { return name.endsWith(end); });
}

// A registry login ("auth" in a container tool's config.json) is the base64
// of "user:password": anything else is not one.
bool notALogin(const QRegularExpressionMatch& match)
{
    const QByteArray decoded = QByteArray::fromBase64(match.captured(1).toLatin1());
    const qsizetype colon = decoded.indexOf(':');
    return colon <= 0 || colon + 1 >= decoded.size() || isPlaceholder(QString::fromUtf8(decoded.sliced(colon + 1)));
}

// The login a local database or queue comes with, on this computer or a
// compose service: "postgres:postgres@db", "guest:guest@localhost".
bool localDefaultLogin(const QRegularExpressionMatch& match)
{
    const QStringView address = match.capturedView(0);
    const qsizetype userStart = address.indexOf(u"://") + 3;
    const QStringView user = address.sliced(userStart, address.indexOf(u':', userStart) - userStart);
    const QStringView password = match.capturedView(1);
    const QStringView host = match.capturedView(2);
    static const QStringList defaults{QStringLiteral("postgres"), QStringLiteral("guest"), QStringLiteral("root"),
        QStringLiteral("admin"), QStringLiteral("user"), QStringLiteral("mysql"), QStringLiteral("test")};
    static const QStringList localHosts{QStringLiteral("localhost"), QStringLiteral("127.0.0.1"),
        QStringLiteral("0.0.0.0"), QStringLiteral("host.docker.internal")};
    static const QRegularExpression serviceName(QStringLiteral(R"(^[A-Za-z0-9_-]+$)"));
    const bool local = localHosts.contains(host.toString(), Qt::CaseInsensitive) || serviceName.match(host).hasMatch();
    return user == password && defaults.contains(user.toString()) && local;
}

// A token has letters and digits; a long user name seldom has both.
bool notTokenLike(const QRegularExpressionMatch& match)
{
    const QStringView user = match.capturedView(1);
    const bool digit = std::any_of(user.begin(), user.end(), [](QChar c) { return c.isDigit(); });
    const bool letter = std::any_of(user.begin(), user.end(), [](QChar c) { return c.isLetter(); });
    return !digit || !letter;
}

QString shortCommit(const QString& commit) { return commit.left(7); }

// How much of a line is kept for joining the next one to it: a token's
// first part, and more.
constexpr qsizetype joinedChars = 512;

bool isQuote(QChar c) { return c == u'"' || c == u'\'' || c == u'`'; }

// Past the blanks, at most one concatenation operator ("+", or PHP's ".") and
// the blanks after it, from `at`.
qsizetype pastOperator(QStringView text, qsizetype at)
{
    const auto blanks = [&] {
        while (at < text.size() && (text[at] == u' ' || text[at] == u'\t'))
            ++at;
    };
    blanks();
    if (at < text.size() && (text[at] == u'+' || text[at] == u'.')) {
        ++at;
        blanks();
    }
    return at;
}

// A string literal and maybe a concatenation operator end the text.
bool endsWithLiteral(QStringView text)
{
    text = text.trimmed();
    if (text.endsWith(u'+') || text.endsWith(u'.'))
        text = text.chopped(1).trimmed();
    return !text.isEmpty() && isQuote(text.back());
}

bool startsWithLiteral(QStringView text)
{
    const qsizetype at = pastOperator(text, 0);
    return at < text.size() && isQuote(text[at]);
}

// The text with adjacent string literals made one, as "ab" + "cd", 'ab' .
// 'cd' and "ab" "cd" all read "abcd"; none when it has none.
std::optional<QString> joinLiterals(QStringView text)
{
    std::optional<QString> out;
    qsizetype copied = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isQuote(text[i]))
            continue;
        const qsizetype next = pastOperator(text, i + 1);
        if (next == i + 1 || next >= text.size() || text[next] != text[i])
            continue;
        if (!out)
            out.emplace();
        out->append(text.sliced(copied, i - copied));
        copied = next + 1;
        i = next;
    }
    if (out)
        out->append(text.sliced(copied));
    return out;
}

// Base64 runs at least this long are decoded: any in a settings file, and
// elsewhere one that is a whole value.
constexpr qsizetype settingsRun = 16;
constexpr qsizetype valueRun = 32;

// A run from `start` to `end` that is all of a value: after an "=", a ":", a
// blank or the line's start, before a blank, a separator or the line's end,
// quoted or not.
bool isWholeValue(QStringView text, qsizetype start, qsizetype end)
{
    if (start > 0 && isQuote(text[start - 1]))
        --start;
    if (end < text.size() && isQuote(text[end]))
        ++end;
    const bool opens = start == 0 || text[start - 1].isSpace() || text[start - 1] == u'=' || text[start - 1] == u':'
        || text[start - 1] == u'(';
    const bool closes =
        end == text.size() || text[end].isSpace() || text[end] == u',' || text[end] == u';' || text[end] == u')';
    return opens && closes;
}

// Decoded bytes worth reading as text: printable ASCII and line breaks, as
// tokens and logins are; what images and other binaries decode to is not.
bool isPrintable(QByteArrayView bytes)
{
    return !bytes.isEmpty() && std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return (c >= 0x20 && c < 0x7F) || c == '\n' || c == '\r' || c == '\t';
    });
}

// "a GitHub token" found decoded is "an encoded GitHub token".
QString encodedLabel(const QString& label)
{
    static const QString encoded = QStringLiteral("an encoded ");
    if (label.startsWith(encoded))
        return label;
    return encoded + label.section(QLatin1Char(' '), 1);
}

} // namespace

QByteArray identity(const Hit& hit)
{
    QByteArray key;
    key += char('0' + int(hit.place));
    key += hit.path.toUtf8() + '\0';
    key += (hit.line ? QByteArray::number(*hit.line) : QByteArray("-")) + '\0';
    key += hit.what.toUtf8() + '\0';
    key += hit.fingerprint;
    return key;
}

const QList<Pattern>& patterns()
{
    // Static local: compiled once, on first use, thread-safe.
    static const QList<Pattern> table = [] {
        const auto pattern = [](const char* label, const char* expression, std::initializer_list<const char*> triggers,
                                 Scope scope = Scope::anywhere, bool needsKeyBody = false) {
            Pattern p{QString::fromLatin1(label), QRegularExpression(QString::fromLatin1(expression)), {}, scope,
                needsKeyBody};
            for (const char* trigger : triggers)
                p.triggers.append(QLatin1String(trigger));
            p.expression.optimize();
            return p;
        };
        // Where a token may start: anywhere for prefixes no word ends with,
        // else after no letter or digit, or right after a percent or
        // backslash escape ("%3D", "%20", "\n") that glues it to a word.
        const QString lead = QStringLiteral(R"((?:(?<![A-Za-z0-9])|(?<=%[0-9A-Fa-f]{2})|(?<=\\[nrt])))");
        const auto led = [&](const char* label, const char* expression, std::initializer_list<const char*> triggers) {
            Pattern p = pattern(label, "", triggers);
            p.expression = QRegularExpression(lead + QString::fromLatin1(expression));
            p.expression.optimize();
            return p;
        };
        const auto except = [](Pattern p, bool (*harmless)(const QRegularExpressionMatch&)) {
            p.harmless = harmless;
            return p;
        };
        return QList<Pattern>{
            pattern("a GitHub token", R"((?|gh[pousr]_([A-Za-z0-9]{36,})\b|github_pat_([A-Za-z0-9_]{22,})))",
                {"ghp_", "gho_", "ghu_", "ghs_", "ghr_", "github_pat_"}),
            pattern("an Anthropic API key", R"(sk-ant-(?:[a-z]+[0-9]*-)?([A-Za-z0-9_-]{32,}))", {"sk-ant-"}),
            pattern("an OpenAI API key", R"(sk-(?:proj|svcacct|admin)-([A-Za-z0-9_-]{40,}))",
                {"sk-proj-", "sk-svcacct-", "sk-admin-"}),
            led("an OpenAI API key", R"(sk-([A-Za-z0-9]{48})(?![A-Za-z0-9_-]))", {"sk-"}),
            led("an AWS access key", R"((?:AKIA|ASIA|ABIA|ACCA)([A-Z0-9]{16})\b)", {"AKIA", "ASIA", "ABIA", "ACCA"}),
            // "aws configure set aws_secret_access_key <key>" sets it with a blank.
            pattern("an AWS secret access key",
                R"((?i:aws[_-]?secret(?:[_-]?access)?[_-]?key|secret[_-]?access[_-]?key)["']?(?:\s*(?::|=>?)\s*|\s+)["']?([A-Za-z0-9/+]{40})(?![A-Za-z0-9/+=]))",
                {"secret", "Secret", "SECRET"}),
            pattern("a Google API key", R"(AIza([0-9A-Za-z_-]{35})(?![0-9A-Za-z_-]))", {"AIza"}),
            pattern("a private key", R"(-----BEGIN (?:[A-Z0-9]+ )*PRIVATE KEY(?: BLOCK)?-----)", {"-----BEGIN "},
                Scope::anywhere, true),
            // The same opening line and body once more, base64-encoded whole.
            pattern("an encoded private key",
                R"((LS0tLS1CRUdJT[A-Za-z0-9+/]{0,40}?(?:UFJJVkFURSBLRVk|QUklWQVRFIEtFW|BSSVZBVEUgS0VZ)[A-Za-z0-9+/]{32,}))",
                {"LS0tLS1CRUdJT"}),
            pattern("a Slack token", R"((?:xox[abposr]|xoxe(?:\.xox[bp])?|xapp)-([0-9]+-[0-9A-Za-z-]{8,}))",
                {"xox", "xapp-"}),
            pattern("a webhook address",
                R"((?|hooks\.slack\.com/(?:services|workflows|triggers)/[A-Za-z0-9/]+/([A-Za-z0-9]{16,})|discord(?:app)?\.com/api/webhooks/[0-9]+/([A-Za-z0-9_-]{40,})))",
                {"hooks.slack.com/", "/api/webhooks/"}),
            pattern("a Stripe key", R"([sr]k_live_([0-9A-Za-z]{16,}))", {"sk_live_", "rk_live_"}),
            led("a GitLab token", R"(gl(?:pat|dt|rt|ptt|ft|soat|cbt|imt|agent|oas|ffct)-([0-9A-Za-z_.-]{20,}))",
                {"glpat-", "gldt-", "glrt-", "glptt-", "glft-", "glsoat-", "glcbt-", "glimt-", "glagent-", "gloas-",
                    "glffct-"}),
            led("an npm token", R"(npm_([A-Za-z0-9]{36,})\b)", {"npm_"}),
            led("a Hugging Face token", R"(hf_([A-Za-z0-9]{30,})\b)", {"hf_"}),
            pattern("a SendGrid key", R"(SG\.([A-Za-z0-9_-]{22}\.[A-Za-z0-9_-]{43})(?![A-Za-z0-9_-]))", {"SG."}),
            pattern("a Shopify token", R"(shp(?:at|ca|pa|ss)_([a-fA-F0-9]{32})\b)",
                {"shpat_", "shpca_", "shppa_", "shpss_"}),
            pattern("a PyPI token", R"(pypi-AgEIcHlwaS5vcmc([A-Za-z0-9_-]{50,}))", {"pypi-AgEIcHlwaS5vcmc"}),
            pattern("a DigitalOcean token", R"(do[opr]_v1_([a-f0-9]{64})\b)", {"dop_v1_", "doo_v1_", "dor_v1_"}),
            led("a JSON Web Token", R"((eyJ[A-Za-z0-9_-]{8,}\.eyJ[A-Za-z0-9_-]{8,}\.[A-Za-z0-9_-]{16,}))", {"eyJ"}),
            pattern(
                "a kubeconfig client key", R"(\bclient-key-data:\s*["']?([A-Za-z0-9+/=]{20,}))", {"client-key-data"}),
            // user:password@host in any address: a database's, a submodule's.
            except(pattern("a password in an address",
                       R"([A-Za-z][A-Za-z0-9+.-]*://[^\s:/?#@"'<>]*:([^\s/?#@"'<>]+)@([^\s/?#@"'<>:]+))", {"://"}),
                localDefaultLogin),
            // A token as the address's user: "https://<token>@host/…".
            except(pattern(
                       "a token in an address", R"((?i:https?|git|ssh)://([A-Za-z0-9_-]{30,})@[^\s/?#@"'<>])", {"://"}),
                notTokenLike),
            except(
                pattern("a container registry login", R"re("auth"\s*:\s*"([A-Za-z0-9+/]{8,}={0,2})")re", {"\"auth\""}),
                notALogin),
            pattern("an Azure client secret",
                R"((?<![A-Za-z0-9_~.-])([A-Za-z0-9_~.-]{3}[0-9]Q~[A-Za-z0-9_~.-]{31,34})(?![A-Za-z0-9_~.-]))", {"Q~"}),
            pattern("a Google OAuth client secret", R"(GOCSPX-([A-Za-z0-9_-]{28}))", {"GOCSPX-"}),
            pattern("an OAuth refresh token", R"re("refresh_token"\s*:\s*"([^"\s]{20,})")re", {"\"refresh_token\""}),
            pattern("a database password",
                R"((?:^|[^A-Za-z0-9_.-])(?:spring\.)?datasource\.password\s*[=:]\s*([^\s#]+))",
                {"datasource.password"}),
            // PHP's define('DB_PASSWORD', '…'), as a site's configuration sets it.
            pattern("a password",
                R"re((?i:define)\s*\(\s*["'][A-Za-z0-9_]*(?:PASSWORD|PASSWD|_PASS|_PWD)["']\s*,\s*["']([^"'\s]+)["'])re",
                {"define", "DEFINE"}),
            pattern("a secret key",
                R"re((?i:define)\s*\(\s*["'][A-Za-z0-9_]*(?:SECRET|TOKEN|_KEY|_SALT)["']\s*,\s*["']([^"']{16,})["'])re",
                {"define", "DEFINE"}),
            pattern("a kubeconfig token",
                R"(^\s*(?:-\s*)?(?:token|id-token|refresh-token|password):\s*["']?([^\s"'#]{8,}))", {},
                Scope::kubeconfig),
            pattern("an npm registry token", R"((?:^|[\s/:])_(?:authToken|auth|password)\s*=\s*["']?([^\s"']{8,}))", {},
                Scope::npmrc),
            pattern("a service principal's password", R"re("password"\s*:\s*"([^"]+)")re", {}, Scope::servicePrincipal),
            // A web framework's DATABASES = {... 'PASSWORD': '…'}.
            pattern("a database password", R"(["']PASSWORD["']\s*:\s*["']([^"'\s]+)["'])", {}, Scope::python),
            pattern("a database password", R"(^\s*password:\s*["']?([^\s"'#]+))", {}, Scope::appConfig),
        };
    }();
    return table;
}

bool isPlaceholder(QStringView secret)
{
    if (secret.isEmpty())
        return true;
    if (std::all_of(secret.begin(), secret.end(), [&](QChar c) { return c == secret.front(); }))
        return true;
    if (secret.contains(u"EXAMPLE") || secret.startsWith(u'$') || secret.contains(u"${") || secret.contains(u"{{")
        || secret.startsWith(u"<%"))
        return true;
    // Format fields ("{password}", "%s") and the words that stand for a value.
    if ((secret.startsWith(u'{') && secret.endsWith(u'}')) || secret.startsWith(u'%'))
        return true;
    static const QStringList words{QStringLiteral("password"), QStringLiteral("passwd"), QStringLiteral("pass"),
        QStringLiteral("pwd"), QStringLiteral("secret"), QStringLiteral("changeme"), QStringLiteral("token")};
    if (words.contains(secret.toString(), Qt::CaseInsensitive))
        return true;
    // Tokens that services print in their own documentation (the JSON Web
    // Token debugger's sample, in both its forms), by their SHA-256.
    static const QList<QByteArray> documented{
        QByteArray::fromHex("7f75367e7881255134e1375e723d1dea8ad5f6a4fdb79d938df1f1754a830606"),
        QByteArray::fromHex("da816f9f2c16e6c5390e7636cadc40c43551bf0bbcf8f36c65539e6633a9c5e8"),
    };
    if (documented.contains(fingerprintOf(secret)))
        return true;
    // "<token>", "ci:<client-secret>": a word in angle brackets, not any
    // two such characters a random key holds.
    static const QRegularExpression angled(QStringLiteral(R"(<[A-Za-z][A-Za-z0-9 _.-]*>)"));
    if (secret.contains(u'<') && angled.match(secret).hasMatch())
        return true;
    // "your-token-here", and sample configurations' "password_here".
    static const QRegularExpression here(
        QStringLiteral(R"((?i)your[-_. ].*[-_. ]here|^[a-z]+(?:[-_ ][a-z]+)*[-_ ]here$)"));
    return here.match(secret).hasMatch();
}

FileKind fileKind(const QString& path)
{
    const QStringList parts = path.toLower().split(QLatin1Char('/'));
    const QString& name = parts.last();
    const QString folder = parts.size() > 1 ? parts[parts.size() - 2] : QString();
    if (name == u".env")
        return FileKind::secret;
    if (name.startsWith(u".env.")) {
        // ".env.example" and the like are templates without values, but the
        // rules below still apply to them.
        const bool isTemplate = endsWithAny(name,
            {QLatin1String(".example"), QLatin1String(".sample"), QLatin1String(".template"), QLatin1String(".dist")});
        if (!isTemplate)
            return FileKind::secret;
    }
    for (const QLatin1String key :
        {QLatin1String("id_rsa"), QLatin1String("id_dsa"), QLatin1String("id_ecdsa"), QLatin1String("id_ed25519")}) {
        if (name == key || name.startsWith(QString(key) + QLatin1Char('.'))) {
            if (!name.endsWith(u".pub"))
                return FileKind::secret;
            break;
        }
    }
    if (endsWithAny(name, {QLatin1String(".pem"), QLatin1String(".key")}))
        return FileKind::keyOrCertificate;
    if (endsWithAny(name,
            {QLatin1String(".p12"), QLatin1String(".pfx"), QLatin1String(".keystore"), QLatin1String(".jks"),
                QLatin1String(".mobileprovision"), QLatin1String(".ppk"), QLatin1String(".tfstate"),
                QLatin1String(".tfstate.backup"), QLatin1String(".tfvars"), QLatin1String(".tfvars.json")}))
        return FileKind::secret;
    static const QStringList credentialFiles{QStringLiteral(".netrc"), QStringLiteral(".pypirc"),
        QStringLiteral("credentials.json"), QStringLiteral("service-account.json"), QStringLiteral(".git-credentials"),
        QStringLiteral(".envrc"), QStringLiteral(".pgpass")};
    if (credentialFiles.contains(name) || (folder == u".aws" && name == u"credentials")
        || (folder == u".docker" && name == u"config.json"))
        return FileKind::secret;
    if (name == u".npmrc")
        return FileKind::npmrc;
    if (name == u"kubeconfig" || name.endsWith(u".kubeconfig") || (folder == u".kube" && name == u"config"))
        return FileKind::kubeconfig;
    return FileKind::ordinary;
}

TextScan::TextScan(Hit::Place place, QString path, QString commit)
    : m_place(place)
    , m_path(std::move(path))
    , m_commit(std::move(commit))
    , m_kind(place == Hit::Place::file ? fileKind(m_path) : FileKind::ordinary)
    , m_kubeconfig(m_kind == FileKind::kubeconfig)
{
    if (place != Hit::Place::file)
        return;
    const QString name = m_path.section(QLatin1Char('/'), -1).toLower();
    m_settings = m_kind != FileKind::ordinary || name.startsWith(u".env") || name == u".yarnrc"
        || name == u".yarnrc.yml" || name == u".dockercfg";
    m_python = name.endsWith(u".py");
    static const QRegularExpression appConfig(QStringLiteral(R"(^(?:database|application(?:-[a-z0-9_.-]+)?)\.ya?ml$)"));
    m_appConfig = appConfig.match(name).hasMatch();
}

Hit TextScan::hit(std::optional<qint64> number, const QString& what, QStringView secret) const
{
    return Hit{m_path, number, what, m_place, m_commit, fingerprintOf(secret)};
}

bool TextScan::applies(const Pattern& pattern) const
{
    switch (pattern.scope) {
    case Scope::anywhere:
        return true;
    case Scope::kubeconfig:
        return m_kubeconfig;
    case Scope::npmrc:
        return m_kind == FileKind::npmrc;
    case Scope::servicePrincipal:
        return m_servicePrincipal;
    case Scope::python:
        return m_python;
    case Scope::appConfig:
        return m_appConfig;
    }
    return false;
}

std::optional<Hit> TextScan::keyBody(QStringView text)
{
    const QStringView body = base64Run(text);
    if (body.size() >= keyBodyLength) {
        const Hit found = hit(m_keyOpened, privateKeyLabel, body);
        m_keyOpened.reset();
        return found;
    }
    if (!isArmourOrBlank(text) || ++m_linesSinceKey > armourLines)
        m_keyOpened.reset();
    return std::nullopt;
}

QList<Hit> TextScan::line(qint64 number, QStringView text)
{
    QList<Hit> hits;
    const bool judgedByName = m_kind == FileKind::secret || m_kind == FileKind::keyOrCertificate;
    if (judgedByName) {
        if (m_lines == 0 && number == 1)
            m_derStart = text.startsWith(u'0');
        ++m_lines;
        m_binary = m_binary || text.contains(QChar(u'\0'));
        m_content.addData(text.toUtf8());
        m_content.addData(QByteArrayView("\n"));
    }
    QStringList secrets;
    if (m_keyOpened) {
        if (std::optional<Hit> key = keyBody(text)) {
            m_privateKey = true;
            hits.append(*key);
            secrets.append(base64Run(text).toString());
        }
    }
    if (text.startsWith(u"kind:")) {
        static const QRegularExpression config(QStringLiteral(R"(^kind:\s*["']?Config["']?\s*$)"));
        m_kubeconfig = m_kubeconfig || config.match(text).hasMatch();
    }
    if (!m_servicePrincipal && m_place == Hit::Place::file && text.contains(u"\"appId\"")) {
        static const QRegularExpression appId(QStringLiteral(R"re("appId"\s*:)re"));
        m_servicePrincipal = appId.match(text).hasMatch();
    }
    hits += matches(number, text, true, secrets);

    // A secret read again through a join or a decoding, or only made longer
    // by it, is no new hit.
    const auto addNew = [&](const QList<Hit>& more, const QStringList& theirs) {
        for (qsizetype i = 0; i < more.size(); ++i) {
            const auto within = [&](const QString& known) { return theirs[i].contains(known); };
            if (std::none_of(secrets.begin(), secrets.end(), within)
                && std::none_of(m_previousSecrets.begin(), m_previousSecrets.end(), within)) {
                secrets.append(theirs[i]);
                hits.append(more[i]);
            }
        }
    };
    if (const std::optional<QString> whole = joined(number, text)) {
        QStringList theirs;
        const QList<Hit> more = matches(number, *whole, false, theirs);
        addNew(more, theirs);
    }
    // A path is shown masked: what it decodes to could not be.
    if (m_decodes && m_place != Hit::Place::path) {
        QStringList theirs;
        const QList<Hit> more = decoded(number, text, theirs);
        addNew(more, theirs);
    }
    // Kept only where the next line could carry on.
    const bool carries = (text.endsWith(u'\\') || text.endsWith(u"\\\r") || endsWithLiteral(text));
    m_previous = carries ? text.right(joinedChars).toString() : QString();
    m_previousNumber = number;
    m_previousSecrets = secrets;
    return hits;
}

QList<Hit> TextScan::matches(qint64 number, QStringView text, bool own, QStringList& secrets)
{
    QList<Hit> hits;
    const quint64 candidates = triggered(text);
    const bool scoped = m_kubeconfig || m_kind == FileKind::npmrc || m_servicePrincipal || m_python || m_appConfig;
    if (!candidates && !scoped)
        return hits;

    bool opensKey = false;
    const QList<Pattern>& table = patterns();
    for (qsizetype i = 0; i < table.size(); ++i) {
        const Pattern& pattern = table[i];
        const bool candidate = pattern.triggers.isEmpty() ? applies(pattern) : bool(candidates & (quint64(1) << i));
        if (!candidate || (pattern.needsKeyBody && !own))
            continue;
        QRegularExpressionMatchIterator found = pattern.expression.globalMatch(text);
        while (found.hasNext()) {
            const QRegularExpressionMatch match = found.next();
            if (pattern.needsKeyBody) {
                opensKey = true;
                const QStringView body = base64Run(text.sliced(match.capturedEnd()));
                if (body.size() >= keyBodyLength) {
                    m_privateKey = true;
                    hits.append(hit(number, pattern.label, body));
                    secrets.append(body.toString());
                } else {
                    m_keyOpened = number;
                    m_linesSinceKey = 0;
                }
                continue;
            }
            const QStringView secret = match.lastCapturedIndex() >= 1 ? match.capturedView(1) : match.capturedView(0);
            if (!isPlaceholder(secret) && !(pattern.harmless && pattern.harmless(match))) {
                hits.append(hit(number, pattern.label, secret));
                secrets.append(secret.toString());
            }
        }
    }
    if (own && m_kind == FileKind::keyOrCertificate && !opensKey && text.contains(u"-----BEGIN "))
        m_publicBlock = true;
    if (opensKey)
        m_sawPrivateHeader = true;
    return hits;
}

std::optional<QString> TextScan::joined(qint64 number, QStringView text) const
{
    QString whole;
    if (m_previousNumber && *m_previousNumber + 1 == number) {
        QStringView before = m_previous;
        if (before.endsWith(u'\r'))
            before.chop(1);
        if (before.endsWith(u'\\') && !before.endsWith(u"\\\\"))
            whole = before.chopped(1).toString().append(text);
        else if (endsWithLiteral(before) && startsWithLiteral(text))
            whole = before.toString().append(QLatin1Char(' ')).append(text.trimmed());
    }
    std::optional<QString> literals = joinLiterals(whole.isNull() ? text : QStringView(whole));
    if (literals)
        return literals;
    if (!whole.isNull())
        return whole;
    return std::nullopt;
}

QList<Hit> TextScan::decoded(qint64 number, QStringView text, QStringList& secrets) const
{
    QList<Hit> hits;
    const qsizetype shortest = m_settings ? settingsRun : valueRun;
    qsizetype at = 0;
    while (at < text.size()) {
        if (!isBase64(text[at])) {
            ++at;
            continue;
        }
        const qsizetype start = at;
        while (at < text.size() && isBase64(text[at]))
            ++at;
        const qsizetype runEnd = at;
        while (at < text.size() && at - runEnd < 2 && text[at] == u'=')
            ++at;
        if (runEnd - start < shortest || !(m_settings || isWholeValue(text, start, at)))
            continue;
        const QByteArray bytes = QByteArray::fromBase64(text.sliced(start, at - start).toLatin1());
        if (!isPrintable(bytes))
            continue;
        TextScan inner(m_place, m_path, m_commit);
        inner.m_decodes = false;
        const QString plain = QString::fromLatin1(bytes);
        for (const QStringView line : QStringView(plain).split(u'\n')) {
            for (Hit found : inner.line(number, line)) {
                found.what = encodedLabel(found.what);
                hits.append(found);
            }
            secrets += inner.m_previousSecrets;
        }
    }
    return hits;
}

void TextScan::gap() { m_keyOpened.reset(); }

std::optional<Hit> TextScan::end()
{
    if (m_lines == 0 || m_privateKey)
        return std::nullopt;
    if (m_kind == FileKind::keyOrCertificate) {
        const bool publicOnly = m_publicBlock && !m_sawPrivateHeader;
        const bool document = m_binary && !m_derStart;
        if (publicOnly || document)
            return std::nullopt;
    } else if (m_kind != FileKind::secret) {
        return std::nullopt;
    }
    return Hit{m_path, std::nullopt, secretFileLabel, Hit::Place::fileName, m_commit, m_content.result()};
}

QList<Hit> scan(const QList<DiffLine>& lines)
{
    QList<Hit> hits;
    std::optional<TextScan> text;
    qint64 previous = -1;
    for (const DiffLine& line : lines) {
        if (line.kind == DiffKind::file) {
            text.emplace(Hit::Place::file, line.text);
            continue;
        }
        if (line.kind != DiffKind::add)
            continue;
        if (!text)
            text.emplace(Hit::Place::file);
        if (line.newLine != previous + 1)
            text->gap();
        previous = line.newLine;
        const QList<Hit> found = text->line(line.newLine, line.text);
        if (!found.isEmpty())
            hits.append(found.first());
    }
    return hits;
}

std::optional<Hit> scanPath(const QString& path, const QString& commit)
{
    TextScan text(Hit::Place::path, QString(), commit);
    const QList<Hit> found = text.line(1, path);
    if (found.isEmpty())
        return std::nullopt;
    Hit hit = found.first();
    hit.line.reset();
    hit.path = path;
    for (const Pattern& pattern : patterns()) {
        if (pattern.scope == Scope::anywhere)
            hit.path.replace(pattern.expression, QStringLiteral("…"));
    }
    return hit;
}

QString describe(const Hit& hit)
{
    const QString lineOf = hit.line ? QStringLiteral("line %1 of ").arg(*hit.line) : QString();
    QString where;
    switch (hit.place) {
    case Hit::Place::file:
    case Hit::Place::fileName:
        where = hit.path;
        if (hit.line)
            where += QLatin1Char(':') + QString::number(*hit.line);
        if (!hit.commit.isEmpty())
            where += QStringLiteral(" in commit ") + shortCommit(hit.commit);
        break;
    case Hit::Place::message:
        where = lineOf
            + (hit.commit.isEmpty() ? QStringLiteral("the commit message")
                                    : QStringLiteral("the message of commit ") + shortCommit(hit.commit));
        break;
    case Hit::Place::path:
        where = QStringLiteral("the name ") + hit.path;
        if (!hit.commit.isEmpty())
            where += QStringLiteral(" in commit ") + shortCommit(hit.commit);
        break;
    case Hit::Place::title:
        where = QStringLiteral("the pull request's title");
        break;
    case Hit::Place::body:
        where = lineOf + QStringLiteral("the pull request's body");
        break;
    }
    return where + QStringLiteral(" looks like ") + hit.what;
}

} // namespace SecretScan

bool looksLikeSecretFile(const QString& path) { return SecretScan::fileKind(path) == SecretScan::FileKind::secret; }
