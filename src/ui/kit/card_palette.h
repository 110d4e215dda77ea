#pragma once

#include <QPalette>

// The colours that plain widgets placed on a floating card (a dropdown panel's
// or a confirmation card's own content) take, so they read on the dark card.
QPalette cardPalette(QPalette base);
