#pragma once

#include <QLoggingCategory>

// Where the new-thread loads (the recent pushes) log the failures nothing on
// screen reports, with the error's own sentence: "quillmore.compose".
Q_DECLARE_LOGGING_CATEGORY(lcCompose)
