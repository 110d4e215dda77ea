/*
 * Stacks a notice, a toolbar with the wrap button and the scrolling rows, and shows either the
 * notice or the other two. A file's text is split and capped here before the rows get it. A click
 * on a line number travels up from the rows, becomes a new selection here, goes back down to be
 * painted and is then reported to the owner. The wrap choice is not kept here: a click writes the
 * setting, and the settings' change signal brings it back to the button and the rows.
 */
#include "ui/code/file_viewer.h"

#include "platform/defaults.h"
#include "ui/code/file_viewer_lines.h"
#include "ui/code/file_viewer_rows.h"
#include "ui/code/file_viewer_wrap_button.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/type_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString wrapKey = QStringLiteral("code.wrap");

bool wrapsLines() { return Defaults::shared().boolValue(wrapKey, true); }

}

FileViewer::FileViewer(QWidget* parent)
    : QWidget(parent)
    , m_notice(new QLabel)
    , m_toolbar(new QWidget)
    , m_wrap(new FileViewerWrapButton)
    , m_rows(new FileViewerRows)
{
    m_notice->setObjectName(QStringLiteral("fileNotice"));
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setFont(TypeScale::primary.font());
    m_notice->setContentsMargins(Spacing::generous, Spacing::generous, Spacing::generous, Spacing::generous);
    m_notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette notice = m_notice->palette();
    notice.setColor(QPalette::WindowText, Palette::dim);
    m_notice->setPalette(notice);
    m_notice->hide();

    auto* bar = new QHBoxLayout(m_toolbar);
    bar->setContentsMargins(Spacing::loose, Spacing::roomy, Spacing::loose, 0);
    bar->addStretch(1);
    bar->addWidget(m_wrap);

    auto* column = bareColumn(this, 0);
    column->addWidget(m_notice);
    column->addWidget(m_toolbar);
    column->addWidget(m_rows, 1);

    connect(m_wrap, &QAbstractButton::clicked, this, &FileViewer::toggleWrap);
    connect(m_rows, &FileViewerRows::lineNumberClicked, this,
        [this](int line, Qt::KeyboardModifiers modifiers) { clickLineNumber(line, modifiers & Qt::ShiftModifier); });
    connect(&Defaults::shared(), &Defaults::changed, this, [this](const QString& key) {
        if (key == wrapKey)
            applyWrap();
    });
    // The change signal tells only of later changes, so the stored value is applied once here.
    applyWrap();
}

void FileViewer::setFile(const FileText& file)
{
    // m_file is empty until the first call, so the first file gets through even when its text is
    // empty.
    if (file == m_file)
        return;
    m_file = file;
    m_notice->setVisible(file.binary);
    m_toolbar->setVisible(!file.binary);
    m_rows->setVisible(!file.binary);
    if (file.binary) {
        // The truncated flag matters only together with binary: a truncated text file still shows
        // its lines.
        m_notice->setText(file.truncated ? QStringLiteral("This file is too large to show here.")
                                         : QStringLiteral("This is a binary file."));
        // Drops the previous file's lines, so rows() does not go on reporting them behind the
        // notice.
        m_rows->setLines({}, false);
        return;
    }
    QStringList lines = fileViewerLines(file.content);
    // A file of exactly 5,000 lines is shown without the note; one of 5,001 loses its last line
    // and gets it.
    const bool cut = lines.size() > fileViewerLineCap;
    if (cut)
        lines.resize(fileViewerLineCap);
    m_rows->setLines(lines, cut);
}

void FileViewer::setSelectable(bool selectable)
{
    m_selectable = selectable;
    m_rows->setSelectable(selectable);
}

void FileViewer::setSelection(const std::optional<LineSpan>& selection)
{
    m_selection = selection;
    m_rows->setSelection(selection);
}

void FileViewer::setInline(std::optional<int> line, QWidget* view) { m_rows->setInline(line, view); }

void FileViewer::clickLineNumber(int line, bool shift)
{
    if (!m_selectable)
        return;
    // Stored and painted before the signal, so a slot that reads selection() already sees the new
    // value.
    setSelection(clickedLineSelection(m_selection, line, shift));
    Q_EMIT selectionEdited(m_selection);
}

void FileViewer::toggleWrap() { Defaults::shared().set(wrapKey, !wrapsLines()); }

// Asks whether the label itself was hidden, so the answer is also right while the viewer is not on
// screen.
QString FileViewer::notice() const { return m_notice->isHidden() ? QString() : m_notice->text(); }

void FileViewer::applyWrap()
{
    const bool wrap = wrapsLines();
    m_wrap->setWrap(wrap);
    m_rows->setWrap(wrap);
}
