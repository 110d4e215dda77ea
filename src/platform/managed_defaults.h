#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

#include <sys/types.h>

// Keys an organisation sets for every user of the machine, read from a JSON
// object in the system configuration folder (again whenever that file
// changes); the application never writes it. A key present here wins over the user's own value of the same key.
//
// The policy binds the person running the application, so only root may
// have put it there: the file and every folder above it must be root's and
// writable by nobody else, and the folder is fixed, never taken from the
// environment. A file that is there but fails that check still locks what it
// locks, since the check also fails where nobody tampered (a user namespace
// shows root's files as another user's); it only sets nothing else.
class ManagedDefaults {
public:
    // Why a policy file that is there can't be taken as it stands.
    struct Unverified {
        QString path; // the policy file
        QString reason; // e.g. "/etc/xdg is owned by user 65534, not root"
        // Its locks were read and hold; else it couldn't be read at all, and
        // missions, agents and beta updates are off in its stead.
        bool read = false;
    };

    ManagedDefaults() = default;
    // Reads the file as it is, whoever owns it. One that is there but can't
    // be read or holds no JSON object is unverified, with the strict locks.
    explicit ManagedDefaults(const QString& filePath);

    // "/etc/xdg/Quillmore", the machine's policy folder.
    static QString systemFolder();
    // "managed.json" in `folder`, read as the constructor reads it; when the
    // file or a folder above it fails isRootsAlone, it is unverified and only
    // its locks (lockKeys) are kept.
    static ManagedDefaults fromRootOwnedFolder(const QString& folder);
    // The keys an organisation locks: each only takes a choice away, so they
    // hold even from a file whose author isn't known. Any other key would put
    // someone's value into the person's own settings.
    static const QStringList& lockKeys();
    // Whether an entry of this owner and mode may hold or lead to the policy:
    // root's, and writable by neither its group nor others. Pure.
    static bool isRootsAlone(uid_t owner, mode_t mode);
    // The first of the file and the folders above it, up to "/", that fails
    // isRootsAlone or can't be looked at; the folders the path leads through
    // and those of the place its links lead to both count. None when all pass.
    // A path holding a NUL, or an empty one, names nothing and is its own answer.
    static std::optional<QString> untrustedPart(const QString& path);

    // The file system() reads: "managed.json" in systemFolder(), unless a
    // test pointed it elsewhere.
    static QString systemFilePath();
    static const ManagedDefaults& system();
    // Points system() at "managed.json" in `folder`, read as it is whoever
    // owns it: for tests of the whole application, which can't own a
    // file as root. GUI thread.
    static void readSystemFrom(const QString& folder);

    // None for a policy read and verified, or for no policy at all.
    const std::optional<Unverified>& unverified() const { return m_unverified; }

    bool contains(const QString& key) const { return m_values.contains(key); }
    QJsonValue value(const QString& key) const { return m_values.value(key); }

    // The Boolean reading of a stored value, whatever its type: a number is
    // true when not zero, a text when it reads "true", "yes" or a number
    // other than zero; anything else is false.
    static bool boolReading(const QJsonValue& value);

    // "AutomaticUpdates": none when absent, else its Boolean reading.
    std::optional<bool> automaticUpdates() const;
    // "AllowBetaUpdates": none when absent, else its Boolean reading.
    std::optional<bool> allowBetaUpdates() const;
    // "AllowedAgents": none when absent (no restriction); a list of texts or
    // one text gives their lower-cased forms; anything else gives the empty
    // set, which allows no agent.
    std::optional<QSet<QString>> allowedAgents() const;
    // "DisableMissions" is present and reads true.
    bool disablesMissions() const;

private:
    explicit ManagedDefaults(QJsonObject values, std::optional<Unverified> unverified = std::nullopt)
        : m_values(std::move(values))
        , m_unverified(std::move(unverified))
    {
    }
    // The file at `path`; with `ownersChecked`, also whose it is.
    static ManagedDefaults read(const QString& path, bool ownersChecked);

    QJsonObject m_values;
    std::optional<Unverified> m_unverified;
};
