#pragma once

#include <QLoggingCategory>

// Where the stack lists and the stack bases log the failures nothing on
// screen reports: "quillmore.stacks".
Q_DECLARE_LOGGING_CATEGORY(lcStacks)
