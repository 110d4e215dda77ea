/*
 * Holds the category's one definition, which the declaration in the header needs.
 */
#include "pulls/pulls_log.h"

Q_LOGGING_CATEGORY(lcPulls, "quillmore.pulls")
