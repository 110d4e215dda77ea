#pragma once

// The theme colours the reply box and its rows are drawn in, named by use;
// the views map them to the palette.
enum class ReplyTone { offWhite, grey, darkGrey, green, red };
