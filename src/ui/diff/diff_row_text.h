#pragma once

#include "pulls/diff/diff_view_model.h"
#include "ui/diff/diff_file_header.h"
#include "ui/diff/diff_layout.h"

#include <QString>

// What a screen reader reads for an item of the diff: the file index by the
// files it lists, a file's header by its path, counts, viewed mark and fold, a hunk by its
// heading, a line by its number, what happened to it and its code. `header`
// is the painted header of the item's file.
QString diffRowText(const DiffLayoutItem& item, const DiffViewModel& model, const DiffFileHeader& header);

// A line of a diff as a reader reads it: its number, what happened to it and its code.
QString diffLineText(const DiffLine& line);
