/*
 * Builds the widget for one line of the settings list and tells which lines are open text fields
 * at the moment. The list view calls make() for each line that is not being edited, on each
 * redraw, so a row is built from the list's present values and later replaced, not updated. The
 * rows with a glyph share frame(), which adds the cursor's state and a default click. Callbacks
 * keep the list by reference but copy the index, text or item they need, because the lines they
 * were built from belong to a single redraw and are gone when a click comes.
 */
#include "ui/settings/settings_line_view.h"

#include "agents/agent.h"
#include "settings/settings_list.h"
#include "settings/settings_store.h"
#include "ui/kit/confirm_anchor.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/key_action.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/type_scale.h"
#include "ui/settings/choice_arrow.h"
#include "ui/settings/release_row.h"
#include "ui/settings/release_source_row.h"
#include "ui/settings/setting_control.h"
#include "ui/settings/setting_item_row.h"
#include "ui/settings/settings_row_frame.h"
#include "ui/settings/shortcut_line.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>

namespace {

using Kind = SettingsLine::Kind;

// A section leaves the switch by its break and is built at the end, so there is a return on every
// path. Whether it is unfolded comes from the list's set of ids, not from the item.
SettingControl::Kind controlOf(SettingsList& list, const SettingItem& item, bool current)
{
    const SettingItem::Control& control = item.control;
    switch (control.kind) {
    case SettingItem::Control::Kind::toggle:
        return SettingControl::Toggle{control.isOn ? control.isOn() : false};
    case SettingItem::Control::Kind::choice:
        // An index outside the options is pulled back to the nearest one: with three options, 5
        // becomes 2 and -1 becomes 0. An item without an index function shows its first option.
        return SettingControl::Choice{{.options = control.options,
            .index = std::clamp(control.index ? control.index() : 0, 0, int(control.options.size()) - 1),
            .current = current,
            .disabled = item.disabled,
            .choose = [&list, item](int index) {
                // The list moves by steps, so the picked index is turned into a distance from the
                // one that holds at the click, which may differ from the one drawn. Picking 0
                // while 2 holds asks for a step of -2.
                const int now = item.control.index ? item.control.index() : 0;
                list.stepChoice(item, index - now);
            }}};
    case SettingItem::Control::Kind::info:
        return SettingControl::Info{control.text};
    case SettingItem::Control::Kind::action:
        return SettingControl::Action{control.text};
    case SettingItem::Control::Kind::section:
        break;
    }
    return SettingControl::Section{item.summary, list.unfolded().contains(item.id)};
}

// Setting rows do not go through frame(), so the cursor's state is passed here twice, to the row
// and to its control. The tap copies the item, as the reference points into lines that last only
// for the redraw.
QWidget* itemRow(SettingsList& list, const SettingItem& item, int index, bool current, double width)
{
    return new SettingItemRow({.title = item.title,
                                  .detail = item.detail,
                                  .error = item.error,
                                  .disabled = item.disabled,
                                  .current = current,
                                  .listWidth = width,
                                  .tap = [&list, index, item] { list.tapItem(index, item); }},
        SettingControl::make(controlOf(list, item, current), current));
}

// Sets the cursor on the line, then acts.
std::function<void()> at(SettingsList& list, int index, std::function<void()> action)
{
    // The cursor moves first, so the action finds it on the clicked line even when the keys had
    // left it elsewhere. The index is fixed when the row is built; once lines are added or
    // removed, only a redraw brings it up to date.
    return [&list, index, action = std::move(action)] {
        list.setCursor(index);
        action();
    };
}

QColor titleShade(bool current) { return current ? Palette::bright : Palette::soft; }

// Takes the values by copy, overwrites their `current` and fills in a click only where the caller
// gave none. A row that needs more than tapLine() passes its own, as addLine() does.
QWidget* frame(SettingsRowFrame::Values values, SettingsList& list, int index, bool current)
{
    values.current = current;
    if (!values.tap)
        values.tap = [&list, index] { list.tapLine(index); };
    return new SettingsRowFrame(values);
}

QWidget* replyRow(SettingsList& list, const SettingsLine& line, int index, bool current)
{
    const int reply = line.index;
    QString text = list.replyText(reply);
    // A row has one line, so "Thanks\nbye" is shown as "Thanks bye". Only this copy changes; the
    // editor reads the reply from the list again, with its line breaks.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Two numbers are in play: `index` is the line's place in the whole list, `reply` the place
    // among the saved replies. Editing hands both to the list, while removeReply() takes only the
    // second, so at() sets the cursor for it.
    return frame(
        {.glyph = QStringLiteral("·"),
            .glyphColour = Palette::faint,
            .title = text,
            .titleColour = titleShade(current),
            .hints = {{QStringLiteral("↵ edit"), [&list, index, reply] { list.beginEditingReply(index, reply); }, {}},
                {QStringLiteral("del remove"), at(list, index, [&list, reply] { list.removeReply(reply); }), {}}}},
        list, index, current);
}

// A closed add line: its label and "↵ add"; a click opens it too.
QWidget* addLine(SettingsList& list, const QString& label, int index, bool current, std::function<void()> start)
{
    // One function serves both the key hint and the click, so either way the cursor is on the line
    // before the field opens. Passing it as the tap also keeps frame() from putting in its
    // default.
    const std::function<void()> open = at(list, index, std::move(start));
    return frame({.glyph = QStringLiteral("+"),
                     .glyphColour = current ? Palette::bright : Palette::faint,
                     .title = label,
                     .titleColour = current ? Palette::bright : Palette::dim,
                     .hints = {{QStringLiteral("↵ add"), open, {}}},
                     .tap = open},
        list, index, current);
}

// The spinner of a running install, the sign-in step of a fresh one, then the
// default mark, "make default" or the install step, anchoring its card.
QWidget* agentControls(SettingsList& list, const Agent& agent, int index, bool current)
{
    // Example: an agent that is installed, fresh and not the default, with a label and an action,
    // gets one key from the justInstalled test; the later installed branch skips it, so the same
    // step does not show twice. If it is also the default, the key is followed by the word
    // "default".
    const SettingsList::AgentLook look = list.agentLook(agent);
    const SettingsList::AgentStep step = list.agentAction(agent);
    const bool installed = list.isInstalled(agent.id);
    auto* control = new QWidget;
    auto* row = new QHBoxLayout(control);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Spacing::base);
    const auto word = [row](const QString& text, const QColor& colour) {
        auto* label = new KitLabel(text, {.size = TypeScale::detail.size, .colour = colour});
        label->setContentsMargins(5, 0, 5, 0);
        row->addWidget(label, 0, Qt::AlignVCenter);
    };
    if (look.installing)
        row->addWidget(tintedSpinner(TypeScale::detail.size, Palette::dim), 0, Qt::AlignVCenter);
    // A step needs both a label and an action to become a key, since the label is its text and the
    // action is what it runs.
    if (look.justInstalled && step.label && step.action)
        row->addWidget(new KeyAction(QStringLiteral("↵ ") + *step.label, current, at(list, index, step.action)), 0,
            Qt::AlignVCenter);
    // The order of these tests matters: the default agent shows its mark whatever step it has, and
    // only an agent that is neither default nor installed gets to the install step.
    if (look.isDefault) {
        word(QStringLiteral("default"), Palette::bright);
    } else if (installed) {
        if (!look.justInstalled && step.action)
            row->addWidget(new KeyAction(QStringLiteral("↵ ") + *step.label, current, at(list, index, step.action)), 0,
                Qt::AlignVCenter);
    } else if (step.label && step.action) {
        auto* install = new KeyAction(QStringLiteral("↵ ") + *step.label, current, at(list, index, step.action));
        // The anchor's name is made from the agent's id, "install:codex" for codex, so each
        // agent's install key has a name of its own. Whatever asks for the confirmation must use
        // the same form.
        confirmAnchor(install, {QStringLiteral("install:") + agent.id});
        row->addWidget(install, 0, Qt::AlignVCenter);
    } else if (step.label) {
        // A label without an action has nothing to run, so it is drawn as plain dim text and not
        // as a key.
        word(*step.label, Palette::dim);
    }
    // Keeps the group at the size its contents ask for, so that the row's spare width does not
    // stretch it.
    control->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return control;
}

// The line carries only an agent id, which is looked up at each draw. An id that no agent answers
// to still gets a row, with the id itself as a faint title and no controls, so the number of rows
// keeps matching the number of lines.
QWidget* agentRow(SettingsList& list, const SettingsLine& line, int index, bool current, double width)
{
    const std::optional<Agent> agent = Agent::find(line.text);
    if (!agent)
        return frame({.title = line.text, .titleColour = Palette::faint}, list, index, current);
    const SettingsList::AgentLook look = list.agentLook(*agent);
    QWidget* row = frame({.glyph = QStringLiteral("·"),
                             .glyphColour = Palette::faint,
                             .title = agent->name,
                             .titleColour = list.isInstalled(agent->id) ? titleShade(current) : Palette::dim,
                             .titleColumn = SettingsRowFrame::titleColumnWidth(width),
                             .detail = list.agentStatus(*agent),
                             .detailColour = look.failed ? Palette::danger : Palette::faint,
                             .control = agentControls(list, *agent, index, current)},
        list, index, current);
    // The effect covers the row with all its children, so the title, the status and the controls
    // fade together to 60 percent. The row takes ownership of the effect.
    if (look.dimmed) {
        auto* faint = new QGraphicsOpacityEffect(row);
        faint->setOpacity(0.6);
        row->setGraphicsEffect(faint);
    }
    return row;
}

// Shows the saved arguments, or "none", with what the check says of them. The agent is copied into
// the callbacks because the local one ends with this function.
QWidget* agentArgsRow(SettingsList& list, const SettingsLine& line, int index, bool current, double width)
{
    const std::optional<Agent> agent = Agent::find(line.text);
    if (!agent)
        return frame({.title = line.text, .titleColour = Palette::faint}, list, index, current);
    const SettingsList::ArgsCheck check = list.argsCheck(agent->id);
    QString detail = check.text.isEmpty() ? QStringLiteral("none") : check.text;
    QColor shade = check.text.isEmpty() ? Palette::faint : Palette::dim;
    // A problem outranks a warning and takes the place of the text, while a warning is added
    // behind it: "--model opus" with the warning "w" reads "--model opus · w". The shade follows
    // the same order.
    if (check.problem) {
        detail = *check.problem;
        shade = Palette::danger;
    } else if (check.warning) {
        detail += QStringLiteral(" · ") + *check.warning;
        shade = Palette::warn;
    }
    QList<SettingsRowFrame::Hint> hints{
        {QStringLiteral("↵ edit"), [&list, index, a = *agent] { list.editAgentArgs(index, a); }, {}}};
    // With no arguments there is nothing to clear, so the second hint is left out.
    if (!check.text.isEmpty())
        hints.append({QStringLiteral("del clear"), [&list, index, a = *agent] { list.clearAgentArgs(index, a); }, {}});
    return frame({.glyph = QStringLiteral("↳"),
                     .glyphColour = Palette::faint,
                     .title = QStringLiteral("arguments"),
                     .titleColour = titleShade(current),
                     .titleColumn = SettingsRowFrame::titleColumnWidth(width),
                     .detail = detail,
                     .detailColour = shade,
                     .hints = hints},
        list, index, current);
}

// The repository whose list shows: the arrows step through the repositories,
// the label opens their dropdown.
QWidget* commandsRepoControl(SettingsList& list, int index, bool current)
{
    // With three repositories `last` is 2: at 0 only the right arrow has somewhere to go, at 1
    // both do, at 2 only the left. With a single one neither does, as 0 is neither above 0 nor
    // below 0.
    const int shown = list.commandsRepoIndex();
    const int last = int(list.commandsRepoList().size()) - 1;
    auto* control = new QWidget;
    auto* row = new QHBoxLayout(control);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Spacing::tight);
    auto* left = new ChoiceArrow(
        QStringLiteral("chevron.left"), shown > 0, current, at(list, index, [&list] { list.stepCommandsRepo(-1); }));
    left->setAccessibleName(QStringLiteral("previous repository"));
    auto* label = new KitLabel(list.commandsRepoLabel(), {.size = TypeScale::body.size, .colour = Palette::bright});
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(80);
    // The items come from a function, so the dropdown asks the list for them and holds no copy
    // made at the draw.
    auto* repos =
        new Dropdown(QStringLiteral("keys-commands-repo"), label, [&list] { return list.commandsRepoItems(); });
    // SettingsListView::openRepoMenu() finds the dropdown by this object name, so the two must
    // change together.
    repos->setObjectName(QStringLiteral("commandsRepoDropdown"));
    repos->setAlign(DropAlign::trailing);
    repos->setWidth(300);
    repos->setFilter(QStringLiteral("find a repository…"));
    repos->setAccessibleName(QStringLiteral("repository ") + list.commandsRepoLabel());
    auto* right = new ChoiceArrow(QStringLiteral("chevron.right"), shown < last, current,
        at(
            list, index, [&list] { list.stepCommandsRepo(+1); }));
    right->setAccessibleName(QStringLiteral("next repository"));
    row->addWidget(left, 0, Qt::AlignVCenter);
    row->addWidget(repos, 0, Qt::AlignVCenter);
    row->addWidget(right, 0, Qt::AlignVCenter);
    control->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return control;
}

QWidget* commandsRepoRow(SettingsList& list, int index, bool current, double width)
{
    return frame({.glyph = QStringLiteral("·"),
                     .glyphColour = Palette::faint,
                     .title = QStringLiteral("Repository"),
                     .titleColour = titleShade(current),
                     .titleColumn = SettingsRowFrame::titleColumnWidth(width),
                     .detail = QStringLiteral(
                         "Claude Code may run these to check its work. Never when a brief quotes someone else."),
                     .detailColour = Palette::faint,
                     .control = commandsRepoControl(list, index, current)},
        list, index, current);
}

QWidget* cloneRow(SettingsList& list, const SettingsLine& line, int index, bool current, double width)
{
    // The disk is asked at each draw, so a folder that vanishes later is noticed at the next
    // redraw. Without the folder the reveal hint goes and the path is marked as not found, but the
    // entry can still be forgotten.
    const bool exists = QFileInfo::exists(line.path);
    QList<SettingsRowFrame::Hint> hints;
    if (exists)
        hints.append(
            {QStringLiteral("↵ reveal"), [&list, index, path = line.path] { list.revealClone(index, path); }, {}});
    hints.append({QStringLiteral("del forget"), at(list, index, [&list, repo = line.text] { list.forgetClone(repo); }),
        QStringLiteral("Quillmore looks for the clone again next time")});
    const QString path = SettingsList::shownPath(line.path);
    return frame({.glyph = QStringLiteral("·"),
                     .glyphColour = Palette::faint,
                     .title = line.text,
                     .titleColour = titleShade(current),
                     .titleColumn = SettingsRowFrame::titleColumnWidth(width),
                     .detail = exists ? path : path + QStringLiteral(" · not found"),
                     .detailColour = exists ? Palette::faint : Palette::danger,
                     .hints = hints},
        list, index, current);
}

}

// Must agree with SettingsListView::editor(), which builds the field for each kind that can be
// true here and treats any kind it has no case for as agent arguments. A new editable kind needs a
// case in both, and in the redraw's switch for hints.
bool SettingsLineView::isEditing(const SettingsList& list, const SettingsLine& line)
{
    switch (line.kind) {
    case Kind::reply:
        return list.editingReply() == line.index;
    case Kind::newReply:
        return list.addingReply();
    case Kind::newCommand:
        return list.addingCommand();
    case Kind::agentArgs:
        return list.editingArgs() == line.text;
    default:
        return false;
    }
}

// Returns a new widget without a parent; the caller owns it until a layout takes it in. The
// callbacks made here copy what they need from `line`, which does not outlive the redraw.
QWidget* SettingsLineView::make(
    SettingsList& list, const SettingsLine& line, int index, double width, const Shortcuts& shortcuts)
{
    const bool current = index == list.cursor();
    switch (line.kind) {
    case Kind::item:
        return itemRow(list, line.item, index, current, width);
    case Kind::reply:
        return replyRow(list, line, index, current);
    case Kind::newReply:
        return addLine(list, QStringLiteral("new saved reply"), index, current, [&list] { list.beginNewReply(); });
    case Kind::agent:
        return agentRow(list, line, index, current, width);
    case Kind::agentArgs:
        return agentArgsRow(list, line, index, current, width);
    case Kind::commandsRepo:
        return commandsRepoRow(list, index, current, width);
    case Kind::newCommand:
        return addLine(list, QStringLiteral("new command"), index, current, [&list] { list.beginNewCommand(); });
    case Kind::command:
        return frame({.glyph = QStringLiteral("·"),
                         .glyphColour = Palette::faint,
                         .title = line.text,
                         .titleColour = titleShade(current),
                         .hints = {{QStringLiteral("del remove"),
                             at(list, index, [&list, c = line.text] { list.removeCommand(c); }), {}}}},
            list, index, current);
    case Kind::suggestion:
        return frame({.glyph = QStringLiteral("+"),
                         .glyphColour = current ? Palette::bright : Palette::faint,
                         .title = line.text,
                         .titleColour = Palette::dim,
                         .detail = QStringLiteral("suggested"),
                         .detailColour = Palette::faint,
                         .hints = {{QStringLiteral("↵ add"),
                             at(list, index, [&list, s = line.text] { list.addCommand(s); }), {}}}},
            list, index, current);
    case Kind::clone:
        return cloneRow(list, line, index, current, width);
    case Kind::worktrees:
        return frame(
            {.glyph = QStringLiteral("·"),
                .glyphColour = Palette::faint,
                .title = QStringLiteral("Mission worktrees"),
                .titleColour = titleShade(current),
                .titleColumn = SettingsRowFrame::titleColumnWidth(width),
                .detail = SettingsList::shownPath(SettingsList::worktreesPath()),
                .detailColour = Palette::faint,
                .hints = {{QStringLiteral("↵ reveal"), at(list, index, [&list] { list.openWorktrees(); }), {}}}},
            list, index, current);
    case Kind::releaseSource: {
        // The first release in the list is taken as the newest shipped one; with none shipped the
        // row gets an empty version.
        const QList<Release> shipped = list.shippedReleases();
        return new ReleaseSourceRow({.current = current,
            .showBeta = list.showBeta(),
            .listWidth = width,
            .newestShipped = shipped.isEmpty() ? QString() : shipped.first().version,
            .tap = [&list, index] { list.tapLine(index); },
            .pick = [&list, index](bool beta) { list.pickReleaseSource(index, beta); }});
    }
    case Kind::release: {
        // While the latest beta shows, its row is open whatever the list's set of open versions
        // holds. Otherwise a release is open only if its version is in that set.
        const bool latestBeta = list.showsLatestBeta();
        return new ReleaseRow(line.release,
            {.current = current,
                .open = latestBeta || list.openReleases().contains(line.release.version),
                .installed = list.isRunning(line.release),
                .latestBeta = latestBeta,
                .tap = [&list, index, release = line.release] { list.tapRelease(index, release); }});
    }
    case Kind::shortcut:
        break;
    }
    // Shortcuts end here, after the switch. Their shared column width and first group line come
    // from a pass over all lines before any row is built; with no group the first line stays -1,
    // which no index equals.
    return new ShortcutLine({.key = line.shortcut.key,
        .what = line.shortcut.what,
        .group = line.shortcut.group,
        .firstGroup = index == shortcuts.firstGroupLine,
        .current = current,
        .keysColumn = shortcuts.keysColumn,
        .tap = [&list, index] { list.tapLine(index); }});
}
