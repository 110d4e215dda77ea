#pragma once

#include <QWidget>

struct Release;

// The notes of one release under its line: each highlight's title over its
// detail, "also" before the notes when both are there, then one line per
// note after a middle dot. A combined beta entry reads "new in <title>" over
// its own notes, bright, and "earlier betas" over the older ones. Plain text,
// wrapped. GUI thread only.
class ReleaseNotesLines : public QWidget {
    Q_OBJECT
public:
    explicit ReleaseNotesLines(const Release& release, QWidget* parent = nullptr);
};
