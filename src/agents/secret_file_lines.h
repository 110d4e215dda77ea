#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The values that files here whose names say they hold secrets (an ignored
// .env, a key file) set, so that the same values are known under any other
// name, whatever its line endings, its order or the lines added around them:
// notes.txt committed, then renamed to .env with a line more, or a copy of
// .env with CR LF line ends. Only values that look like secrets count: a
// password, a token, a key; not "PORT=3000" or "DEBUG=true", which a template
// such as .env.example shares with the real file.
// A plain value without locks: filled once, then read from any thread.
class SecretFileLines {
public:
    // Reads a file's text; a file with NUL bytes is binary and adds nothing.
    void add(const QString& path, QByteArrayView content);

    bool isEmpty() const { return m_values.isEmpty(); }

    struct Copy {
        QString path; // the secret file whose value the line holds
        QString value;
    };
    // The first secret value the line holds, or none.
    std::optional<Copy> find(QStringView line) const;

private:
    struct Value {
        QString path;
        QString value;
        QString line; // the whole line, for values too short to find alone
    };
    QList<Value> m_values;
};
