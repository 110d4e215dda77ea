#pragma once

#include "code/file_text.h"
#include "records/line_span.h"

#include <QWidget>

#include <optional>

class FileViewerRows;
class FileViewerWrapButton;
class QLabel;

// One repository file's numbered, coloured lines, painted and coloured only
// as they scroll into view (at most 5,000, then a note), with the "wrap
// lines" switch, a selection of lines made by clicking their numbers (Shift
// grows it), and one view shown under a chosen line. A binary or too large
// file shows its notice instead. Wrapping is the "code.wrap" setting, one for
// every viewer: flipping it in one redraws them all. GUI thread only.
class FileViewer final : public QWidget {
    Q_OBJECT
public:
    explicit FileViewer(QWidget* parent = nullptr);

    // The same file again keeps the rows, their scroll and any dragged text.
    void setFile(const FileText& file);
    // Line numbers can be clicked to select lines.
    void setSelectable(bool selectable);
    void setSelection(const std::optional<LineSpan>& selection);
    std::optional<LineSpan> selection() const { return m_selection; }
    // Shows `view` (taken over) under line `line`; none, or a null view, shows nothing.
    void setInline(std::optional<int> line, QWidget* view);

    // A click on line number `line` with Shift held or not: the selection
    // the owner is told of.
    void clickLineNumber(int line, bool shift);
    // Flips "code.wrap".
    void toggleWrap();

    // What is shown, for the eye and for tests.
    FileViewerRows* rows() const { return m_rows; }
    // The notice of a binary or too large file; empty while lines show.
    QString notice() const;

Q_SIGNALS:
    // A click on a line number changed the selection.
    void selectionEdited(const std::optional<LineSpan>& selection);

private:
    void applyWrap();

    std::optional<FileText> m_file;
    std::optional<LineSpan> m_selection;
    bool m_selectable = false;
    QLabel* m_notice;
    QWidget* m_toolbar;
    FileViewerWrapButton* m_wrap;
    FileViewerRows* m_rows;
};
