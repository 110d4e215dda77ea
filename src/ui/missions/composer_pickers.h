#pragma once

class ComposerState;
class QWidget;

// The composer's pickers and switch, each following the state as it
// changes. GUI thread only.
namespace ComposerPickers {

// The repository a new mission works in ("mission-repo", downward, 300 wide,
// filtered): its name and a chevron.
QWidget* repository(ComposerState& state);
// The agent ("agent", upward, centred): its id, or "none" in red.
QWidget* agent(ComposerState& state);
// The model ("agent-model", upward, centred, 300 wide): the model the
// arguments set (then no filter), else the remembered one or "default".
QWidget* model(ComposerState& state);
// "plan first" with its box, storing the choice for the repository at once.
QWidget* planFirst(ComposerState& state);

}
