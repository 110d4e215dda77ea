#pragma once

// When the focused text field of the active window has its whole text
// selected (a selection longer than zero that covers the text), puts the
// caret at the end of the text; otherwise does nothing. A field that takes
// the focus selects everything on this desktop; a composer that gets the
// focus back must not have the next key replace the person's text.
// GUI thread.
void collapseFullSelection();
