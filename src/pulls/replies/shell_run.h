#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// One command the user typed into a conversation's reply box and ran in the
// working copy of that conversation's mission. A plain value.
struct ShellRun {
    QUuid id = QUuid::createUuid();
    QDateTime at;      // when it started
    QString command;   // as typed, without the leading "$"
    QString folder;    // the working copy it ran in
    bool running = true;
    std::optional<int> status; // the exit status once it ended
    QString output;    // standard output, then standard error

    friend bool operator==(const ShellRun&, const ShellRun&) = default;
};
