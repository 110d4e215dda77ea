#pragma once

#include <QDateTime>
#include <QString>
#include <QTypeInfo>
#include <QUuid>

#include <optional>

// One line of a mission's log.
struct MissionLine {
    enum class Kind { info, step, agent, success, error, prompt, output, outputError };

    QUuid id;
    QDateTime at;
    QString text;
    Kind kind = Kind::info;
    std::optional<QString> plain; // a plain-words wording, which step lines carry

    // The words stored in records; an unknown word reads as info.
    static QString word(Kind kind);
    static Kind kindFromWord(const QString& word);

    friend bool operator==(const MissionLine&, const MissionLine&) = default;
};

// Nothing in a line points into itself, so a growing log moves its lines as bytes.
Q_DECLARE_TYPEINFO(MissionLine, Q_RELOCATABLE_TYPE);
