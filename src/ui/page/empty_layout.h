#pragma once

class QLayout;

// Deletes every item of `layout`, with the widgets and nested layouts they
// hold, leaving it empty for new content. GUI thread only.
void emptyLayout(QLayout* layout);
