#pragma once

class DiffView;

// How an embedded diff's height follows its rows.
enum class DiffFit {
    // As tall as its rows: the page scrolls it and tells it what shows
    // (DiffView::setVisiblePart).
    Whole,
    // As tall as its rows, but never taller than 85 % of its window (at least
    // 160 points), so a long diff scrolls inside itself.
    CappedToWindow,
};

// Sets a diff embedded in a page to the height `fit` asks. GUI thread.
void fitDiffHeight(DiffView& view, DiffFit fit);
