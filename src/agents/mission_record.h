#pragma once

#include "agents/mission_line.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// The stored form of a mission: one object of the missions file. Keys are the
// field names; absent optionals are left out. A record that lacks a required
// key, or holds a value of the wrong JSON type, does not decode at all.
struct MissionRecord {
    struct LogLine {
        QString at; // ISO 8601, whole seconds, Z
        QString text;
        QString kind;
        std::optional<QString> plain;
        friend bool operator==(const LogLine&, const LogLine&) = default;

        // Nothing when a key is missing or of the wrong kind, or the date is not one.
        static std::optional<LogLine> fromJson(const QJsonObject& object);
        QJsonObject toJson() const;
        static LogLine of(const MissionLine& line);
        // The line with a fresh id; an unknown kind word reads as info.
        MissionLine line() const;
    };

    QString id; // upper-case UUID text
    QString prompt;
    QString agent;
    QString repo;
    QString slug;
    QString branch;
    QString status;
    std::optional<QString> failure;
    QString startedAt;
    std::optional<QString> endedAt;
    std::optional<QString> checkout;
    std::optional<QString> worktree;
    std::optional<QString> prURL;
    QList<LogLine> log;
    std::optional<QString> targetBranch;
    std::optional<qint64> targetPR;
    std::optional<QString> targetURL;
    std::optional<QString> targetHeadRepo;
    std::optional<qint64> issue;
    std::optional<QStringList> followUps;
    std::optional<QString> sessionID;
    std::optional<QString> sessionAgent;
    std::optional<QString> untrusted;
    std::optional<double> cost;
    std::optional<double> reportedCost;
    std::optional<QString> model;
    std::optional<QString> plan;
    std::optional<bool> planning;
    std::optional<bool> idle;
    std::optional<QStringList> sentComments;
    std::optional<QStringList> posted;
    std::optional<bool> codeSession;

    friend bool operator==(const MissionRecord&, const MissionRecord&) = default;

    // The most log lines a record keeps, the newest; the whole log is in the
    // mission's log file.
    static constexpr int logLimit = 400;

    static std::optional<MissionRecord> fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
};
