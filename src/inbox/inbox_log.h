#pragma once

#include <QLoggingCategory>

// Where the inbox's loads tell why they failed, as nothing on screen does:
// the waiting searches and conversation openings ("quillmore.inbox"), and the
// notification loads ("quillmore.notifications"). A message carries the
// error's own sentence, never a token.
Q_DECLARE_LOGGING_CATEGORY(lcInbox)
Q_DECLARE_LOGGING_CATEGORY(lcNotifications)
