#pragma once

#include <QString>

#include <optional>

class MissionList;
class Navigation;
class Opener;
class Repositories;

// The screen a showcase run opens on once start-up succeeded, named in the
// environment variable QUILLMORE_SHOWCASE_OPEN as a word with an optional
// argument after ":": "pulls:<number>", "changes", "missions[:<id start>]",
// "code". Words match exactly, letter case included.

// The value of QUILLMORE_SHOWCASE_OPEN while `showcase` (showcase mode is
// on), read once on the first call and kept; none outside showcase mode.
std::optional<QString> showcaseOpen(bool showcase);

// Opens the screen `value` names, over the welcome screen too: sections
// through the plain setter, a mission's repository opened in a task of its
// own when it is not the current one. An unknown word, a "pulls" without a
// number, or a mission id that matches nothing leaves the rest unchanged. GUI
// thread.
void openShowcaseScreen(
    const QString& value, Navigation& navigation, Repositories& repositories, MissionList& missions, Opener& opener);

// In showcase mode with QUILLMORE_SHOWCASE_OPEN set: asks the shell to give
// the main window its showcase size (Navigation::showcaseWindowWanted), then
// opens the screen the variable names. Start-up calls it after its first
// sync; nothing otherwise.
void openShowcase(
    bool showcase, Navigation& navigation, Repositories& repositories, MissionList& missions, Opener& opener);
