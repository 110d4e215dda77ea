#pragma once

class DiffView;

// Makes a diff embedded in a page as tall as its rows, but never taller than
// 85 % of its window (at least 160 points), so a long diff scrolls inside
// itself rather than making the page as tall as every row. GUI thread.
void fitDiffHeight(DiffView& view);
