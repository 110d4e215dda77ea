#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// One input a workflow file declares for starting the workflow by hand. A
// plain value; the fields the file leaves out keep the defaults below.
struct WorkflowInput {
    QString name; // its key in the inputs block, matching quotes removed
    std::optional<QString> description; // never empty when present
    bool required = false;
    QString type = QStringLiteral("string"); // lower-cased
    std::optional<QString> defaultValue; // as written; an empty default is present
    QStringList options; // a choice's options, in file order

    friend bool operator==(const WorkflowInput&, const WorkflowInput&) = default;
};

size_t qHash(const WorkflowInput& input, size_t seed = 0);
