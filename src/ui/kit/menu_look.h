#pragma once

class QMenu;

// Gives a toolkit menu, and the menus under it, the kit's dark card look: the
// panel fill, a faint border, the text colour and a lit row under the pointer
// or the keyboard. For the few menus the toolkit draws itself (the window's
// own menu where the desktop shows no menu bar), from their first opening on.
// GUI thread.
void useKitMenuLook(QMenu* menu);
