#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class Defaults;

// The reply texts the user keeps for reuse, shared by every reply box and
// the settings. Stored under the settings key "savedReplies" as a list of
// texts on every change; a key that holds no list of texts gives the three
// starting replies, while a stored empty list stays empty.
//
// Threads: GUI thread only.
class SavedReplies final : public QObject {
    Q_OBJECT
public:
    explicit SavedReplies(Defaults& defaults, QObject* parent = nullptr);

    const QStringList& all() const { return m_all; }
    // Stores the list at once.
    void setAll(const QStringList& value);
    // Appends `text` trimmed of white space and line breaks, unless that is
    // empty or already in the list.
    void add(const QString& text);

    static QStringList defaults();

Q_SIGNALS:
    void allChanged();

private:
    Defaults& m_defaults;
    QStringList m_all;
};
