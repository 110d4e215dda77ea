/*
 * Maps a feedback kind to two fixed texts, its name and the prompt of its message box. `other`
 * breaks out of both switches and shares the final return with a value outside the enum.
 */
#include "maker/feedback_kind.h"

QString feedbackKindName(FeedbackKind kind)
{
    switch (kind) {
    case FeedbackKind::idea:
        return QStringLiteral("idea");
    case FeedbackKind::problem:
        return QStringLiteral("problem");
    case FeedbackKind::other:
        break;
    }
    return QStringLiteral("other");
}

QString feedbackPrompt(FeedbackKind kind)
{
    switch (kind) {
    case FeedbackKind::idea:
        return QStringLiteral("What would make Quillmore better for you?");
    case FeedbackKind::problem:
        return QStringLiteral("What happened, and what did you expect?");
    case FeedbackKind::other:
        break;
    }
    return QStringLiteral("What's on your mind?");
}
