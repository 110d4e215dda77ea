#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QString>

// Secret-shaped texts for the scan's tests, one for each kind of secret the
// scan knows, and ordinary texts that only look like them. Everything is put
// together from pieces when a test runs, with bodies drawn from a fixed
// pseudo-random sequence, so that no file of this repository holds a string
// that a secret scanner would flag.
namespace SecretCorpus {

// `count` letters and digits in mixed case, different for each seed.
inline QByteArray body(
    int count, unsigned seed, const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
{
    const QByteArray letters(alphabet);
    QByteArray text;
    unsigned state = seed * 2654435761u + 12345u;
    for (int i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        text += letters[int((state >> 8) % unsigned(letters.size()))];
    }
    return text;
}

inline QByteArray upper(int count, unsigned seed) { return body(count, seed, "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567"); }

inline QByteArray base64(int count, unsigned seed)
{
    return body(count, seed, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
}

inline QByteArray pemLines(const char* kind, unsigned seed)
{
    const QByteArray dashes("-----");
    QByteArray text = dashes + "BEGIN " + kind + dashes + '\n';
    for (int i = 0; i < 3; ++i)
        text += base64(64, seed + unsigned(i)) + '\n';
    return text + dashes + "END " + kind + dashes + '\n';
}

// The opening line of a PEM private key of the given type ("RSA ", "" …).
inline QByteArray privateKeyHeader(const char* type = "RSA ")
{
    return QByteArray("-----BEGIN ") + type + "PRIV" + "ATE KEY-----";
}

struct Secret {
    const char* name;
    QByteArray text; // one line unless the kind takes several
    QString label;
    bool oneLine = true;
};

// One of every kind, each with a text of its own.
inline QList<Secret> secrets()
{
    const QByteArray dashes("-----");
    QByteArray pgp = dashes + "BEGIN PGP PRIV" + "ATE KEY BLOCK" + dashes + "\nVersion: 2\n\n";
    for (int i = 0; i < 3; ++i)
        pgp += base64(64, 40 + unsigned(i)) + '\n';
    pgp += dashes + "END PGP PRIV" + "ATE KEY BLOCK" + dashes + '\n';
    const QByteArray pem = privateKeyHeader() + '\n' + base64(64, 50) + '\n' + base64(64, 51) + '\n' + dashes
        + "END RSA PRIV" + "ATE KEY" + dashes + '\n';
    return {
        {"GitHubClassic", "token = \"gh" + QByteArray("p_") + body(36, 1) + "\"", QStringLiteral("a GitHub token")},
        {"GitHubFineGrained", "github" + QByteArray("_pat_") + body(22, 2) + "_" + body(59, 3),
            QStringLiteral("a GitHub token")},
        {"GitHubLongerFormat", "GH=gh" + QByteArray("u_") + body(60, 4), QStringLiteral("a GitHub token")},
        {"AwsKeyId", "aws_access_key_id = AK" + QByteArray("IA") + upper(16, 5), QStringLiteral("an AWS access key")},
        {"AwsSecretAlone", "aws_secret_access_key = " + base64(40, 6), QStringLiteral("an AWS secret access key")},
        {"GoogleApiKey", "key: AI" + QByteArray("za") + body(35, 7, "ABCDEFGHIJKLMNOPabcdefghijk0123456789_-"),
            QStringLiteral("a Google API key")},
        {"Slack",
            "SLACK=xo" + QByteArray("xb-") + body(11, 8, "0123456789") + "-" + body(12, 9, "0123456789") + "-"
                + body(24, 10),
            QStringLiteral("a Slack token")},
        {"StripeLive", "stripe: sk" + QByteArray("_live_") + body(24, 11), QStringLiteral("a Stripe key")},
        {"Anthropic", "sk-" + QByteArray("ant-api03-") + body(93, 12, "ABCDEFGHabcdefgh0123456789_-"),
            QStringLiteral("an Anthropic API key")},
        {"OpenAiProject", "OPENAI=sk-" + QByteArray("proj-") + body(64, 13), QStringLiteral("an OpenAI API key")},
        {"OpenAiLegacy", "sk-" + body(48, 14), QStringLiteral("an OpenAI API key")},
        {"GitLab", "gl" + QByteArray("pat-") + body(20, 15), QStringLiteral("a GitLab token")},
        {"Npm", "np" + QByteArray("m_") + body(36, 16), QStringLiteral("an npm token")},
        {"HuggingFace", "h" + QByteArray("f_") + body(34, 17, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"),
            QStringLiteral("a Hugging Face token")},
        {"Jwt",
            "Bearer ey" + QByteArray("J") + body(30, 18) + ".ey" + QByteArray("J") + body(60, 19) + "."
                + body(43, 20, "ABCDEFGHabcdefgh0123456789_-"),
            QStringLiteral("a JSON Web Token")},
        {"PemPrivateKey", pem, QStringLiteral("a private key"), false},
        {"PgpPrivateKey", pgp, QStringLiteral("a private key"), false},
        {"KubeconfigClientKey", "    client-key-data: " + base64(120, 21), QStringLiteral("a kubeconfig client key")},
        {"EncodedPrivateKey",
            "key: LS0tLS1CRUdJT" + QByteArray("iBSU0Eg") + "UFJJVkFURSBLRVk" + "tLS0tLQo" + base64(64, 80),
            QStringLiteral("an encoded private key")},
        {"SlackWebhook",
            "hook = https://hooks.slack.com/services/T" + upper(8, 81) + "/B" + upper(8, 82) + "/" + body(24, 83),
            QStringLiteral("a webhook address")},
        {"DatabaseAddress", "DATABASE_URL=postgres://app:" + body(20, 84) + "@db.internal:5432/app",
            QStringLiteral("a password in an address")},
        {"SendGrid", "SG." + body(22, 85) + "." + body(43, 86), QStringLiteral("a SendGrid key")},
        {"Shopify", "shp" + QByteArray("at_") + body(32, 87, "0123456789abcdef"), QStringLiteral("a Shopify token")},
        {"PyPI", "pypi-" + QByteArray("AgEIcHlwaS5vcmc") + body(60, 88), QStringLiteral("a PyPI token")},
        {"DigitalOcean", "do" + QByteArray("p_v1_") + body(64, 89, "0123456789abcdef"),
            QStringLiteral("a DigitalOcean token")},
        {"KubeconfigToken",
            "apiVersion: v1\nkind: Config\nusers:\n- name: ci\n  user:\n    token: " + body(40, 22) + '\n',
            QStringLiteral("a kubeconfig token"), false},
    };
}

struct SecretFile {
    const char* name;
    QString path;
    QByteArray content;
};

// Files whose names say they hold secrets, whatever their content.
inline QList<SecretFile> secretFiles()
{
    return {
        {"AwsCredentials", QStringLiteral(".aws/credentials"), "[default]\nregion = " + body(12, 30) + '\n'},
        {"Envrc", QStringLiteral(".envrc"), "export DB_PASS=" + body(16, 31) + '\n'},
        {"TerraformState", QStringLiteral("infra/prod.tfstate"), "{\"serial\": \"" + body(16, 32) + "\"}\n"},
        {"TerraformVariables", QStringLiteral("infra/prod.tfvars"), "db_password = \"" + body(16, 33) + "\"\n"},
        {"PostgresPasswords", QStringLiteral(".pgpass"), "db:5432:*:app:" + body(16, 34) + '\n'},
        {"DockerConfig", QStringLiteral("home/.docker/config.json"), "{\"auths\": \"" + body(16, 35) + "\"}\n"},
        {"PuttyKey", QStringLiteral("keys/server.ppk"), "PuTTY-User-Key-File-3: " + body(16, 36) + '\n'},
        {"EnvFile", QStringLiteral("deploy/.env.production"), "API=" + body(16, 37) + '\n'},
        {"SshKey", QStringLiteral("keys/id_ed25519"), body(40, 38) + '\n'},
        {"KeyFileText", QStringLiteral("config/master.key"), body(32, 39, "0123456789abcdef") + '\n'},
    };
}

struct ToolFile {
    const char* name;
    QString path;
    QByteArray content;
    QString label;
};

// Credential files as cloud and container tools write them, and framework
// configurations with a database's password, each where such files live.
inline QList<ToolFile> toolFiles()
{
    const QByteArray uuid = body(8, 100, "0123456789abcdef") + "-" + body(4, 101, "0123456789abcdef") + "-4"
        + body(3, 102, "0123456789abcdef") + "-a" + body(3, 103, "0123456789abcdef") + "-"
        + body(12, 104, "0123456789abcdef");
    const QByteArray login = QByteArray("ci:" + body(36, 105)).toBase64();
    return {
        {"AzureServicePrincipal", QStringLiteral("deploy/sp.json"),
            "{\n  \"appId\": \"" + uuid + "\",\n  \"displayName\": \"ci-deployer\",\n  \"password\": \"" + body(34, 106)
                + "\",\n  \"tenant\": \"" + uuid + "\"\n}\n",
            QStringLiteral("a service principal's password")},
        {"AzureClientSecretShape", QStringLiteral("deploy/sp-new.json"),
            "{\n  \"appId\": \"" + uuid + "\",\n  \"password\": \"" + body(3, 107) + "8Q~" + body(31, 108) + "\"\n}\n",
            QStringLiteral("an Azure client secret")},
        {"GoogleApplicationDefault", QStringLiteral("gcloud/application_default_credentials.json"),
            "{\n  \"client_id\": \"" + body(12, 109, "0123456789") + "-" + body(32, 110)
                + ".apps.googleusercontent.com\",\n  \"client_secret\": \"" + body(24, 111)
                + "\",\n  \"refresh_token\": \"1//0" + body(100, 112) + "\",\n  \"type\": \"authorized_user\"\n}\n",
            QStringLiteral("an OAuth refresh token")},
        {"GoogleClientSecret", QStringLiteral("oauth/client.json"),
            "{\"installed\": {\"client_secret\": \"GOC" + QByteArray("SPX-") + body(28, 113) + "\"}}\n",
            QStringLiteral("a Google OAuth client secret")},
        {"RegistryConfig", QStringLiteral("ci/registry-config.json"),
            "{\n  \"auths\": {\n    \"registry.example.test\": {\n      \"auth\": \"" + login + "\"\n    }\n  }\n}\n",
            QStringLiteral("a container registry login")},
        {"DjangoSettings", QStringLiteral("site/settings.py"),
            "DATABASES = {\n    'default': {\n        'ENGINE': 'django.db.backends.postgresql',\n"
            "        'NAME': 'app',\n        'USER': 'app',\n        'PASSWORD': '"
                + body(18, 114) + "',\n        'HOST': 'db.internal',\n    }\n}\n",
            QStringLiteral("a database password")},
        {"RailsDatabase", QStringLiteral("config/database.yml"),
            "production:\n  adapter: postgresql\n  database: app\n  username: app\n  password: " + body(18, 115) + "\n",
            QStringLiteral("a database password")},
        {"SpringYaml", QStringLiteral("src/main/resources/application.yml"),
            "spring:\n  datasource:\n    url: jdbc:postgresql://db.internal:5432/app\n    username: app\n"
            "    password: '"
                + body(18, 116) + "'\n",
            QStringLiteral("a database password")},
        {"SpringProperties", QStringLiteral("src/main/resources/application-prod.properties"),
            "spring.datasource.url=jdbc:postgresql://db.internal/app\nspring.datasource.password=" + body(18, 117)
                + "\n",
            QStringLiteral("a database password")},
        {"TokenAsTheUserOfASubmodule", QStringLiteral(".gitmodules"),
            "[submodule \"lib\"]\n\tpath = lib\n\turl = https://" + body(40, 118, "0123456789abcdef")
                + "@git.example.test/octo/lib.git\n",
            QStringLiteral("a token in an address")},
        {"AwsConfigureSet", QStringLiteral("scripts/setup.sh"),
            "#!/bin/sh\naws configure set aws_secret_access_key " + base64(40, 119) + "\n",
            QStringLiteral("an AWS secret access key")},
        {"PhpDefinedPassword", QStringLiteral("site/wp-config.php"),
            "<?php\ndefine( 'DB_NAME', 'site' );\ndefine( 'DB_HOST', 'localhost' );\ndefine( 'DB_PASSWORD', '"
                + body(18, 121) + "' );\n",
            QStringLiteral("a password")},
        {"NpmTokenInBase64", QStringLiteral("web/.npmrc"),
            "registry=https://npm.example.test/\n//npm.example.test/:token-b64="
                + QByteArray("np" + QByteArray("m_") + body(36, 122)).toBase64() + "\n",
            QStringLiteral("an encoded npm token")},
        {"TokenContinuedOnTheNextLine", QStringLiteral("scripts/release.sh"),
            "#!/bin/sh\nexport GITHUB_TOKEN=gh" + QByteArray("p_") + body(12, 123) + "\\\n" + body(24, 124) + "\n",
            QStringLiteral("a GitHub token")},
        {"TokenConcatenated", QStringLiteral("src/deploy.js"),
            "const token = \"gh" + QByteArray("p_") + "\" +\n    \"" + body(36, 125) + "\";\n",
            QStringLiteral("a GitHub token")},
        {"ComposeWithARealPassword", QStringLiteral("deploy/docker-compose.yml"),
            "services:\n  web:\n    environment:\n      DATABASE_URL: postgres://postgres:" + body(18, 120)
                + "@db:5432/app\n",
            QStringLiteral("a password in an address")},
    };
}

struct Ordinary {
    const char* name;
    QString path;
    QByteArray content;
};

// Work that only looks like it holds secrets and must go through.
inline QList<Ordinary> ordinary()
{
    const QByteArray dashes("-----");
    QByteArray slides("PK\x03\x04\x14\x00\x06\x00", 8);
    slides += QByteArray("\x00\x01\x02\xff", 4) + "Index/Slide.iwa" + QByteArray(16, '\0') + body(40, 60) + '\n';
    return {
        {"AwsDocumentedExample", QStringLiteral("tests/fixtures/aws.ini"),
            "aws_access_key_id = AK" + QByteArray("IAIOSFODNN7") + "EXAMPLE\naws_secret_access_key = wJalrXUtnFEMI/"
                + "K7MDENG/bPxRfiCY" + "EXAMPLEKEY\n"},
        {"Placeholders", QStringLiteral("docs/setup.md"),
            "GITHUB_TOKEN=gh" + QByteArray("p_") + QByteArray(36, 'x') + "\nSLACK_TOKEN=xo" + "xb-your-token-here\n"
                + "STRIPE=sk" + "_live_" + QByteArray(24, '0') + "\naws_secret_access_key = <your secret key>\n"
                + "client-key-data: ${CLIENT_KEY}\n"},
        {"LinterComparingWithAKeyHeader", QStringLiteral("lint/keys.py"),
            "def check(line):\n    if line == \"" + privateKeyHeader() + "\":\n        report(line)\n"},
        {"CssClasses", QStringLiteral("web/app.css"),
            ".sk-button { color: red; }\n.sk-fading-circle-container-with-a-long-name-for-tests { margin: 0; }\n"},
        {"PublicCertificate", QStringLiteral("certs/server.pem"), pemLines("CERTIFICATE", 61)},
        {"NpmrcWithoutToken", QStringLiteral(".npmrc"),
            "//npm.example.test/:_authToken=${NPM_TOKEN}\nsave-exact=true\n"},
        {"SlideDeck", QStringLiteral("talks/launch.key"), slides},
        {"DocumentedExamples", QStringLiteral("docs/auth.md"),
            "Authorization: Bearer eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9."
                + QByteArray("eyJzdWIiOiIxMjM0NTY3ODkwIiwibmFt")
                + "ZSI6IkpvaG4gRG9lIiwiaWF0IjoxNTE2MjM5MDIyfQ.SflKxwRJSMeKKF2QT4fwpMeJf36POk6yJV_adQssw5c\n"
                + "hook = https://hooks.slack.com/services/T00000000/B00000000/" + QByteArray(24, 'X') + "\n"
                + "DATABASE_URL=postgres://user:password@localhost:5432/app\n"
                + "url = https://${GIT_USER}:${GIT_TOKEN}@example.test/site.git\n"
                + "dsn = f\"postgres://{user}:{password}@{host}/app\"\n"},
        {"ComposeLocalDefaults", QStringLiteral("docker-compose.yml"),
            "services:\n  web:\n    environment:\n      DATABASE_URL: postgres://postgres:postgres@db:5432/app\n"
            "      BROKER_URL: amqp://guest:guest@rabbitmq:5672//\n      CACHE_URL: redis://redis:6379/0\n"
            "      MYSQL_URL: mysql://root:root@localhost:3306/app\n  db:\n    image: postgres:16\n"
            "    environment:\n      POSTGRES_PASSWORD: postgres\n"},
        {"PackageLockExcerpt", QStringLiteral("package-lock.json"),
            "{\n  \"packages\": {\n    \"node_modules/left-pad\": {\n      \"version\": \"1.3.0\",\n"
            "      \"resolved\": \"https://registry.npmjs.org/left-pad/-/left-pad-1.3.0.tgz\",\n"
            "      \"integrity\": \"sha512-"
                + base64(86, 130) + "==\"\n    }\n  }\n}\n"},
        {"CargoLockExcerpt", QStringLiteral("Cargo.lock"),
            "[[package]]\nname = \"serde\"\nversion = \"1.0.190\"\n"
            "source = \"registry+https://github.com/rust-lang/crates.io-index\"\nchecksum = \""
                + body(64, 131, "0123456789abcdef") + "\"\n"},
        {"ReadmeWithExampleKeys", QStringLiteral("docs/cloud.md"),
            "aws configure set aws_access_key_id AK" + QByteArray("IAIOSFODNN7") + "EXAMPLE\n"
                + "aws configure set aws_secret_access_key wJalrXUtnFEMI/" + "K7MDENG/bPxRfiCY" + "EXAMPLEKEY\n"
                + "git clone https://user@git.example.test/octo/site.git\n"
                + "git clone https://<token>@git.example.test/octo/site.git\n"
                + "git clone https://first-last-of-the-platform-team@dev.example.test/octo/site\n"},
        {"SettingsReadingTheEnvironment", QStringLiteral("web/settings.py"),
            "DATABASES = {\n    'default': {\n        'PASSWORD': os.environ['DB_PASSWORD'],\n    },\n"
            "    'replica': {'PASSWORD': env('REPLICA_PASSWORD')},\n    'test': {'PASSWORD': ''},\n}\n"},
        {"PlainSubmodules", QStringLiteral(".gitmodules"),
            "[submodule \"lib\"]\n\tpath = lib\n\turl = https://github.com/octo/lib.git\n"
            "[submodule \"docs\"]\n\tpath = docs\n\turl = https://ci@git.example.test/octo/docs.git\n"},
        {"RailsDatabaseFromTheEnvironment", QStringLiteral("config/database.yml"),
            "production:\n  adapter: postgresql\n  password: <%= ENV[\"DB_PASSWORD\"] %>\ndevelopment:\n  password:\n"
            "test:\n  password: \"\"\n"},
        {"SpringFromTheEnvironment", QStringLiteral("src/main/resources/application.yml"),
            "spring:\n  datasource:\n    password: ${DB_PASSWORD}\n"},
        {"SpringPropertiesFromTheEnvironment", QStringLiteral("src/main/resources/application.properties"),
            "spring.datasource.password=${DB_PASSWORD}\nspring.datasource.username=\n"},
        {"RegistryConfigWithAHelper", QStringLiteral("ci/docker-config.json"),
            "{\n  \"auths\": {\n    \"ghcr.io\": {},\n    \"registry.example.test\": {\"auth\": \"\"}\n  },\n"
            "  \"credsStore\": \"desktop\"\n}\n"},
        {"ServicePrincipalTemplate", QStringLiteral("deploy/sp.template.json"),
            "{\n  \"appId\": \"<app-id>\",\n  \"password\": \"<client-secret>\",\n  \"tenant\": \"<tenant>\"\n}\n"},
        {"WordPressSample", QStringLiteral("site/wp-config-sample.php"),
            "<?php\ndefine( 'DB_HOST', 'localhost' );\ndefine( 'DB_PASSWORD', 'password_here' );\n"
            "define( 'AUTH_KEY', 'put your unique phrase here' );\ndefine( 'DB_PASSWORD', getenv( 'DB_PASSWORD' ) );\n"},
        {"LinesThatOnlyLookJoined", QStringLiteral("src/prefixes.py"),
            "PREFIXES = [\n    \"gh" + QByteArray("p_") + "\",\n    \"" + body(36, 132) + "\",\n]\nLABEL = \"gh"
                + QByteArray("p_") + "\"\nSAMPLE = \"" + body(36, 133) + "\"\n"},
        {"NpmrcWithHarmlessBase64", QStringLiteral("tools/.npmrc"),
            "motd=" + QByteArray("Welcome to the internal registry, be kind").toBase64() + "\n"},
        {"EnvironmentTemplate", QStringLiteral(".env.example"),
            "DB_PASSWORD=your-password-here\nAPI_TOKEN=<your token>\nPORT=3000\nDEBUG=true\n"},
        {"GoSum", QStringLiteral("go.sum"),
            "github.com/google/uuid v1.6.0 h1:"
                + QCryptographicHash::hash("uuid", QCryptographicHash::Sha256).toBase64()
                + "\ngithub.com/google/uuid v1.6.0/go.mod h1:"
                + QCryptographicHash::hash("go.mod", QCryptographicHash::Sha256).toBase64() + "\n"},
        {"MinifiedBundle", QStringLiteral("dist/app.min.js"),
            "!function(e){var t=\""
                + QCryptographicHash::hash("icon", QCryptographicHash::Sha512).repeated(8).toBase64()
                + "\";e.icon=\"data:image/png;base64,\"+t,e.chars=\"" + base64(64, 134)
                + "\",e.isToken=function(n){return n.startsWith(\"gh" + "p_\")||n.startsWith(\"np"
                + "m_\")},e.prefix=\"gh" + "p_\"+\"\"+e.id}(window);\n"},
        {"LoginFormTranslations", QStringLiteral("web/i18n/de.json"),
            "{\"PASSWORD\": \"Passwort\", \"password\": \"Passwort\"}\n"},
    };
}

} // namespace SecretCorpus
