#pragma once

#include <QString>

class PlainButton;

// A footer button of the welcome screen, 28 points high with 12 on each side:
// emphasised, its title medium and near-black on the light fill; otherwise
// regular in the secondary colour on a faint wash. Tab reaches it with the
// kit's ring; Return or Space presses it. GUI thread only.
PlainButton* welcomeButton(const QString& title, bool emphasised);
