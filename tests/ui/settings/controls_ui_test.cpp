// The setting controls and the shortcut reference in their states, with PNG
// snapshots under the build folder (ui-snapshots/settings/controls-*.png).

#include "support/ui_snapshot.h"

#include "settings/shortcut_groups.h"
#include "ui/kit/key_action.h"
#include "ui/kit/key_caps.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/settings/choice_arrow.h"
#include "ui/settings/choice_control.h"
#include "ui/settings/setting_control.h"
#include "ui/settings/setting_item_row.h"
#include "ui/settings/settings_row_frame.h"
#include "ui/settings/shortcut_line.h"
#include "ui/settings/switch_pill.h"
#include "ui/shell/shell_shortcuts.h"

#include <QBoxLayout>
#include <QEnterEvent>
#include <QTest>

namespace {
// Its own names, apart from the files compiled with it.
namespace controls_ui_test {

using namespace Qt::StringLiterals;

// Builds the page that each test fills. page() comes first, because add() puts views into its
// layout; show() comes after the last add(), because it sizes the page to what it holds. Widths
// and heights mean something only after show(), when the layout has run.
class SettingControls : public ::testing::Test {
protected:
    // A column the views are put in, shown offscreen so that they lay out.
    QWidget* page(int width)
    {
        // A second call deletes the earlier page with its views, so pointers kept from it are no
        // longer valid. The gallery relies on this to start afresh for each width.
        m_page = std::make_unique<QWidget>();
        m_page->setFixedWidth(width);
        auto* column = new QVBoxLayout(m_page.get());
        column->setContentsMargins(30, 20, 30, 20);
        column->setSpacing(0);
        return m_page.get();
    }

    template <typename View>
    View* add(View* view)
    {
        // The layout makes the page the view's parent, and with it the owner. The view comes back
        // under its own type, so a test can create it and keep it in one line.
        m_page->layout()->addWidget(view);
        return view;
    }

    void show()
    {
        // The width is fixed, so only the height follows the content here.
        m_page->adjustSize();
        // A wrapped error grows its row, as a scroll area lays the list out.
        if (m_page->hasHeightForWidth())
            m_page->resize(m_page->width(), m_page->heightForWidth(m_page->width()));
        m_page->show();
        QApplication::processEvents();
    }

    static void hover(QWidget* view)
    {
        // No real pointer moves here, so the enter event is made by hand. It is delivered at once,
        // and a test can read the new colour on the next line. No leave event follows, so the view
        // stays lit.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(view, &enter);
    }

    static void click(QWidget* view) { QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(4, 4)); }

    SettingItemRow* itemRow(SettingItemRow::Values values, SettingControl::Kind kind)
    {
        // Made before the values are moved away, since it reads `current` from them. In a single
        // call the order of the two would not be certain.
        QWidget* control = SettingControl::make(std::move(kind), values.current);
        return add(new SettingItemRow(std::move(values), control));
    }

    // A choice whose arrows report the index they hand over.
    ChoiceControl* choice(int index, bool current, bool disabled = false)
    {
        return add(new ChoiceControl({.options = {u"small"_s, u"default"_s, u"large"_s},
            .index = index,
            .current = current,
            .disabled = disabled,
            .choose = [this](int chosen) { m_chosen.append(chosen); }}));
    }

    std::unique_ptr<QWidget> m_page;
    // The indexes handed over, in the order of the clicks, by all choices of the page together.
    QList<int> m_chosen;
};

TEST_F(SettingControls, KeyActionBrightensUnderThePointerAndRuns)
{
    page(300);
    int runs = 0;
    // At rest the flag decides the colour: false is faint, true is soft. Under the pointer the
    // faint one turns bright.
    auto* plain = add(new KeyAction(u"↵ open"_s, false, [&runs] { ++runs; }));
    auto* lit = add(new KeyAction(u"del remove"_s, true, [] {}));
    show();
    EXPECT_EQ(plain->labelColour(), Palette::faint);
    EXPECT_EQ(lit->labelColour(), Palette::soft);
    hover(plain);
    EXPECT_EQ(plain->labelColour(), Palette::bright);
    EXPECT_EQ(plain->height(), 22);
    click(plain);
    EXPECT_EQ(runs, 1);
}

TEST_F(SettingControls, ChoiceArrowsStopAtBothEndsAndNeverWrap)
{
    page(300);
    // The two choices stand at opposite ends of three options, the first on the cursor's row and
    // the second off it, so that each has one arrow with nowhere to go.
    ChoiceControl* first = choice(0, true);
    ChoiceControl* last = choice(2, false);
    show();
    EXPECT_EQ(first->shownOption(), u"small"_s);
    EXPECT_FALSE(first->leftArrow()->isEnabled());
    EXPECT_EQ(first->leftArrow()->symbolColour(), Palette::faded(Palette::faint, 0.35));
    // The list of chosen indexes stays empty: the arrow neither goes below 0 nor jumps round to 2.
    click(first->leftArrow());
    EXPECT_TRUE(m_chosen.isEmpty());

    EXPECT_EQ(first->rightArrow()->symbolColour(), Palette::dim);
    hover(first->rightArrow());
    EXPECT_EQ(first->rightArrow()->symbolColour(), Palette::bright);
    click(first->rightArrow());
    // From index 0 the right arrow hands over 0 + 1.
    EXPECT_EQ(m_chosen, QList<int>{1});

    // Off the cursor's row an enabled arrow is faint.
    EXPECT_EQ(last->leftArrow()->symbolColour(), Palette::faded(Palette::faint, 0.6));
    // At index 2, the last, the right arrow adds nothing. The left one hands over 2 - 1, so the
    // list ends as 1 from the first choice and 1 from this one.
    click(last->rightArrow());
    click(last->leftArrow());
    EXPECT_EQ(m_chosen, (QList<int>{1, 1}));
}

TEST_F(SettingControls, ArrowsOfADisabledChoiceLookTheirIndexAndDoNothing)
{
    page(300);
    // Index 1 has a neighbour on both sides, so both arrows look usable. That the choice is
    // disabled shows only in the clicks having no effect.
    ChoiceControl* disabled = choice(1, true, true);
    show();
    EXPECT_TRUE(disabled->leftArrow()->isEnabled());
    EXPECT_TRUE(disabled->rightArrow()->isEnabled());
    click(disabled->leftArrow());
    click(disabled->rightArrow());
    EXPECT_TRUE(m_chosen.isEmpty());
}

TEST_F(SettingControls, NarrowListShowsOnlyAnErrorDetailWrapped)
{
    // One point under 640, the width from which the list shows ordinary details.
    page(639);
    const QString problem = u"The login item could not be written: the autostart folder is read-only, so "
                            "Quillmore will not start when you log in."_s;
    SettingItemRow* plain =
        itemRow({.title = u"Start at login"_s, .detail = u"opens with your session"_s, .listWidth = 639},
            SettingControl::Toggle{true});
    SettingItemRow* error = itemRow({.title = u"Start at login"_s, .detail = problem, .error = true, .listWidth = 639},
        SettingControl::Toggle{false});
    show();
    // The label is not merely hidden: the row has none, so code that uses it has to check for
    // null.
    EXPECT_EQ(plain->detailLabel(), nullptr);
    // The narrow list's title column; the wide one below has 230.
    EXPECT_EQ(plain->titleLabel()->width(), 150);
    ASSERT_NE(error->detailLabel(), nullptr);
    EXPECT_EQ(error->detailLabel()->palette().color(QPalette::WindowText), Palette::danger);
    // Wrapped onto several lines, every one shown.
    EXPECT_GT(error->detailLabel()->height(), 2 * QFontMetrics(error->detailLabel()->font()).height());
    // At least the height its text needs at this width, so no line is cut off.
    EXPECT_GE(error->detailLabel()->height(), error->detailLabel()->heightForWidth(error->detailLabel()->width()));
}

TEST_F(SettingControls, WideListShowsTheDetailAfterAWideTitleColumn)
{
    // The first width that counts as wide, one point above the narrow case.
    page(640);
    SettingItemRow* row =
        itemRow({.title = u"Text size"_s, .detail = u"every screen"_s, .current = true, .listWidth = 640},
            SettingControl::Choice{{.options = {u"small"_s, u"default"_s}, .index = 1}});
    show();
    EXPECT_EQ(row->titleLabel()->width(), 230);
    ASSERT_NE(row->detailLabel(), nullptr);
    EXPECT_EQ(row->detailLabel()->shownText(), u"every screen"_s);
    EXPECT_EQ(row->titleLabel()->palette().color(QPalette::WindowText), Palette::bright);
    // The marker is looked up by its object name, so renaming that object makes the lookup return
    // null.
    EXPECT_EQ(row->findChild<KitLabel*>(u"marker"_s)->givenText(), u"›"_s);
    EXPECT_GE(row->height(), 38);
}

TEST_F(SettingControls, RowControlsShowTheirValues)
{
    page(900);
    // control() gives a plain widget; the casts below rely on the row having been given a toggle.
    const auto control = [](const SettingItemRow* row) { return row->control(); };
    SettingItemRow* on = itemRow({.title = u"Menu bar icon"_s}, SettingControl::Toggle{true});
    SettingItemRow* off = itemRow({.title = u"Grain"_s}, SettingControl::Toggle{false});
    // A section takes its summary and whether it is unfolded. The key hint names what Return would
    // do next: "open" for a folded section, "close" for an unfolded one.
    SettingItemRow* folded = itemRow({.title = u"Saved replies"_s}, SettingControl::Section{u"3 replies"_s, false});
    SettingItemRow* unfolded =
        itemRow({.title = u"Saved replies"_s, .current = true}, SettingControl::Section{std::nullopt, true});
    SettingItemRow* action = itemRow({.title = u"Sign out"_s}, SettingControl::Action{u"sign out"_s});
    show();
    EXPECT_TRUE(static_cast<SwitchPill*>(control(on))->isOn());
    EXPECT_FALSE(static_cast<SwitchPill*>(control(off))->isOn());
    EXPECT_EQ(folded->findChild<KitLabel*>(u"summary"_s)->givenText(), u"3 replies"_s);
    EXPECT_EQ(folded->findChild<KitLabel*>(u"fold"_s)->givenText(), u"↵ open"_s);
    // Without a summary there is no label at all, not an empty one.
    EXPECT_EQ(unfolded->findChild<KitLabel*>(u"summary"_s), nullptr);
    EXPECT_EQ(unfolded->findChild<KitLabel*>(u"fold"_s)->givenText(), u"↵ close"_s);
    // Soft because this row is the current one.
    EXPECT_EQ(unfolded->findChild<KitLabel*>(u"fold"_s)->palette().color(QPalette::WindowText), Palette::soft);
    EXPECT_EQ(action->findChild<KitLabel*>(u"action"_s)->givenText(), u"↵ sign out"_s);
}

TEST_F(SettingControls, ClickOnARowTapsItEvenWhenDisabled)
{
    page(900);
    int taps = 0;
    // The row is disabled but still has a tap, which must go on working.
    SettingItemRow* row = itemRow({.title = u"Missions in one place"_s, .disabled = true, .tap = [&taps] { ++taps; }},
        SettingControl::Toggle{true});
    show();
    click(row);
    click(row->control());
    // One tap from the row itself and one from its switch, which passes the click on although it
    // is disabled.
    EXPECT_EQ(taps, 2);
}

// A clone line as the list draws it, at a list width.
SettingsRowFrame::Values cloneLine(double listWidth, bool current, std::function<void()> reveal)
{
    // The title's colour and the cursor mark both follow `current`. The reveal hint is first, and
    // the tests reach it as hint 0; the forget hint also carries a tip. No tap is set, so a caller
    // that needs one adds it.
    return {.glyph = u"·"_s,
        .glyphColour = Palette::faint,
        .title = u"octo/quillmore-site"_s,
        .titleColour = current ? Palette::bright : Palette::soft,
        .titleColumn = SettingsRowFrame::titleColumnWidth(listWidth),
        .detail = u"~/code/quillmore-site"_s,
        .detailColour = Palette::faint,
        .hints = {{u"↵ reveal"_s, std::move(reveal), {}},
            {u"del forget"_s, [] {}, u"Quillmore looks for the clone again next time"_s}},
        .current = current};
}

TEST_F(SettingControls, RowFrameTitleColumnAndHintsFollowTheList)
{
    page(900);
    int reveals = 0;
    int taps = 0;
    SettingsRowFrame::Values narrow = cloneLine(639, true, [&reveals] { ++reveals; });
    // Set before the frame is made from these values.
    narrow.tap = [&taps] { ++taps; };
    auto* current = add(new SettingsRowFrame(narrow));
    auto* other = add(new SettingsRowFrame(cloneLine(640, false, [] {})));
    show();
    // 639 and 640 lie on either side of the wide limit, which moves the title column from 124 to
    // 184.
    EXPECT_EQ(current->titleLabel()->width(), 124);
    EXPECT_EQ(other->titleLabel()->width(), 184);
    EXPECT_EQ(current->hints().at(0)->labelColour(), Palette::soft);
    EXPECT_EQ(other->hints().at(0)->labelColour(), Palette::faint);
    EXPECT_EQ(current->findChild<KitLabel*>(u"marker"_s)->givenText(), u"›"_s);
    // A row without the cursor still has its marker label, with a space in it.
    EXPECT_EQ(other->findChild<KitLabel*>(u"marker"_s)->givenText(), u" "_s);
    // The hint runs its own action; the rest of the row moves the cursor.
    click(current->hints().at(0));
    EXPECT_EQ(reveals, 1);
    EXPECT_EQ(taps, 0);
    // A click on the title reaches the row's tap, unlike one on a hint.
    click(current->titleLabel());
    EXPECT_EQ(taps, 1);
    EXPECT_GE(current->height(), 34);
}

TEST_F(SettingControls, ReferenceNamesTheKeysTheMenusBind)
{
    // Looks up a key by its description. A description that is not in the reference gives an empty
    // key, so a reworded row fails below just as a wrong key does.
    QHash<QString, QString> keys;
    for (const ShortcutGroup& group : shortcutGroups(false, {}))
        for (const ShortcutRow& row : group.rows)
            keys.insert(row.what, row.key);
    const QList<std::pair<QString, QKeySequence>> bound{
        {u"search pull requests, issues and repositories"_s, ShellShortcuts::search},
        {u"refresh"_s, ShellShortcuts::refresh},
        {u"settings"_s, ShellShortcuts::settings},
        {u"show or hide the sidebar"_s, ShellShortcuts::sidebar},
        {u"new issue"_s, ShellShortcuts::newIssue},
        {u"new pull request"_s, ShellShortcuts::newPullRequest},
        {u"new repository on GitHub"_s, ShellShortcuts::newRepository},
        {u"switch repository (type to find one)"_s, ShellShortcuts::switchRepository},
        {u"show or hide the missions panel"_s, ShellShortcuts::missions},
    };
    // The expected text comes from the sequence itself, so changing a shortcut without its row in
    // the reference is noticed.
    for (const auto& [what, sequence] : bound)
        EXPECT_EQ(keys.value(what), ShellShortcuts::text(sequence)) << what.toStdString();
}

TEST_F(SettingControls, ShortcutReferenceAsLinesOfKeyCaps)
{
    page(720);
    int taps = 0;
    bool first = true;
    int index = 0;
    QList<ShortcutLine*> lines;
    QStringList keys;
    for (const ShortcutGroup& group : shortcutGroups(false, {}))
        for (const ShortcutRow& row : group.rows)
            keys.append(row.key);
    // Measured over the keys of all groups before the first line is made, so that every line gets
    // the same column and the descriptions line up.
    const int column = ShortcutLine::keysColumnWidth(keys);
    // The widest key, an inbox tab's range, is wider than the least column.
    EXPECT_GT(column, ShortcutLine::minimumKeysColumn);
    for (const ShortcutGroup& group : shortcutGroups(false, {})) {
        for (qsizetype i = 0; i < group.rows.size(); ++i) {
            const ShortcutRow& row = group.rows[i];
            lines.append(add(new ShortcutLine({.key = row.key,
                .what = row.what,
                .group = i == 0 ? std::optional(group.title) : std::nullopt,
                .firstGroup = first && i == 0,
                .current = index == 1,
                .keysColumn = column,
                .tap = [&taps] { ++taps; }})));
            first = false;
            ++index;
            // Every key of the reference has to split into at least one chord, or its line would
            // have no caps to draw.
            EXPECT_FALSE(KeyCaps::chords(row.key).isEmpty()) << row.key.toStdString();
        }
    }
    show();
    saveSnapshot(*m_page, u"settings"_s, u"controls-shortcuts"_s);
    EXPECT_EQ(lines[0]->findChild<KitLabel*>(u"group"_s)->shownText(), u"EVERYWHERE"_s);
    // The second row of the first group has no title label of its own.
    EXPECT_EQ(lines[1]->findChild<KitLabel*>(u"group"_s), nullptr);
    EXPECT_EQ(lines[0]->findChild<KitLabel*>(u"group"_s)->contentsMargins().top(), 6);
    EXPECT_EQ(lines[12]->findChild<KitLabel*>(u"group"_s)->contentsMargins().top(), 16);
    EXPECT_EQ(lines[0]->caps()->width(), column);
    EXPECT_EQ(lines[12]->caps()->width(), column);
    EXPECT_EQ(lines[1]->findChild<KitLabel*>(u"marker"_s)->givenText(), u"›"_s);
    // A click on the caps counts as a tap on the line.
    click(lines[3]->caps());
    EXPECT_EQ(taps, 1);
}

TEST_F(SettingControls, Gallery)
{
    // One width on each side of 640, so the same rows are drawn once with their details and once
    // with the error's detail alone.
    for (const int width : {900, 600}) {
        page(width);
        // Converted here because an int variable may not narrow to a double inside the braces
        // below.
        const double list = width;
        itemRow({.title = u"Menu bar icon"_s, .detail = u"the tray icon with your inbox"_s, .listWidth = list},
            SettingControl::Toggle{true});
        itemRow(
            {.title = u"Grain"_s, .detail = u"a fine texture over the window"_s, .current = true, .listWidth = list},
            SettingControl::Toggle{false});
        // Several rows are marked as current, so that one picture shows different controls in
        // their brighter colours.
        itemRow({.title = u"Text size"_s, .detail = u"every screen"_s, .current = true, .listWidth = list},
            SettingControl::Choice{{.options = {u"small"_s, u"default"_s, u"large"_s, u"larger"_s}, .index = 0}});
        itemRow({.title = u"Mission cap"_s, .detail = u"missions running at once"_s, .listWidth = list},
            SettingControl::Choice{{.options = {u"1"_s, u"2"_s, u"4"_s}, .index = 2}});
        itemRow({.title = u"Missions"_s, .detail = u"run agents on your repositories"_s, .listWidth = list},
            SettingControl::Info{u"off · set by your organization"_s});
        itemRow({.title = u"Account"_s, .detail = u"signed in as octo"_s, .listWidth = list},
            SettingControl::Action{u"sign out"_s});
        itemRow({.title = u"Saved replies"_s, .detail = u"answers you reuse"_s, .listWidth = list},
            SettingControl::Section{u"3 replies"_s, false});
        itemRow({.title = u"Keyboard shortcuts"_s, .current = true, .listWidth = list},
            SettingControl::Section{u"38 keys"_s, true});
        itemRow({.title = u"Missions in one place"_s,
                    .detail = u"held by your organization"_s,
                    .disabled = true,
                    .listWidth = list},
            SettingControl::Toggle{true});
        // Long enough to wrap in the narrow list, where an error is the only detail that stays.
        itemRow({.title = u"Start at login"_s,
                    .detail = u"The autostart entry could not be written: the folder ~/.config/autostart is "
                              "read-only."_s,
                    .error = true,
                    .listWidth = list},
            SettingControl::Toggle{false});
        add(new SettingsRowFrame({.glyph = u"·"_s,
            .glyphColour = Palette::faint,
            .title = u"npm test"_s,
            .titleColour = Palette::bright,
            .hints = {{u"del remove"_s, [] {}, {}}},
            .current = true}));
        // No `current` is given, so this line appears off the cursor's row.
        add(new SettingsRowFrame({.glyph = u"+"_s,
            .glyphColour = Palette::faint,
            .title = u"cargo build"_s,
            .titleColour = Palette::dim,
            .detail = u"suggested"_s,
            .detailColour = Palette::faint,
            .hints = {{u"↵ add"_s, [] {}, {}}}}));
        add(new SettingsRowFrame(cloneLine(list, false, [] {})));
        add(new SettingsRowFrame({.glyph = u"·"_s,
            .glyphColour = Palette::faint,
            .title = u"octo/gone"_s,
            .titleColour = Palette::soft,
            .titleColumn = SettingsRowFrame::titleColumnWidth(list),
            .detail = u"~/code/gone · not found"_s,
            .detailColour = Palette::danger,
            .hints = {{u"del forget"_s, [] {}, {}}}}));
        // A bare widget holding key actions side by side; add() hands it to the page, which then
        // owns it.
        auto* hints = new QWidget;
        auto* row = new QHBoxLayout(hints);
        row->setContentsMargins(34, 8, 12, 8);
        row->setSpacing(12);
        // Takes up the free width, so the actions stand at the right.
        row->addStretch(1);
        row->addWidget(new KeyAction(u"↵ reveal"_s, true, [] {}));
        row->addWidget(new KeyAction(u"del forget"_s, false, [] {}));
        auto* hovered = new KeyAction(u"esc cancel"_s, false, [] {});
        row->addWidget(hovered);
        add(hints);
        show();
        // After show(), so that the events of showing the page are handled before the highlight is
        // set.
        hover(hovered);
        // The second arrow found on the page; this needs a choice among the rows above.
        hover(m_page->findChildren<ChoiceArrow*>().at(1));
        // Each width has its own name, or the second picture would replace the first.
        saveSnapshot(*m_page, u"settings"_s, width == 900 ? u"controls-rows-wide"_s : u"controls-rows-narrow"_s);
    }
}

}
}
