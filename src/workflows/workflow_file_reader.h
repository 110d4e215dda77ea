#pragma once

#include "workflows/workflow_dispatch.h"

#include <QList>
#include <QString>
#include <QStringList>

// A narrow, line-based reader of a workflow file's manual trigger and its
// inputs: indentation, a few keys and a few scalar forms; everything else in
// the file is ignored. No YAML library: the file is only ever read this far.
// Pure functions that never fail; any thread.

// What the file's text says about starting it by hand. The first occurrence
// of the trigger's word anywhere in the text counts, comments included.
Dispatch workflowDispatch(const QString& fileText);

// The inputs declared by `lines`, the lines after an inputs line whose indent
// is `parentIndent`; the block ends at the first line not deeper than it.
QList<WorkflowInput> workflowInputs(const QStringList& lines, int parentIndent);

// One scalar: the text inside a leading pair of quotes (no escapes), else
// the text before a " #" comment, trimmed.
QString scalarValue(const QString& text);

// The trimmed text without one pair of matching quotes around it.
QString stripQuotes(const QString& text);
