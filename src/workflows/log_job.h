#pragma once

#include <QString>

#include <optional>

// What a job's log view reads of an Actions job: which job, whether it has
// ended ("completed") and its web page, where the whole log can be read.
struct LogJob {
    qint64 id = 0;
    std::optional<QString> status;
    std::optional<QString> htmlUrl;

    bool operator==(const LogJob&) const = default;
};
