/*
 * Defines the inbox's logging categories under the names that filter rules match.
 */
#include "inbox/inbox_log.h"

Q_LOGGING_CATEGORY(lcInbox, "quillmore.inbox")
Q_LOGGING_CATEGORY(lcNotifications, "quillmore.notifications")
