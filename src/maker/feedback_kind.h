#pragma once

#include <QList>
#include <QString>

// What a note to the maker is about, in the order its chips show.
enum class FeedbackKind { idea, problem, other };

inline const QList<FeedbackKind> allFeedbackKinds{FeedbackKind::idea, FeedbackKind::problem, FeedbackKind::other};

// The word the chip shows, the request carries and the mail names.
QString feedbackKindName(FeedbackKind kind);
// The prompt of the empty message box.
QString feedbackPrompt(FeedbackKind kind);
