/*
 * Shows the settings list as a column of rows and keeps it in step with the list. A change or a
 * new width does not redraw on the spot: it sets a pending flag and a zero timer, and redraw()
 * then rebuilds the rows from the list's lines. Open text fields are the exception: they are kept
 * by line id and put back, so a field is not made anew while someone types in it. Ids and rows are
 * filled side by side, so a place in one is the same place in the other. Scrolling to the cursor
 * and opening the repository menu wait for a later turn of the event loop.
 */
#include "ui/settings/settings_list_view.h"

#include "agents/agent.h"
#include "agents/agent_args.h"
#include "settings/settings_list.h"
#include "settings/settings_store.h"
#include "ui/kit/bare_scroll_area.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/fade_edges.h"
#include "ui/kit/fonts.h"
#include "ui/kit/list_heading.h"
#include "ui/kit/list_row_marks.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spring.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/type_scale.h"
#include "ui/settings/settings_edit_line.h"
#include "ui/settings/settings_key_hints.h"
#include "ui/settings/settings_line_view.h"
#include "ui/settings/settings_row_frame.h"
#include "ui/settings/shortcut_line.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace {

constexpr int maxColumn = 900;

// The pane's key in its badge, the pane's title in capitals, then a rule.
class PaneHeader final : public QWidget {
public:
    explicit PaneHeader(SettingsList& list, QWidget* parent)
        : QWidget(parent)
        , m_list(list)
    {
        setObjectName(QStringLiteral("settingsPaneHeader"));
        setFixedHeight(18);
        followTextSize(this);
    }

    // Read from the list at each paint, so a change of pane needs only the update() in redraw().
    QString title() const { return paneTitle(m_list.pane(), m_list.store().missionsComingSoon()).toUpper(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF badge(0, 0, 18, 18);
        Surfaces::fill(painter, badge, 4, Palette::white(0.05));
        painter.setFont(TypeScale::badge.font());
        painter.setPen(Palette::faint);
        painter.drawText(badge, Qt::AlignCenter, QString::number(paneKey(m_list.pane())));
        const QFont font = ListHeading::font();
        painter.setFont(font);
        const double titleWidth = QFontMetricsF(font).horizontalAdvance(title());
        // The title starts 10 past the 18 wide badge. A title 60 wide gets a box from 28 to 90,
        // the 2 extra guarding against a clipped last letter, and the rule starts at 100. A title
        // that reaches the edge leaves no room and no rule is drawn.
        const QRectF text(28, 0, titleWidth + 2, 18);
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, title());
        const double ruleStart = text.right() + 10;
        if (ruleStart < width())
            painter.fillRect(QRectF(ruleStart, 9, width() - ruleStart, 1), Palette::rule);
    }

private:
    SettingsList& m_list;
};

}

SettingsListView::SettingsListView(SettingsList& list, QWidget* parent)
    : QWidget(parent)
    , m_list(list)
    , m_scroll(bareScrollArea(this))
{
    setObjectName(QStringLiteral("settingsList"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_scroll, 1);
    fadeEdges(m_scroll, 18, 24);

    auto* content = new QWidget;
    auto* centring = new QHBoxLayout(content);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->setSpacing(0);
    m_column = new QWidget(content);
    m_column->setMaximumWidth(maxColumn);
    m_column->setAccessibleName(QStringLiteral("Settings"));
    ListRowMarks::markList(m_column);
    centring->addWidget(m_column, 1);
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(30, 30, 30, 40);
    column->setSpacing(0);
    m_header = new PaneHeader(list, m_column);
    column->addWidget(m_header);
    column->addSpacing(Spacing::roomy);
    // The rows have a layout of their own, so redraw() can empty and refill it without touching
    // the header above or the stretch below, which keeps a short list at the top.
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setSpacing(0);
    column->addLayout(m_rowsLayout);
    column->addStretch(1);
    m_scroll->setWidget(content);

    m_footer = new SettingsKeyHints(this);
    outer->addWidget(m_footer);

    m_hearing = connect(&list, &SettingsList::changed, this, [this] { scheduleRedraw(); });
    // The first draw uses the width the view has so far; a resize that changes the column's width
    // schedules the next.
    redraw();
}

SettingsListView::~SettingsListView()
{
    // Its editors hand their text to the list as they go: by then this view
    // is no longer whole enough to hear of it. The list may be gone already
    // when the window closes, so the connection itself is cut.
    disconnect(m_hearing);
}

// The scroll area shows no bar: its column is as wide as the view.
double SettingsListView::columnWidth() const { return std::min<double>(maxColumn, width()); }

void SettingsListView::resizeEvent(QResizeEvent* event)
{
    // Only the column's width matters to the rows. Growing from 1000 to 1200 leaves it at 900 and
    // nothing is redrawn; shrinking to 800 does redraw.
    QWidget::resizeEvent(event);
    if (std::abs(columnWidth() - m_drawnWidth) >= 1)
        scheduleRedraw();
}

void SettingsListView::scheduleRedraw()
{
    // Several changes in one turn of the event loop end in one redraw. The delay also keeps a row
    // from being replaced while its own click handler is still running. With `this` as context the
    // timer does nothing once the view is gone.
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] { redraw(); });
}

// Gives -1 for an id that is not among the rows drawn last.
int SettingsListView::indexOf(const QString& id) const { return int(m_ids.indexOf(id)); }

SettingsEditLine* SettingsListView::editor(const SettingsLine& line)
{
    using Kind = SettingsLine::Kind;
    SettingsList& list = m_list;
    // The field outlives redraws and its line may move meanwhile, so the tap keeps the id and
    // looks up the index when it is clicked. An index stored here would go stale.
    const QString id = line.id();
    SettingsEditLine::Values values{.glyph = line.kind == Kind::reply ? QStringLiteral("·") : QStringLiteral("+"),
        .typing = [&list](bool on) { list.setTyping(on); },
        .tap = [this, id] { m_list.tapLine(indexOf(id)); }};
    switch (line.kind) {
    case Kind::reply: {
        const int reply = line.index;
        values.text = list.replyText(reply);
        values.edited = [&list, reply](const QString& text) { list.setReplyText(text, reply); };
        // Each edit of a saved reply is written to the list at once, so ending it has nothing to
        // submit or undo and the flag is ignored. The other fields work on drafts, where the flag
        // decides.
        values.finish = [&list](bool) { list.endEditingReply(); };
        break;
    }
    case Kind::newReply:
        values.text = list.draft();
        values.placeholder = QStringLiteral("a new saved reply…");
        values.edited = [&list](const QString& text) { list.setDraft(text); };
        values.finish = [&list](bool submit) { list.finishNewReply(submit); };
        break;
    case Kind::newCommand:
        values.text = list.commandDraft();
        values.placeholder = QStringLiteral("a command, e.g. go test");
        values.edited = [&list](const QString& text) { list.setCommandDraft(text); };
        values.finish = [&list](bool submit) { list.finishNewCommand(submit); };
        break;
    // Agent arguments: the one remaining kind for which isEditing() can be true. Here the line's
    // text is the agent's id.
    default: {
        values.glyph = QStringLiteral("↳");
        values.title = QStringLiteral("arguments");
        values.titleColumn = SettingsRowFrame::titleColumnWidth(m_drawnWidth);
        values.text = list.argsDraft();
        values.placeholder =
            line.text == QLatin1String("codex") ? QStringLiteral("e.g. -p work") : QStringLiteral("e.g. --model opus");
        values.edited = [&list](const QString& text) { list.setArgsDraft(text); };
        values.finish = [&list, agentId = line.text](bool submit) {
            if (const std::optional<Agent> agent = Agent::find(agentId))
                submit ? list.saveAgentArgs(*agent, true) : list.cancelAgentArgs();
        };
        break;
    }
    }
    auto* row = new SettingsEditLine(values);
    row->setObjectName(QStringLiteral("settingsEditLine"));
    // Runs once for each opened field, as redraw() calls editor() only when it holds no field for
    // the id. Later redraws therefore do not take the focus again.
    row->takeFocus();
    return row;
}

// Called at each redraw while the field is open, because the kept field would otherwise go on
// showing the hint and notes of an earlier check. The command preview stays first; a problem, or
// else a warning, replaces the general note below it.
void SettingsListView::argsNotes(SettingsEditLine& edit, const QString& agentId)
{
    const std::optional<Agent> agent = Agent::find(agentId);
    if (!agent)
        return;
    SettingsList& list = m_list;
    const SettingsList::ArgsCheck check = list.argsCheck(agentId);
    // Arguments that clash with Quillmore's own can only be dropped.
    if (check.problem)
        edit.setHint(QStringLiteral("esc cancel"), [&list, a = *agent] { list.saveAgentArgs(a, false); });
    else
        edit.setHint(QStringLiteral("↵ save"), [&list, a = *agent] { list.saveAgentArgs(a, true); });
    SettingsEditLine::Note note{
        QStringLiteral("Added after the arguments Quillmore sets, on every mission %1 runs.").arg(agent->name),
        Palette::faint};
    if (check.problem)
        note = {*check.problem, Palette::danger};
    else if (check.warning)
        note = {*check.warning, Palette::warn};
    edit.setNotes({{commandLinePreview(*agent, check.words), Palette::dim}, note});
}

void SettingsListView::redraw()
{
    using Kind = SettingsLine::Kind;
    // Cleared before any work, so a change that arrives during the redraw schedules another one
    // and is not lost.
    m_pending = false;
    m_drawnWidth = columnWidth();
    const QList<SettingsLine> lines = m_list.lines();

    QSet<QString> editing;
    SettingsLineView::Shortcuts shortcuts;
    QStringList keys;
    // A first pass over the lines, because every shortcut row needs the column width of all keys
    // and the first group's line before it is built, and the clean-up below needs to know which
    // fields stay open.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (SettingsLineView::isEditing(m_list, lines[i]))
            editing.insert(lines[i].id());
        if (lines[i].kind == Kind::shortcut) {
            keys.append(lines[i].shortcut.key);
            if (shortcuts.firstGroupLine < 0 && lines[i].shortcut.group)
                shortcuts.firstGroupLine = int(i);
        }
    }
    shortcuts.keysColumn = ShortcutLine::keysColumnWidth(keys);

    // Forgets fields that were deleted or whose line is no longer edited. This must come before
    // the rows are cleared: a field still in the map counts as kept there and would be left
    // without a row.
    for (auto it = m_editors.begin(); it != m_editors.end();) {
        if (!it.value() || !editing.contains(it.key()))
            it = m_editors.erase(it);
        else
            ++it;
    }
    for (QWidget* row : std::as_const(m_rows)) {
        m_rowsLayout->removeWidget(row);
        bool kept = false;
        for (const QPointer<SettingsEditLine>& edit : std::as_const(m_editors))
            kept = kept || edit == row;
        // Hidden at once because deleteLater() waits for the event loop, and until then the old
        // row would still be painted over the new ones.
        if (!kept) {
            row->hide();
            row->deleteLater();
        }
    }
    m_rows.clear();
    m_ids.clear();

    SettingsList& list = m_list;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const SettingsLine& line = lines[i];
        const int index = int(i);
        m_ids.append(line.id());
        QWidget* row = nullptr;
        if (editing.contains(line.id())) {
            // Looking up an id that is not there adds an empty pointer, so a field is built on the
            // first draw and reused on later ones.
            QPointer<SettingsEditLine>& edit = m_editors[line.id()];
            if (!edit)
                edit = editor(line);
            switch (line.kind) {
            case Kind::reply:
                edit->setHint(QStringLiteral("↵ done"), [&list] { list.endEditingReply(); });
                break;
            case Kind::newReply:
            case Kind::newCommand: {
                const bool reply = line.kind == Kind::newReply;
                // Blank text counts as empty: "  " offers "esc cancel" and finishes without
                // submitting, "go test" offers "↵ add" and submits. The hint is set at each
                // redraw, as the kept field does not know when its draft changes sides.
                const bool filled = !(reply ? list.draft() : list.commandDraft()).trimmed().isEmpty();
                const std::function<void(bool)> finish = reply
                    ? std::function<void(bool)>([&list](bool submit) { list.finishNewReply(submit); })
                    : std::function<void(bool)>([&list](bool submit) { list.finishNewCommand(submit); });
                edit->setHint(filled ? QStringLiteral("↵ add") : QStringLiteral("esc cancel"),
                    [finish, filled] { finish(filled); });
                break;
            }
            default:
                argsNotes(*edit, line.text);
                break;
            }
            row = edit;
        } else {
            row = SettingsLineView::make(m_list, line, index, m_drawnWidth, shortcuts);
        }
        ListRowMarks::markRow(row);
        ListRowMarks::setSelected(row, index == m_list.cursor());
        m_rowsLayout->addWidget(row);
        // A widget added to a parent that is already visible does not show at once by itself.
        row->show();
        ListRowMarks::setKeyRow(row, index == m_list.cursor());
        m_rows.append(row);
    }
    m_footer->setVisible(!lines.isEmpty());
    // Read as the pane's title: the badge's key is the shortcut to it.
    m_header->setAccessibleName(paneTitle(m_list.pane(), m_list.store().missionsComingSoon()));
    m_header->update();
    followCursor();
    // The menu opens once for each change of the list's value, not at each redraw, and after this
    // turn so that the new rows are in place.
    if (m_list.repoMenu() != m_repoMenu) {
        m_repoMenu = m_list.repoMenu();
        QTimer::singleShot(0, this, [this] { openRepoMenu(); });
    }
}

void SettingsListView::openRepoMenu()
{
    // Looked up when the timer fires, as the lines may have changed since. The id must match the
    // one the repository line gives, and its place in the ids is also its place in the rows.
    const int at = int(m_ids.indexOf(QStringLiteral("commands-repo")));
    if (at < 0)
        return;
    if (auto* repos = m_rows[at]->findChild<Dropdown*>(QStringLiteral("commandsRepoDropdown")))
        repos->open();
}

void SettingsListView::followCursor()
{
    const int cursor = m_list.cursor();
    if (m_followedPane != m_list.pane()) {
        // A pane shown anew starts at its top: its view may not have its
        // height yet, and a line centred in a smaller one stays scrolled.
        m_followedPane = m_list.pane();
        m_followed = cursor;
        delete m_glide;
        m_scroll->verticalScrollBar()->setValue(0);
        return;
    }
    if (cursor == m_followed)
        return;
    // Remembered before the timer runs, so another redraw with the same cursor does not start a
    // second glide.
    m_followed = cursor;
    // Once the new rows are laid out.
    QTimer::singleShot(0, this, [this] {
        // The cursor is read again here and held to the last row, as both may have changed since
        // the timer was set. With no rows this gives -1 and nothing scrolls.
        const int at = std::min<int>(m_list.cursor(), int(m_rows.size()) - 1);
        if (at < 0)
            return;
        // Applies any pending layout now; without it the row could still report its old position.
        m_scroll->widget()->layout()->activate();
        QWidget* row = m_rows[at];
        const int middle = row->mapTo(m_scroll->widget(), QPoint(0, row->height() / 2)).y();
        QScrollBar* bar = m_scroll->verticalScrollBar();
        const int from = bar->value();
        // Puts the row's middle in the middle of the view: a middle at 500 in a view 400 high
        // scrolls to 300. Near the ends the bar's range wins, so a middle at 100 gives 0 and not
        // -100.
        const int to = std::clamp(middle - m_scroll->viewport()->height() / 2, bar->minimum(), bar->maximum());
        if (from == to)
            return;
        // A new move starts from where the last one got to.
        delete m_glide;
        // Moves by a share of the distance: from 100 to 300, half way is 200. The earlier glide
        // had to go first, or both would set the same bar.
        m_glide = Motion::easeOut(
            this, 150,
            [bar, from, to](double progress) { bar->setValue(from + int(std::lround((to - from) * progress))); },
            QStringLiteral("settingsScroll"));
    });
}
