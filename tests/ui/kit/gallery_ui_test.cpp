// Renders every component of the kit in its states into PNG files under the
// build folder (ui-snapshots/kit/, or QUILLMORE_SNAPSHOT_DIR), for a person
// to look at.

#include "support/overlay_fixture.h"

#include "model/confirm_request.h"
#include "model/drop_state.h"
#include "ui/kit/avatar.h"
#include "ui/kit/boxed_list.h"
#include "ui/kit/confirm_anchor.h"
#include "ui/kit/count_badge.h"
#include "ui/kit/empty_list_art.h"
#include "ui/kit/empty_pane.h"
#include "ui/kit/ghost_empty.h"
#include "ui/kit/glass_segments.h"
#include "ui/kit/grain.h"
#include "ui/kit/header_stat.h"
#include "ui/kit/hover_icon.h"
#include "ui/kit/key_value_rows.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/list_header.h"
#include "ui/kit/palette.h"
#include "ui/kit/panel_card.h"
#include "ui/kit/plus_icon.h"
#include "ui/kit/row_box.h"
#include "ui/kit/screen_headers.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"
#include "ui/kit/tip_hover.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QPainter>
#include <QPushButton>
#include <QVariantAnimation>

namespace {
// Its own names, apart from the files compiled with it.
namespace gallery_ui_test {

// Takes the folder from the environment if that is set and not empty, otherwise one beside the
// program's own folder. Missing parent folders are created too, and the result is absolute so that
// a failure message names the full path.
QString snapshotFolder()
{
    const QString chosen = qEnvironmentVariable("QUILLMORE_SNAPSHOT_DIR");
    const QString folder =
        chosen.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../ui-snapshots/kit") : chosen;
    QDir().mkpath(folder);
    return QDir(folder).absolutePath();
}

// The window's dark base with its grain, under everything drawn.
class Backdrop : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Black goes down first, so the picture does not depend on what lies beneath even if the
        // base colour has some transparency.
        painter.fillRect(rect(), Qt::black);
        painter.fillRect(rect(), Palette::windowBase);
        Grain::paint(painter, rect(), 0.08);
    }
};

// Runs every animation under `root` to its end.
void settle(QObject* root)
{
    // Lets pending events run first, because showing or entering a widget may be what starts an
    // animation.
    QApplication::processEvents();
    // Searches children at any depth and finds property animations as well, since they derive from
    // this class. An animation that is not a child of something under the root is not reached.
    for (QVariantAnimation* animation : root->findChildren<QVariantAnimation*>()) {
        // Animations that are not running are left alone, as moving them to their end could show a
        // state nobody asked for.
        if (animation->state() == QAbstractAnimation::Running)
            animation->setCurrentTime(animation->duration());
    }
    QApplication::processEvents();
}

// Sends the enter event straight to the widget without moving the pointer. No leave event follows,
// so several widgets can look hovered in the same picture.
void hoverOn(QWidget* widget)
{
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(widget, &enter);
}

// A sheet of labelled rows of components.
class Sheet {
public:
    explicit Sheet(int width)
    {
        // The width is fixed and the height follows from the rows when the sheet is saved.
        m_root.setFixedWidth(width);
        m_grid = new QGridLayout(&m_root);
        m_grid->setContentsMargins(20, 20, 20, 20);
        m_grid->setHorizontalSpacing(16);
        m_grid->setVerticalSpacing(14);
    }

    QWidget* root() { return &m_root; }

    // Puts one row into the grid: the caption in column 0 and the cells from column 1 on, each at
    // its own size. The cells become children of the sheet and are deleted with it.
    void add(const QString& caption, const QList<QWidget*>& cells)
    {
        m_grid->addWidget(
            new KitLabel(caption, {11, QFont::Normal, Palette::faint}, &m_root), m_row, 0, Qt::AlignVCenter);
        int column = 1;
        for (QWidget* cell : cells) {
            cell->setParent(&m_root);
            m_grid->addWidget(cell, m_row, column++, Qt::AlignVCenter | Qt::AlignLeft);
        }
        ++m_row;
    }
    // For a component that needs room: it spans columns 1 to 6 and gets no alignment, so it fills
    // them.
    void addWide(const QString& caption, QWidget* cell)
    {
        m_grid->addWidget(new KitLabel(caption, {11, QFont::Normal, Palette::faint}, &m_root), m_row, 0, Qt::AlignTop);
        cell->setParent(&m_root);
        m_grid->addWidget(cell, m_row++, 1, 1, 6);
    }

    // Lays the sheet out, brings its animations to rest and writes the picture. A failed write is
    // reported but does not stop the run, and the path is returned for the size check at the end.
    QString save(const QString& name)
    {
        // Spare width goes to column 7, past the span of the wide cells, so the cells of the other
        // rows stay together on the left.
        m_grid->setColumnStretch(7, 1);
        m_root.adjustSize();
        // Shown before settling, as animations may start only when a widget appears.
        m_root.show();
        settle(&m_root);
        const QString path = snapshotFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
        EXPECT_TRUE(m_root.grab().save(path)) << path.toStdString();
        return path;
    }

private:
    // Held by value, so the end of the sheet also deletes the components added to it.
    Backdrop m_root;
    QGridLayout* m_grid;
    // The next free row, shared by both ways of adding.
    int m_row = 0;
};

StyledButton* button(const QString& text, ButtonStyle style, const char* state)
{
    auto* b = new StyledButton(text, style);
    // Wrapped so that the comparisons below look at the text; comparing plain character pointers
    // would compare addresses.
    const QByteArray s(state);
    // A pressed button is hovered as well, since a mouse press happens with the pointer over it.
    if (s == "hover" || s == "pressed")
        hoverOn(b);
    // Gives the pressed look without a click, so no signal is sent that would act on it.
    if (s == "pressed")
        b->setDown(true);
    if (s == "disabled")
        b->setEnabled(false);
    return b;
}

// Makes the four buttons of one row. The state's name is added to the text, so "open" becomes
// "open normal", "open hover" and so on, and the picture explains itself.
QList<QWidget*> inStates(const QString& text, const ButtonStyle& style)
{
    QList<QWidget*> cells;
    for (const char* state : {"normal", "hover", "pressed", "disabled"})
        cells.append(button(text + QLatin1Char(' ') + QLatin1String(state), style, state));
    return cells;
}

// The name is handed in because the same sheet is drawn again for each text size under another
// file name.
QString buttonsSheet(const QString& name)
{
    Sheet sheet(1100);
    sheet.add(QStringLiteral("prominent"), inStates(QStringLiteral("open"), ProminentButtonStyle{36, false}));
    sheet.add(QStringLiteral("prominent small"), inStates(QStringLiteral("open"), ProminentButtonStyle{36, true}));
    sheet.add(QStringLiteral("glass"), inStates(QStringLiteral("sync"), GlassButtonStyle{26}));
    sheet.add(QStringLiteral("chip"), inStates(QStringLiteral("↗ web"), ChipButtonStyle{}));
    sheet.add(QStringLiteral("control"), inStates(QStringLiteral("revert"), ControlButtonStyle{false}));
    sheet.add(QStringLiteral("control destructive"), inStates(QStringLiteral("delete"), ControlButtonStyle{true}));
    sheet.add(QStringLiteral("mini plain"),
        inStates(QStringLiteral("cancel"), MiniButtonStyle{MiniButtonStyle::Tone::plain}));
    sheet.add(QStringLiteral("mini go"), inStates(QStringLiteral("merge"), MiniButtonStyle{MiniButtonStyle::Tone::go}));
    sheet.add(QStringLiteral("mini danger"),
        inStates(QStringLiteral("discard"), MiniButtonStyle{MiniButtonStyle::Tone::danger}));
    QList<QWidget*> icons;
    // Each entry holds the symbol, then whether it is dangerous, primary and hovered. The trash
    // symbol comes twice, to show the dangerous icon with and without the pointer.
    for (const auto& [symbol, danger, primary, hover] : {std::tuple{"arrow.up.right", false, false, false},
             std::tuple{"chevron.right", false, false, true}, std::tuple{"ellipsis", false, true, false},
             std::tuple{"chevron.left.forwardslash.chevron.right", false, true, true},
             std::tuple{"trash", true, false, false}, std::tuple{"trash", true, false, true}}) {
        auto* icon = new HoverIcon(QString::fromLatin1(symbol), danger, primary);
        if (hover)
            hoverOn(icon);
        icons.append(icon);
    }
    icons.append(new PlusIcon);
    sheet.add(QStringLiteral("hover icons, plus"), icons);
    return sheet.save(name);
}

QString headersSheet(const QString& name)
{
    Sheet sheet(1100);
    sheet.addWide(QStringLiteral("list header"),
        new ListHeader({QStringLiteral("Pull requests"), 12, QStringLiteral("open"), QStringLiteral("3 drafts"), false},
            new StyledButton(QStringLiteral("filter"), ChipButtonStyle{})));
    sheet.addWide(QStringLiteral("highlighted, no note"),
        new ListHeader({QStringLiteral("Waiting on you"), 4, QStringLiteral("items"), std::nullopt, true}));
    // Title and note together are far longer than the 260 pixels allowed, so the picture shows
    // which of them gives way.
    auto* narrow = new ListHeader({QStringLiteral("A very long list title that must give way"), 0, QString(),
        QStringLiteral("a note that won't fit")});
    narrow->setFixedWidth(260);
    sheet.add(QStringLiteral("narrow"), {narrow});
    // Made apart from its neighbours because the bare look is switched on after construction.
    auto* bare = new HeaderStat({QStringLiteral("checks"), QStringLiteral("12 passing"), Palette::good, true, false,
        QStringLiteral("12"), false});
    bare->setBare(true);
    sheet.add(QStringLiteral("stats"),
        {new HeaderStat({QStringLiteral("open"), QStringLiteral("24"), Palette::good, true, false, std::nullopt, true}),
            new HeaderStat(
                {QStringLiteral("failing"), QStringLiteral("2"), Palette::danger, true, false, std::nullopt, false}),
            new HeaderStat(
                {QStringLiteral("syncing"), QStringLiteral("3"), Palette::warn, false, true, std::nullopt, false}),
            bare});
    // From zero to five digits, to show how the badge deals with nothing and with a large number.
    sheet.add(
        QStringLiteral("badges"), {new CountBadge(0), new CountBadge(7), new CountBadge(128), new CountBadge(12345)});
    // Pairs at three sizes, and at the end an avatar with no name to go by.
    sheet.add(QStringLiteral("avatars"),
        {new Avatar(QStringLiteral("octocat"), 20), new Avatar(QStringLiteral("hubot"), 20),
            new Avatar(QStringLiteral("mona"), 28), new Avatar(QStringLiteral("zoe"), 28),
            new Avatar(QStringLiteral("quinn"), 40), new Avatar(QStringLiteral("me"), 40, true),
            new Avatar(QString(), 20)});
    auto* segments = new GlassSegments(
        {{QStringLiteral("all"), QStringLiteral("All")}, {QStringLiteral("waiting"), QStringLiteral("Waiting")},
            {QStringLiteral("pulls"), QStringLiteral("Pulls")}, {QStringLiteral("issues"), QStringLiteral("Issues")}},
        QStringLiteral("waiting"));
    sheet.add(QStringLiteral("segments"), {segments});
    QList<GlassSegments::Option> many;
    for (const char* word : {"Overview", "Files", "Commits", "Checks", "Conversation", "Reviews", "Timeline"})
        many.append({QString::fromLatin1(word), QString::fromLatin1(word)});
    // Seven options in 260 pixels, with the third selected, show a strip that cannot hold its
    // content.
    auto* scrolled = new GlassSegments(many, QStringLiteral("Commits"));
    scrolled->setFixedWidth(260);
    sheet.add(QStringLiteral("segments overflowing"), {scrolled});
    auto* trailing = new QWidget;
    auto* trailingRow = new QHBoxLayout(trailing);
    // Without this the layout's default margins would push the icon away from the header's edge.
    trailingRow->setContentsMargins(0, 0, 0, 0);
    trailingRow->addWidget(new HoverIcon(QStringLiteral("ellipsis")));
    sheet.addWide(QStringLiteral("tab header"),
        new TabHeader(QStringLiteral("Members"), QStringLiteral("14"),
            headerLink(QStringLiteral("web"), QStringLiteral("↗"), [] {})));
    // The last crumb has an empty callback, unlike the two before it, which can be followed.
    sheet.addWide(QStringLiteral("crumb header"),
        new CrumbHeader({{QStringLiteral("Actions"), [] {}}, {QStringLiteral("All runs"), [] {}},
                            {QStringLiteral("Build and test #4211"), {}}},
            QStringLiteral("main"), trailing));
    return sheet.save(name);
}

// A painted selected and unselected row.
class SelectionRows : public QWidget {
public:
    // Two rows of 36 with a gap of 4 take 76; the remaining 4 are left below the second one.
    SelectionRows() { setFixedSize(320, 80); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        Surfaces::rowSelection(painter, QRectF(0, 0, 320, 36), true);
        Surfaces::rowSelection(painter, QRectF(0, 40, 320, 36), false);
        painter.setPen(Palette::text);
        painter.drawText(QRectF(12, 0, 300, 36), Qt::AlignVCenter, QStringLiteral("selected row"));
        painter.setPen(Palette::soft);
        painter.drawText(QRectF(12, 40, 300, 36), Qt::AlignVCenter, QStringLiteral("unselected row"));
    }
};

QString rowsSheet()
{
    Sheet sheet(1100);
    auto* box = new RowBox(new KitLabel(QStringLiteral("3 commits"), {12.5, QFont::Normal, Palette::dim}));
    box->setMinimumWidth(520);
    // This row has an action and is shown hovered; the one after it has neither, so the two can be
    // compared.
    auto* lit = new BoxRow(false, 44, [] {});
    lit->content()->addWidget(new Avatar(QStringLiteral("octocat"), 20));
    // The stretch of 1 gives the title all the spare width, which moves the time to the right end
    // of the row.
    lit->content()->addWidget(
        new KitLabel(QStringLiteral("Fix the flaky login test (hovered)"), {13, QFont::Normal, Palette::soft}), 1);
    lit->content()->addWidget(new KitLabel(QStringLiteral("09:41"), {12, QFont::Normal, Palette::faint}));
    hoverOn(lit);
    box->content()->addWidget(lit);
    auto* plain = new BoxRow(true, 44);
    plain->content()->addWidget(new Avatar(QStringLiteral("hubot"), 20));
    plain->content()->addWidget(
        new KitLabel(QStringLiteral("Bump dependencies"), {13, QFont::Normal, Palette::soft}), 1);
    box->content()->addWidget(plain);
    sheet.addWide(QStringLiteral("row box"), box);
    // Outlives the sheet's list.
    static KeyValueRows pairs({{QStringLiteral("role"), QStringLiteral("maintainer")},
        {QStringLiteral("a long key that wraps"),
            QStringLiteral("a value that is far too long to fit on its one line and is cut")}});
    auto* values = new BoxedList;
    values->setMinimumWidth(520);
    values->setRows(&pairs);
    sheet.addWide(QStringLiteral("key-value rows"), values);
    auto* ghost = new GhostEmpty(QStringLiteral("No releases yet"), QStringLiteral("Releases you publish show here."));
    ghost->setMinimumWidth(520);
    sheet.addWide(QStringLiteral("ghost empty"), ghost);
    auto* art = new EmptyListArt;
    art->setMinimumWidth(420);
    sheet.addWide(QStringLiteral("empty list art"), art);
    // The time is counted back from now and not fixed, so anything worded relative to the present
    // comes out alike from run to run.
    auto* pane = new EmptyPane({QStringLiteral("Nothing selected"),
        QStringLiteral("Pick a conversation from the list to read it here, or start a mission from the composer."),
        QDateTime::currentDateTime().addSecs(-12), EmptyContext::Action{QStringLiteral("refresh"), [] {}}});
    pane->setMinimumSize(640, 480);
    sheet.addWide(QStringLiteral("empty pane"), pane);
    sheet.add(QStringLiteral("row selection"), {new SelectionRows});
    auto* card = new PanelCard(new QWidget);
    card->setFixedSize(300, 120);
    sheet.add(QStringLiteral("panel card"), {card});
    return sheet.save(QStringLiteral("rows-and-empty-states"));
}

// A row for pictures only: it has no action, because nothing in the gallery picks one.
DropItem item(const char* title, std::optional<QString> detail = std::nullopt)
{
    DropItem row;
    row.title = QString::fromUtf8(title);
    row.detail = std::move(detail);
    return row;
}

class Gallery : public OverlayFixture {
protected:
    // Prepares the window behind the overlay pictures: the grained base at the bottom, a button
    // that serves as the anchor for the dropdown and the card, and one with a tip.
    void SetUp() override
    {
        auto* backdrop = new Backdrop(&window);
        backdrop->setGeometry(window.rect());
        // Sent to the bottom so that it covers none of its siblings. Its size is taken once and
        // does not follow a later resize.
        backdrop->lower();
        anchorButton = new StyledButton(QStringLiteral("branch: main ▾"), GlassButtonStyle{26}, &window);
        anchorButton->move(60, 60);
        // The first confirmation below asks for this name, and so opens beside the button.
        confirmAnchor(anchorButton, {QStringLiteral("branch")});
        tipped = new StyledButton(QStringLiteral("refresh"), ControlButtonStyle{}, &window);
        tipped->move(600, 600);
        attachTip(tipped, QStringLiteral("Refresh the list of conversations"), QStringLiteral("Ctrl+R"));
        showWindow();
    }
    // Takes the whole window, so whatever overlay is open appears over the base. Settling first
    // keeps half-finished fades out of the picture.
    QString save(const QString& name)
    {
        settle(&window);
        const QString path = snapshotFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
        EXPECT_TRUE(window.grab().save(path));
        return path;
    }

    StyledButton* anchorButton = nullptr;
    StyledButton* tipped = nullptr;
};

// Draws the component sheets, then the sheets at each text size, then the overlays one at a time
// over the same window. Each overlay is cleared or replaced before the next picture, and in the
// end all 15 files are checked.
TEST_F(Gallery, RendersEveryComponentInItsStates)
{
    QStringList files{buttonsSheet(QStringLiteral("buttons")),
        headersSheet(QStringLiteral("headers-stats-badges-avatars")), rowsSheet()};

    for (int level = 0; level < 4; ++level) {
        // Set before the sheets are built, so their components are made at this size from the
        // start.
        TextSize::shared().setIndex(level);
        files.append(buttonsSheet(QStringLiteral("buttons-text-size-%1").arg(level)));
        files.append(headersSheet(QStringLiteral("headers-text-size-%1").arg(level)));
    }
    // The text size is shared by the whole process, so it is put back for the pictures and tests
    // that follow.
    TextSize::shared().setIndex(TextSize::defaultIndex);

    hover(tipped);
    // The wait for the tip is passed on the fixture's clock, not by sleeping.
    clock.advance(450);
    files.append(save(QStringLiteral("overlay-tip")));
    // Cleared so that the tip does not show in the dropdown's picture.
    state.setTip(nullptr);

    // Opened through the state with the button's frame as the anchor, since this button is not a
    // dropdown itself.
    DropState drop{.id = QStringLiteral("branch"),
        .anchor = layer->frameOf(anchorButton),
        .filter = QStringLiteral("filter branches")};
    // From here on each row shows one trait: pinned, checked, an accented detail, disabled, or a
    // line above it. Two plain rows follow for comparison.
    DropItem pinned = item("new branch…");
    pinned.pinned = true;
    DropItem checked = item("main", QStringLiteral("default"));
    checked.checked = true;
    DropItem accent = item("develop", QStringLiteral("3 ahead"));
    accent.detailAccent = true;
    DropItem off = item("release/2.0", QStringLiteral("protected"));
    off.disabled = true;
    DropItem separated = item("feature/login");
    separated.separatorAbove = true;
    drop.items = {pinned, checked, accent, off, separated, item("feature/search"), item("fix/crash-on-start")};
    state.setDropdown(std::make_shared<const DropState>(drop));
    files.append(save(QStringLiteral("overlay-dropdown")));
    state.setDropdown(nullptr);

    // No action is given, as the card is only looked at and replaced by the next one without being
    // confirmed.
    state.setConfirm(
        std::make_shared<const ConfirmRequest>(ConfirmRequest{.title = QStringLiteral("Switch to develop?"),
            .subject = QStringLiteral("quillmore/quillmore · a subject line long enough to be cut at its tail"),
            .message = QStringLiteral("Uncommitted changes stay in the working copy and come along."),
            .confirm = QStringLiteral("switch"),
            .anchor = QStringLiteral("branch")}));
    files.append(save(QStringLiteral("overlay-confirm")));
    auto* checklist = new QCheckBox(QStringLiteral("also delete the remote branch"));
    // Names no anchor, so the card is centred; it also carries a warning and a widget of its own,
    // which the first card lacks.
    state.setConfirm(
        std::make_shared<const ConfirmRequest>(ConfirmRequest{.title = QStringLiteral("Delete branch feature/login?"),
            .warning = QStringLiteral("It has 2 commits that are on no other branch."),
            .message = QStringLiteral("The branch is moved to the Trash first and can be restored from there."),
            .confirm = QStringLiteral("delete"),
            .destructive = true,
            .content = [checklist] { return static_cast<QWidget*>(checklist); }}));
    files.append(save(QStringLiteral("overlay-confirm-destructive-centred")));
    state.setConfirm(nullptr);

    // A file that does not exist has size 0, so this catches a picture that was not written as
    // well as one with next to nothing in it.
    for (const QString& file : files)
        EXPECT_GT(QFileInfo(file).size(), 1000) << file.toStdString();
}

} // namespace gallery_ui_test
} // namespace
