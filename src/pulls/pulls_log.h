#pragma once

#include <QLoggingCategory>

// Where a conversation page's loads (its parts, the commit's checks, the
// repository's settings) log the failures nothing on screen reports, with
// the error's own sentence: "quillmore.pulls".
Q_DECLARE_LOGGING_CATEGORY(lcPulls)
