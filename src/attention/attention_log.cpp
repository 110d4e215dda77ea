/*
 * Gives the one definition behind the logging category its header declares.
 */
#include "attention/attention_log.h"

Q_LOGGING_CATEGORY(lcAttention, "quillmore.attention")
