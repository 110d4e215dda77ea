/*
 * Shows a filtered repository list beside the page of one repository and keeps both in step with
 * the model. A change in the repositories model runs showList, which refills the header and the
 * rows, and then showPage, which replaces the page if the repository's name differs. Typing in the
 * filter or a change of the signed-in user runs showList alone. The painted list reads its content
 * through Rows, whose public fields showList fills before each reload. Activating a row just asks
 * the opener for that repository; the highlight and the page move once the model reports the
 * change.
 */
#include "ui/code/repos_screen.h"

#include "code/repo_detail.h"
#include "code/repos_listing.h"
#include "core/spawn.h"
#include "records/relative_time.h"
#include "opening/opener.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"
#include "ui/code/repo_page.h"
#include "ui/kit/bind.h"
#include "ui/kit/icons.h"
#include "ui/kit/key_focus_ring.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/list_header.h"
#include "ui/kit/list_rows.h"
#include "ui/kit/painted_list.h"
#include "ui/kit/palette.h"
#include "ui/kit/plus_icon.h"
#include "ui/kit/row_paint_context.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/kit/wash_box.h"
#include "ui/shell/split_screen.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr double repoRowHeight = 30;
// The count and age columns have fixed widths so they line up from row to row; the name takes what
// is left.
constexpr double countWidth = 40;
constexpr double pushWidth = 56;

// The filter's text field: Escape empties it.
class FilterEdit final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // The event is accepted even when the field is already empty, so a bare Escape stops here
        // and doesn't go on to the parent widgets. With a modifier held, Escape gets the line
        // edit's usual handling.
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            clear();
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

// A symbol drawn at `size` in the dim grey; `clicked` makes it a button.
class SymbolButton final : public QAbstractButton {
public:
    SymbolButton(QString symbol, double size, QWidget* parent = nullptr)
        : QAbstractButton(parent)
        , m_symbol(std::move(symbol))
        , m_size(size)
    {
        setCursor(Qt::PointingHandCursor);
        // The button doesn't take the keyboard focus itself, neither by a click nor by Tab.
        setFocusPolicy(Qt::NoFocus);
    }
    QSize sizeHint() const override { return {14, 14}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Icons::paint(painter, QRectF(rect()), m_symbol, m_size, Palette::dim);
    }

private:
    QString m_symbol;
    double m_size;
};

} // namespace

// Row source of the painted list. Row numbers index `repos`, the filtered list, not the model's
// full one, and they aren't range checked, so a caller must stay below count().
class ReposScreen::Rows final : public ListRows {
public:
    explicit Rows(ReposScreen& screen)
        : m_screen(screen)
    {
    }

    QList<GHRepo> repos;
    // Full name of the repository to highlight; without a value no row is highlighted.
    std::optional<QString> current;
    std::optional<QString> myLogin;

    qsizetype count() const override { return repos.size(); }
    // The id stays with the repository when filtering or a new order moves it to another row
    // number.
    QString key(qsizetype row) const override { return QString::number(repos[row].id); }
    double height(qsizetype, double) const override { return repoRowHeight; }
    bool clickable(qsizetype, int) const override { return true; }

    void paint(QPainter& painter, qsizetype row, const RowPaintContext& context) const override
    {
        const GHRepo& repo = repos[row];
        const bool isCurrent = current && repo.fullName == *current;
        const QRectF frame = context.rect;
        Surfaces::rowSelection(painter, frame, isCurrent);
        if (!isCurrent && context.hovered)
            Surfaces::fill(painter, frame, 6, Palette::white(0.03));
        // The selected row is the keyboard's position and may differ from the current repository,
        // so it gets its own ring, drawn just while the list has the focus.
        if (context.selected && m_screen.m_list->hasFocus())
            paintKeyFocusRing(painter, frame);

        const QFont font = TypeScale::primary.font();
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        // The columns are cut from the right. In a frame from 0 to 300, `inner` runs from 12 to
        // 292, the age from 236 to 292, the count from 196 to 236, and the name keeps 12 to 196.
        const QRectF inner = frame.adjusted(12, 0, -8, 0);
        const QRectF push(inner.right() - pushWidth, inner.top(), pushWidth, inner.height());
        const QRectF open(push.left() - countWidth, inner.top(), countWidth, inner.height());
        const QRectF name(inner.left(), inner.top(), open.left() - inner.left(), inner.height());

        painter.setPen(isCurrent ? Palette::text : Palette::soft);
        painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
            metrics.elidedText(ReposListing::rowName(repo, myLogin), Qt::ElideMiddle, name.width()));
        painter.setPen(Palette::text);
        painter.drawText(open, Qt::AlignRight | Qt::AlignVCenter, ReposListing::countText(repo.openIssuesCount));
        painter.setPen(Palette::dim);
        const QString pushed = repo.pushedAt ? relativeTimeShort(*repo.pushedAt, context.now) : QString();
        painter.drawText(
            push, Qt::AlignRight | Qt::AlignVCenter, metrics.elidedText(pushed, Qt::ElideRight, push.width()));
    }

    // Leaves `current` and the page alone, since they follow the model. The filter's Return calls
    // this too, with row 0.
    void activate(qsizetype row, int) override
    {
        Opener& opener = m_screen.m_services.opener;
        spawn(opener.openRepo(repos[row].fullName), &opener, QStringLiteral("opening a repository from the Code list"));
    }

    RowTip tip(qsizetype row, int, const QRectF&) const override { return {ReposListing::rowTip(repos[row]), {}, {}}; }
    // Every row can show an age relative to now, so its text goes stale without any change in the
    // model.
    bool movesWithTime(qsizetype) const override { return true; }
    RowAccess access(qsizetype row, const QDateTime& now) const override
    {
        const GHRepo& repo = repos[row];
        QStringList parts{ReposListing::rowName(repo, myLogin)};
        if (repo.pushedAt)
            parts.append(relativeTimeShort(*repo.pushedAt, now));
        // Empty parts would leave stray separators: a name "tools" with an empty age would read
        // "tools, ".
        parts.removeAll(QString());
        // The repository the rest of Code shows reads as the list's selection.
        return {.text = parts.join(QStringLiteral(", ")), .chosen = current && repo.fullName == *current};
    }

private:
    ReposScreen& m_screen;
};

// All widgets are built before the signals are connected at the end, because showList and showPage
// use the header, filter, clear button, list and pane without null checks. Rows is made first but
// just stores the reference to the half-built screen.
ReposScreen::ReposScreen(CodeServices services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_rows(std::make_unique<Rows>(*this))
{
    setObjectName(QStringLiteral("reposScreen"));
    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, Spacing::broad, 0, 0);
    columnLayout->setSpacing(0);

    auto* newRepo = new PlusIcon;
    newRepo->setObjectName(QStringLiteral("newRepo"));
    attachTip(newRepo, QStringLiteral("New repository"), std::nullopt, true);
    Overlays& overlays = m_services.overlays;
    connect(newRepo, &QAbstractButton::clicked, this, [&overlays] { overlays.setShowNewRepo(true); });
    m_header = new ListHeader({QStringLiteral("Repos")}, newRepo);
    columnLayout->addWidget(m_header);
    columnLayout->addSpacing(Spacing::loose);

    auto* box = new WashBox(7, 0.04);
    box->setFixedHeight(28);
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(9, 0, 9, 0);
    boxRow->setSpacing(Spacing::snug);
    auto* glass = new SymbolButton(QStringLiteral("magnifyingglass"), 10);
    // The magnifier is a mere picture here: mouse events pass through it to the box behind.
    glass->setAttribute(Qt::WA_TransparentForMouseEvents);
    boxRow->addWidget(glass);
    m_filter = new FilterEdit;
    m_filter->setObjectName(QStringLiteral("repoFilter"));
    m_filter->setFrame(false);
    m_filter->setFont(TypeScale::body.font());
    m_filter->setPlaceholderText(QStringLiteral("filter repositories"));
    m_filter->setAccessibleName(m_filter->placeholderText());
    // Without one a reader is told the prompt twice, as name and description.
    m_filter->setAccessibleDescription(QStringLiteral("Shows only the repositories whose name has these words"));
    QPalette colours = m_filter->palette();
    colours.setColor(QPalette::Text, Palette::text);
    colours.setColor(QPalette::PlaceholderText, Palette::dim);
    // A transparent base lets the wash of the surrounding box show through the field.
    colours.setColor(QPalette::Base, Qt::transparent);
    m_filter->setPalette(colours);
    m_filter->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The screen sees the field's keys before the field does. Escape is let through there, so
    // FilterEdit can still handle it.
    m_filter->installEventFilter(this);
    boxRow->addWidget(m_filter, 1);
    auto* clear = new SymbolButton(QStringLiteral("xmark.circle.fill"), 10);
    clear->setObjectName(QStringLiteral("clearFilter"));
    clear->setAccessibleName(QStringLiteral("Clear the filter"));
    m_clear = clear;
    // Clearing emits textChanged, which runs showList, and that hides this button again.
    connect(clear, &QAbstractButton::clicked, m_filter, &QLineEdit::clear);
    boxRow->addWidget(clear);
    columnLayout->addWidget(box);
    columnLayout->addSpacing(Spacing::wide);

    m_list = new PaintedList;
    m_list->setObjectName(QStringLiteral("repoRows"));
    m_list->setAccessibleName(QStringLiteral("Repositories"));
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->installEventFilter(this);
    m_list->setMargins({.top = 0, .left = 0, .right = 0, .spacing = 1, .bottom = 24});
    m_noMatch =
        new KitLabel(QStringLiteral("· no repositories match"), {TypeScale::primary.size, QFont::Normal, Palette::dim});
    m_noMatch->setContentsMargins(0, Spacing::base, 0, 0);
    m_list->setFooter(m_noMatch);
    // The list gets a bare pointer; m_rows keeps the ownership, which is why the destructor has to
    // mind the order.
    m_list->setRows(m_rows.get());
    // Once a minute (60000 ms), so the ages in the rows keep up with the clock.
    m_list->tickEvery(60000);
    columnLayout->addWidget(m_list, 1);

    auto* pane = new QWidget;
    m_pane = new QVBoxLayout(pane);
    m_pane->setContentsMargins(0, 0, 0, 0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new SplitScreen(m_services.repositories, m_services.navigation, m_services.missions, false, column, pane));

    connect(m_filter, &QLineEdit::textChanged, this, [this] { showList(); });
    Repositories& repositories = m_services.repositories;
    bind(this, repositories.changes(),
        Repositories::Change::repos | Repositories::Change::selectedRepo | Repositories::Change::pendingRepo, [this] {
            showList();
            showPage();
        });
    // The login goes into the row names, so the list is refreshed; the choice of page doesn't
    // depend on it.
    connect(&m_services.session, &Session::meChanged, this, [this] { showList(); });
}

// Returning true swallows the key; returning false lets the list or the field handle it as usual.
bool ReposScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || (watched != m_list && watched != m_filter))
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shift isn't in this mask, so Shift+Return in the filter still opens the first match. Shift+J
    // is no move in the list, as its text is "J" and not "j".
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key->text();
    // j and k move through the repositories as the arrows do.
    if (watched == m_list && (text == QLatin1String("j") || text == QLatin1String("k"))) {
        m_list->moveSelection(text == QLatin1String("j") ? 1 : -1);
        return true;
    }
    if (watched != m_filter)
        return false;
    // From the filter, Down goes on into the list and Return opens the first match.
    if (key->key() == Qt::Key_Down) {
        m_list->setFocus(Qt::TabFocusReason);
        // Dropping the old selection first makes the move start from no row instead of from where
        // the list was left earlier.
        m_list->setSelectedKey({});
        m_list->moveSelection(1);
        return true;
    }
    // With no matches there is no row 0 to activate, so Return goes on to the field.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !m_rows->repos.isEmpty()) {
        m_rows->activate(0, 0);
        return true;
    }
    return false;
}

// Members are destroyed before QWidget deletes its children. Without the explicit delete, m_rows
// would be gone while the list still pointed to it.
ReposScreen::~ReposScreen()
{
    // The list paints from the rows until it goes.
    delete m_list;
}

void ReposScreen::showList()
{
    const Repositories& repositories = m_services.repositories;
    const QList<GHRepo>& all = repositories.repos();
    // The count and the note cover all repositories, whatever the filter hides.
    m_header->setContent({.title = QStringLiteral("Repos"),
        .count = int(all.size()),
        .word = {},
        .note = ReposListing::openWorkNote(all),
        .highlight = false});
    m_clear->setVisible(!m_filter->text().isEmpty());
    // The three fields of Rows must be set before the reload below, since the list reads them
    // through it.
    m_rows->repos = ReposListing::shownRepos(all, m_filter->text());
    m_rows->current = ReposListing::currentName(all, repositories.selectedRepo(), repositories.pendingRepo());
    const std::optional<GHUser>& me = m_services.session.me();
    m_rows->myLogin = me ? std::optional(me->login) : std::nullopt;
    // Also shown when there are no repositories at all, not just when the filter matches none.
    m_noMatch->setVisible(m_rows->repos.isEmpty());
    m_list->reload();
    // A new `current` or login can leave the same rows in the same order and still change their
    // look, so a repaint is asked for as well.
    m_list->viewport()->update();
}

// The page is tied to the full name alone: a model change that keeps the name keeps the page and
// its state. With no repository the old page is deleted and the pane stays empty.
void ReposScreen::showPage()
{
    const Repositories& repositories = m_services.repositories;
    const std::optional<GHRepo> repo =
        ReposListing::pageRepo(repositories.repos(), repositories.selectedRepo(), repositories.pendingRepo());
    const QString name = repo ? repo->fullName : QString();
    if (m_page && name == m_pageRepo)
        return;
    m_pageRepo = name;
    delete m_page;
    // Reset before the early return below, or page() would hand out a deleted widget.
    m_page = nullptr;
    if (!repo)
        return;
    // The page owns the RepoDetail made here, and adding it to the pane's layout gives the page
    // its parent.
    m_page = new RepoPage(new RepoDetail(*repo, m_services));
    m_pane->addWidget(m_page);
}
