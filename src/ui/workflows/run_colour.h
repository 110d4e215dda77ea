#pragma once

#include "workflows/run_conclusion_style.h"

#include <QColor>

// The palette's colour of a run's mark.
QColor runColour(RunColour colour);
