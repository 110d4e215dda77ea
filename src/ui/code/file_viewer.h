#pragma once

#include "code/file_text.h"
#include "code/line_span.h"

#include <QWidget>

#include <optional>

// Stub: one repository file's numbered, coloured lines, painted and built
// only as they scroll into view (at most 5,000), with the "wrap lines"
// switch, a selection of lines made by clicking their numbers, and one view
// shown under a chosen line. A binary or too large file shows its notice.
class FileViewer final : public QWidget {
    Q_OBJECT
public:
    explicit FileViewer(QWidget* parent = nullptr);

    void setFile(const FileText& file);
    // Line numbers can be clicked to select lines.
    void setSelectable(bool selectable);
    void setSelection(const std::optional<LineSpan>& selection);
    std::optional<LineSpan> selection() const { return m_selection; }
    // Shows `view` (taken over) under line `line`; none, or a null view, shows nothing.
    void setInline(std::optional<int> line, QWidget* view);

Q_SIGNALS:
    // A click on a line number changed the selection.
    void selectionEdited(const std::optional<LineSpan>& selection);

private:
    std::optional<LineSpan> m_selection;
};
