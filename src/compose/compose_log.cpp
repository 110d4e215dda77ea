/*
 * Defines the one category object that the header's declaration refers to.
 */
#include "compose/compose_log.h"

Q_LOGGING_CATEGORY(lcCompose, "quillmore.compose")
