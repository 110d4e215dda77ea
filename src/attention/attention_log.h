#pragma once

#include <QLoggingCategory>

// Where the attention strip's loads log the failures nothing on screen
// reports, with the error's own sentence: "quillmore.attention".
Q_DECLARE_LOGGING_CATEGORY(lcAttention)
