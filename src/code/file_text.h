#pragma once

#include <QString>

// The loaded text of one repository file. A binary file, or one too large to
// show (then also `truncated`), has empty content.
struct FileText {
    QString path; // inside the repository, "/"-separated
    QString content;
    bool binary = false;
    bool truncated = false;

    friend bool operator==(const FileText&, const FileText&) = default;
};
