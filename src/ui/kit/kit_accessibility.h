#pragma once

// Makes screen readers see the kit's painted views as what they show: painted
// lists as lists of rows, chromeless buttons and dropdown anchors as single
// named controls, word strips as page tabs, decorations not at all. Installs
// it once; every such view calls it when made, so it holds in a static build
// without a registration of its own. GUI thread only.
void installKitAccessibility();
