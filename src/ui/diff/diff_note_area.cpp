/*
 * Builds the widgets under one diff row from a plain content value, and builds them again whenever
 * that value or the settings change. The content is collected from the model and the view state; a
 * rebuild turns it into views, which fetch the boxes for typed text from the area by key. Those
 * boxes live in two tables, are moved from the old views into the new ones, and are destroyed when
 * a rebuild ends without their key having been asked for. What the user does leaves as signals,
 * and the content changes only when the owner hands in a new one.
 */
#include "ui/diff/diff_note_area.h"

#include "pulls/diff/diff_view_model.h"
#include "pulls/diff/diff_view_state.h"
#include "ui/diff/pending_comment_row.h"
#include "ui/diff/review_thread_view.h"
#include "ui/markdown/markdown_view.h"
#include "ui/kit/bare_box.h"
#include "ui/replies/own_text_editor.h"

#include <QVBoxLayout>

namespace {

constexpr int diffNoteAreaItemGap = 8;
constexpr int aboveBelow = 8;
constexpr int indentPastGutter = 26;

}

DiffNoteContent DiffNoteContent::at(
    const DiffViewModel& model, const DiffViewState& state, int blockIndex, const QString& anchor)
{
    DiffNoteContent content;
    content.anchor = anchor;
    content.groups = model.groupsAt(anchor);
    content.pending = model.pendingAt(anchor);
    // An index outside the model leaves the rows empty instead of failing, so the notes still show
    // but there are no lines to offer for a suggestion.
    if (blockIndex >= 0 && blockIndex < model.blocks.size())
        content.rows = model.blocks[blockIndex].rows;
    if (const std::optional<DiffCompose>& compose = state.composing) {
        const QString at = compose->path + u'#' + compose->side + u'#' + QString::number(compose->line);
        if (at == anchor) {
            content.composing = compose;
            content.canWidenUp = LineRange::canWidenUp(*compose, model.blocks);
        }
    }
    // The view state is copied whole, not narrowed to this anchor, so a change made under another
    // row also makes this content unequal and rebuilds this area.
    content.openResolved = state.openResolved;
    content.replying = state.replying;
    content.editingLine = state.editingLine;
    content.editingPending = state.editingPending;
    return content;
}

QString composerRangeText(const DiffCompose& compose)
{
    if (!compose.start)
        return QStringLiteral("line %1").arg(compose.line);
    return QStringLiteral("lines %1–%2").arg(*compose.start).arg(compose.line);
}

LineComposer::Inputs composerInputs(const DiffNoteSettings& settings, const DiffNoteContent& content)
{
    // The content must have a range here; rebuild() checks that before it calls.
    const DiffCompose& compose = *content.composing;
    const QString range = composerRangeText(compose);
    LineComposer::Inputs inputs;
    inputs.prompt = (settings.words.suggests ? QStringLiteral("comment") : QStringLiteral("note"))
        + QStringLiteral(" on ") + range + QStringLiteral("…");
    inputs.note = settings.words.note;
    inputs.action = settings.words.action;
    if (settings.words.suggests && compose.side == QLatin1String("RIGHT"))
        inputs.suggestLines = Suggestion::rightSideLines(compose.start, compose.line, content.rows);
    inputs.range = range;
    inputs.canExtend = content.canWidenUp;
    inputs.canShrink = compose.start.has_value();
    return inputs;
}

// Signals sent during this first rebuild reach nobody, since no one can have connected yet. An
// owner that needs editorMade must also look for editors already inside the area.
DiffNoteArea::DiffNoteArea(const DiffNoteSettings& settings, const DiffNoteContent& content, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_content(content)
{
    m_column = new QVBoxLayout(this);
    m_column->setSpacing(0);
    rebuild();
}

DiffNoteArea::~DiffNoteArea() = default;

void DiffNoteArea::setContent(const DiffNoteContent& content)
{
    // Equal content keeps the views as they are. Anything else replaces them at once, so this must
    // not be called from inside a signal handler of one of those views: the sender would be
    // deleted while it is still running.
    if (content == m_content)
        return;
    m_content = content;
    rebuild();
}

void DiffNoteArea::setSettings(const DiffNoteSettings& settings)
{
    if (settings == m_settings)
        return;
    m_settings = settings;
    rebuild();
}

LineComposer* DiffNoteArea::composer() const { return editorAt(QStringLiteral("new")); }

LineComposer* DiffNoteArea::editorAt(const QString& key) const { return m_editors.value(key); }

OwnTextEditor* DiffNoteArea::ownEditorAt(const QString& key) const { return m_ownEditors.value(key); }

LineComposer* DiffNoteArea::editor(const QString& key, const LineComposer::Inputs& inputs, QWidget* parent)
{
    // Marks the box as still wanted; rebuild() deletes those left unmarked.
    m_claimed.insert(key);
    LineComposer* made = m_editors.value(key);
    if (made) {
        // The views made now connect it again, to the content they show.
        made->disconnect(this);
        made->setInputs(inputs);
    } else {
        made = new LineComposer(inputs, this);
        m_editors.insert(key, made);
        Q_EMIT editorMade(made);
    }
    // Needed for a kept editor as well, because the disconnect above also dropped this connection.
    // Connections to other receivers, such as whoever listens to a composer from outside, are
    // untouched by it.
    connect(made, &LineComposer::heightChanged, this, [this] {
        updateGeometry();
        Q_EMIT heightChanged();
    });
    // Moving it hides it; shown again before any layout measures it.
    made->setParent(parent);
    made->show();
    return made;
}

OwnTextEditor* DiffNoteArea::ownEditor(const QString& key, const QString& original, std::function<void()> cancel,
    std::function<QCoro::Task<bool>(QString)> save, QWidget* parent)
{
    m_claimed.insert(key);
    OwnTextEditor* made = m_ownEditors.value(key);
    // For a kept box `original`, `cancel` and `save` are ignored, so callbacks must not depend on
    // views that a rebuild deletes.
    if (!made) {
        made = new OwnTextEditor(original, std::move(cancel), std::move(save), this);
        m_ownEditors.insert(key, made);
        // The box grows with its text.
        made->installEventFilter(this);
    }
    made->setParent(parent);
    made->show();
    return made;
}

bool DiffNoteArea::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest && qobject_cast<OwnTextEditor*>(watched)) {
        updateGeometry();
        Q_EMIT heightChanged();
    }
    // The event is only observed here; passing it on lets the editor's own layout still act on it.
    return QWidget::eventFilter(watched, event);
}

void DiffNoteArea::rebuild()
{
    // Editors outlive the views around them so their drafts survive; the
    // views are made again from the content.
    for (LineComposer* editor : std::as_const(m_editors))
        editor->setParent(this);
    for (OwnTextEditor* editor : std::as_const(m_ownEditors))
        editor->setParent(this);
    delete m_views;
    m_views = nullptr;
    m_claimed.clear();

    // A gutter of 35.2 rounds to 35 and gives an indent of 61.
    const int indent = int(std::round(m_settings.gutterWidth)) + indentPastGutter;
    m_column->setContentsMargins(indent, m_content.isEmpty() ? 0 : aboveBelow, 0, m_content.isEmpty() ? 0 : aboveBelow);

    if (!m_content.isEmpty()) {
        m_views = new QWidget(this);
        auto* items = bareColumn(m_views, diffNoteAreaItemGap);
        for (const CommentGroup& group : std::as_const(m_content.groups))
            items->addWidget(new ReviewThreadView(*this, group, m_views));
        for (const PendingComment& comment : std::as_const(m_content.pending))
            items->addWidget(new PendingCommentRow(*this, comment, m_views));
        if (m_content.composing) {
            // Its signals are connected on each rebuild, which does not double them: a kept
            // composer has just been disconnected from this area.
            LineComposer* composer = editor(QStringLiteral("new"), composerInputs(m_settings, m_content), m_views);
            items->addWidget(composer);
            connect(composer, &LineComposer::extendRequested, this, &DiffNoteArea::composerWidened);
            connect(composer, &LineComposer::shrinkRequested, this, &DiffNoteArea::composerNarrowed);
            connect(composer, &LineComposer::cancelled, this, &DiffNoteArea::composerCancelled);
            connect(composer, &LineComposer::added, this, &DiffNoteArea::composerAdded);
        }
        for (MarkdownView* text : m_views->findChildren<MarkdownView*>())
            connect(text, &MarkdownView::linkActivated, this, &DiffNoteArea::linkActivated);
        m_column->addWidget(m_views);
        // A child made after its parent became visible stays hidden until shown, and a layout
        // gives hidden widgets no room.
        m_views->show();
    }

    // Runs after the views are built, when the claimed keys are complete. Once the range is gone
    // nothing claims "new", so the composer and its draft go here.
    for (auto it = m_editors.begin(); it != m_editors.end();) {
        if (m_claimed.contains(it.key())) {
            ++it;
            continue;
        }
        delete it.value();
        it = m_editors.erase(it);
    }
    for (auto it = m_ownEditors.begin(); it != m_ownEditors.end();) {
        if (m_claimed.contains(it.key())) {
            ++it;
            continue;
        }
        delete it.value();
        it = m_ownEditors.erase(it);
    }
    // The layout caches its size hints, so they are dropped before anyone is told to measure
    // again.
    m_column->invalidate();
    updateGeometry();
    Q_EMIT heightChanged();
}

int DiffNoteArea::heightForWidth(int width) const
{
    if (m_content.isEmpty() || !m_views)
        return 0;
    // Without an item whose height depends on the width, the layout has no height for a width to
    // give, so its plain size hint is used.
    if (!m_column->hasHeightForWidth())
        return m_column->totalSizeHint().height();
    return m_column->totalHeightForWidth(width);
}

QSize DiffNoteArea::sizeHint() const { return {400, heightForWidth(400)}; }

QSize DiffNoteArea::minimumSizeHint() const { return {0, heightForWidth(0)}; }
