/*
 * Defines, once for the program, the category the stack warnings go to.
 */
#include "pulls/stack_log.h"

Q_LOGGING_CATEGORY(lcStacks, "quillmore.stacks")
