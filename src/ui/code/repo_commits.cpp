/*
 * Shows a branch's commit history with filters for branch, author and path, and loads older pages
 * as the reader nears the end. Filters and loads change the page, its history or the loader; their
 * changes meet in one redraw that runs refresh(). It compares a new BodyState with the one shown
 * and then does nothing, appends rows or replaces the body. The list paints from m_rows by plain
 * pointer, so a list is detached before the rows are reset or freed. Loading starts at the first
 * show, and setVisiblePart() asks for older commits.
 */
#include "ui/code/repo_commits.h"

#include "code/commit_history.h"
#include "code/commit_pages.h"
#include "code/commits_loader.h"
#include "code/repo_detail.h"
#include "core/spawn.h"
#include "model/showcase.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bare_text_field.h"
#include "ui/kit/bind.h"
#include "ui/kit/boxed_list.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/fonts.h"
#include "ui/kit/ghost_empty.h"
#include "ui/kit/icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/list_heading.h"
#include "ui/kit/list_rows.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/row_paint_context.h"
#include "ui/kit/screen_headers.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/text_block.h"
#include "ui/kit/text_size.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace {

constexpr double commitRowHeight = 36;
constexpr double dayHeight = 28;
constexpr qint64 spinnerTickMs = 80;
constexpr double listSize = TypeScale::body.size;
constexpr double chipSize = TypeScale::detail.size;
constexpr double chipHeight = 28;
constexpr double chipPadding = 10;
constexpr double chipGap = 6;
constexpr double chipIcon = 10;
constexpr double chevron = 8;
constexpr double shaColumn = 62;
constexpr double authorColumn = 110;
constexpr double timeColumn = 44;
constexpr double repoCommitsColumnGap = 12;
// The share of the loading row that must be in view before older commits are fetched: 0.2 of 36 is
// 7.2 pixels.
constexpr double olderThreshold = 0.2;

// The rounded plate behind a chip or the path field: white at 7 % when on,
// 4 % when off.
void paintPlate(QPainter& painter, const QRectF& frame, bool on)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill(Qt::white);
    fill.setAlphaF(on ? 0.07 : 0.04);
    // The plate has no border. The painter is left without a pen, so callers set their own before
    // drawing text or lines.
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(frame, 6, 6);
}

// A spinner and a dim line beside it.
QWidget* busyLine(const QString& text, QWidget* parent = nullptr)
{
    auto* line = new QWidget(parent);
    auto* row = bareRow(line, 8);
    row->addWidget(tintedSpinner(listSize, Palette::dim));
    row->addWidget(new KitLabel(text, {.size = listSize, .colour = Palette::faint}));
    row->addStretch(1);
    return line;
}

// One commit's texts in one painted line: sha, headline, author and time.
struct CommitLine {
    QString sha;
    QString headline;
    QString author;
    QString time;

    // The texts are worked out once, when the row is made, so painting while scrolling just places
    // them. The sha is cut to 7 characters for display; the row's key keeps it whole.
    CommitLine(const GHCommit& commit, const QString& me)
        : sha(commit.sha.left(7))
        , headline(commit.headline())
        , author(CommitPages::authorWord(commit, me))
        , time(CommitPages::timeOfDay(commit))
    {
    }

    // The painted texts in reading order.
    QString spoken() const { return QStringList{sha, headline, author, time}.join(QStringLiteral(", ")); }

    void paint(QPainter& painter, const QRectF& frame) const
    {
        const QFont font = monoFont(listSize);
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        // The author takes its own width up to 110, with one extra pixel so rounding does not cut
        // a name that fits.
        const double authorWidth = std::min(authorColumn, metrics.horizontalAdvance(author) + 1);
        const double timeLeft = frame.right() - timeColumn;
        const double authorLeft = timeLeft - repoCommitsColumnGap - authorWidth;
        const double headlineLeft = frame.left() + shaColumn;
        // The headline gets what is left. In a frame from 0 to 600 with an author 61 wide, the
        // time starts at 556, the author at 556 - 12 - 61 = 483 and the headline at 62, which
        // leaves 483 - 12 - 62 = 409. The floor of 0 covers frames too narrow for all the columns.
        const double headlineWidth = std::max(0.0, authorLeft - repoCommitsColumnGap - headlineLeft);
        auto text = [&](double left, double width, const QString& value, const QColor& colour, Qt::Alignment align) {
            painter.setPen(colour);
            painter.drawText(QRectF(left, frame.top(), width, frame.height()), align | Qt::AlignVCenter,
                metrics.elidedText(value, Qt::ElideRight, width));
        };
        text(frame.left(), shaColumn, sha, Palette::faint, Qt::AlignLeft);
        text(headlineLeft, headlineWidth, headline, Palette::text, Qt::AlignLeft);
        text(authorLeft, authorWidth, author, Palette::dim, Qt::AlignRight);
        text(timeLeft, timeColumn, time, Palette::faint, Qt::AlignRight);
    }
};

} // namespace

// The history's rows: a day's label, then its commits, and the row that
// loads older ones while there are more.
class RepoCommits::Rows final : public ListRows {
public:
    // Which fields are filled depends on kind: label for a day, commit and line for a commit, none
    // for the older row. Access and painting read line without a check on commit rows, so a commit
    // row must be given one.
    struct Row {
        enum class Kind { day, commit, older } kind;
        QString label; // a day's
        GHCommit commit;
        std::optional<CommitLine> line;
    };

    explicit Rows(RepoDetail& page)
        : m_page(page)
    {
    }

    QList<Row> rows;

    qsizetype count() const override { return rows.size(); }
    // Commits are keyed by the full sha, which lets rowFrame() find the opened commit, and the
    // loading row by a fixed key. Days return an empty key and are not meant to be looked up.
    QString key(qsizetype row) const override
    {
        switch (rows[row].kind) {
        case Row::Kind::commit:
            return rows[row].commit.sha;
        case Row::Kind::older:
            return olderKey;
        case Row::Kind::day:
            break;
        }
        return {};
    }
    double height(qsizetype row, double) const override
    {
        return rows[row].kind == Row::Kind::day ? dayHeight : commitRowHeight;
    }
    bool selectable(qsizetype) const override { return false; }
    bool clickable(qsizetype row, int) const override { return rows[row].kind == Row::Kind::commit; }
    // The loading row is the one with a spinner, so it alone has to be repainted as time passes.
    bool movesWithTime(qsizetype row) const override { return rows[row].kind == Row::Kind::older; }

    void activate(qsizetype row, int) override
    {
        if (rows[row].kind != Row::Kind::commit)
            return;
        // A copy, so the commit stays valid for the second call even if the first one leads to the
        // rows being replaced.
        const GHCommit commit = rows[row].commit;
        // Leaves a mark on the history: the next list that rebuildBody() builds scrolls to this
        // sha and clears the mark.
        m_page.commitHistory().setOpened(commit.sha);
        m_page.setOpenCommit(commit);
    }

    RowTip tip(qsizetype row, int, const QRectF&) const override
    {
        if (rows[row].kind != Row::Kind::commit)
            return {};
        return {CommitPages::messageTip(rows[row].commit)};
    }

    RowAccess access(qsizetype row, const QDateTime&) const override
    {
        const Row& shown = rows[row];
        switch (shown.kind) {
        case Row::Kind::day:
            return {shown.label, RowAccess::Role::heading};
        case Row::Kind::commit:
            return {shown.line->spoken()};
        case Row::Kind::older:
            break;
        }
        return {olderWords, RowAccess::Role::text};
    }

    void paint(QPainter& painter, qsizetype row, const RowPaintContext& context) const override
    {
        const Row& shown = rows[row];
        const QRectF inner = context.rect.adjusted(BoxedList::padX, 0, -BoxedList::padX, 0);
        switch (shown.kind) {
        case Row::Kind::day:
            painter.fillRect(context.rect, Palette::white(0.02));
            BoxedList::paintRowFrame(painter, context, false, false);
            painter.setFont(ListHeading::font());
            painter.setPen(Palette::faint);
            // Upper case is for the eye alone. The stored label keeps its case, for the spoken
            // text and for the comparison in appendRows().
            painter.drawText(inner, Qt::AlignVCenter | Qt::AlignLeft, shown.label.toUpper());
            return;
        case Row::Kind::commit:
            // While a loading row follows, the last commit is not the last row, and the closing
            // frame falls to no commit.
            BoxedList::paintRowFrame(painter, context, true, row == rows.size() - 1);
            shown.line->paint(painter, inner);
            return;
        case Row::Kind::older: {
            const QFont font = monoFont(listSize);
            const QFontMetricsF metrics(font);
            // The spinner's picture depends on the time passed in, so it moves just as often as
            // the list is repainted.
            const QString spinner = Spinner::frame(context.now);
            const double spinnerWidth = metrics.horizontalAdvance(spinner);
            painter.setFont(font);
            painter.setPen(Palette::dim);
            painter.drawText(QRectF(inner.left(), inner.top(), spinnerWidth, inner.height()),
                Qt::AlignLeft | Qt::AlignVCenter, spinner);
            painter.setPen(Palette::faint);
            painter.drawText(inner.adjusted(spinnerWidth + 8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, olderWords);
            return;
        }
        }
    }

    static inline const QString olderKey = QStringLiteral("commitsOlder");
    static inline const QString olderWords = QStringLiteral("loading older commits…");

private:
    RepoDetail& m_page;
};

// The label of a filter's dropdown: icon, text and chevron on a plate.
class CommitFilterChip final : public QWidget {
public:
    explicit CommitFilterChip(QString icon, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_icon(std::move(icon))
    {
        setFixedHeight(int(chipHeight));
    }

    void setFace(const QString& text, bool on)
    {
        // The comparison below uses the text as filterChip() returns it, since that is what is
        // stored and painted.
        const QString shown = CommitPages::filterChip(text);
        if (shown == m_text && on == m_on)
            return;
        m_text = shown;
        m_on = on;
        // The preferred width follows the text, so the layout has to ask for it again; update()
        // alone would paint the new text in the old width.
        updateGeometry();
        update();
    }
    QString text() const { return m_text; }
    bool isOn() const { return m_on; }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(monoFont(chipSize));
        // At a text scale of 1 this is 20 + 10 + 12 + text + 8: a text 60.4 wide gives 110.4,
        // rounded up to 111.
        const double width = chipPadding * 2 + scaleFontSize(chipIcon) + chipGap * 2 + metrics.horizontalAdvance(m_text)
            + scaleFontSize(chevron);
        return {int(std::ceil(width)), int(chipHeight)};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRectF frame = rect();
        paintPlate(painter, frame, m_on);
        const double icon = scaleFontSize(chipIcon);
        double left = chipPadding;
        Icons::paint(
            painter, QRectF(left, 0, icon, frame.height()), m_icon, icon, m_on ? Palette::text : Palette::faint);
        left += icon + chipGap;
        const QFont font = monoFont(chipSize);
        painter.setFont(font);
        painter.setPen(m_on ? Palette::text : Palette::soft);
        const double mark = scaleFontSize(chevron);
        // The counterpart of sizeHint(): in a chip 111 wide the text starts at 26 and gets 111 -
        // 26 - 6 - 8 - 10 = 61, enough for the 60.4 measured there. A change to the padding, gaps
        // or icons belongs in both places.
        const double textWidth = frame.width() - left - chipGap - mark - chipPadding;
        painter.drawText(QRectF(left, 0, textWidth, frame.height()), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(font).elidedText(m_text, Qt::ElideRight, textWidth));
        Icons::paint(painter, QRectF(frame.width() - chipPadding - mark, 0, mark, frame.height()),
            QStringLiteral("chevron.down"), mark, Palette::faint, QFont::DemiBold);
    }

private:
    QString m_icon;
    QString m_text;
    bool m_on = false;
};

// The path filter: a folder icon, the field and a clear button on a plate,
// outlined while the field has focus. Return applies the text; Escape and
// the clear button drop the filter.
class CommitPathField final : public QWidget {
public:
    CommitPathField(RepoDetail& page, CommitsLoader& loader, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_page(page)
        , m_loader(loader)
        , m_edit(new QLineEdit)
    {
        setObjectName(QStringLiteral("commitPathField"));
        setFixedSize(240, int(chipHeight));
        auto* row = new QHBoxLayout(this);
        // The left margin, 10 + 10 + 6 = 26 at a text scale of 1, keeps the typed text clear of
        // the folder icon, which paintEvent() draws and the layout knows nothing of.
        row->setContentsMargins(int(chipPadding + scaleFontSize(chipIcon) + chipGap), 0, int(chipPadding), 0);
        row->setSpacing(int(chipGap));
        m_edit->setObjectName(QStringLiteral("commitPath"));
        m_edit->setFrame(false);
        m_edit->setFont(monoFont(chipSize));
        m_edit->setPlaceholderText(QStringLiteral("any path"));
        m_edit->setAccessibleName(QStringLiteral("path"));
        setBareTextColours(*m_edit);
        m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
        // Focus changes and Escape arrive at the line edit, not at this widget, so they are picked
        // up through a filter.
        m_edit->installEventFilter(this);
        row->addWidget(m_edit, 1);
        const double mark = scaleFontSize(8);
        m_clear = new PlainButton([mark] { return QSize(int(std::ceil(mark)) + 4, int(chipHeight)); },
            [mark](QPainter& painter, const QRectF& frame) {
                Icons::paint(painter, frame, QStringLiteral("xmark"), mark, Palette::faint, QFont::Bold);
            },
            [this] { clear(); });
        m_clear->setObjectName(QStringLiteral("commitPathClear"));
        m_clear->setCursor(Qt::PointingHandCursor);
        attachTip(m_clear, QStringLiteral("Every path"), std::nullopt, true);
        row->addWidget(m_clear);
        attachTip(this, QStringLiteral("Only commits that touch this file or folder (↵)"));
        connect(m_edit, &QLineEdit::returnPressed, this, [this] { m_loader.submitPath(m_edit->text()); });
        // Typing applies no filter; it just updates the clear button and the plate. The connection
        // comes after m_clear is made because refresh() uses it.
        connect(m_edit, &QLineEdit::textChanged, this, [this] { refresh(); });
    }

    // Refills the field when the page's path changed, wherever from.
    void follow()
    {
        const std::optional<QString>& path = m_page.commitPath();
        // The text is replaced only when the page's path differs from the one last taken over. A
        // refresh for another reason, such as a page of commits arriving, therefore leaves a
        // half-typed path alone.
        if (!m_followed || *m_followed != path) {
            m_followed = path;
            m_edit->setText(path.value_or(QString()));
        }
        refresh();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The focus outline is painted by this widget, so it must repaint when the edit gains or
        // loses focus. The event is not consumed and goes on to the edit.
        if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
            update();
        if (watched == m_edit && event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // Nothing to drop: Escape is someone else's.
            if (m_edit->text().isEmpty() && !m_page.commitPath())
                return false;
            clear();
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The plate and icon brighten for a path that is applied, not for text that is merely
        // typed.
        const bool set = m_page.commitPath().has_value();
        const QRectF frame = QRectF(rect());
        paintPlate(painter, frame, set);
        if (m_edit->hasFocus()) {
            QColor line(Qt::white);
            line.setAlphaF(0.2);
            painter.setPen(QPen(line, 1));
            painter.setBrush(Qt::NoBrush);
            // Moving in by half a pixel puts the 1 pixel line on whole pixels and keeps it inside
            // the widget.
            painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        }
        const double icon = scaleFontSize(chipIcon);
        Icons::paint(painter, QRectF(chipPadding, 0, icon, frame.height()), QStringLiteral("folder"), icon,
            set ? Palette::text : Palette::faint);
    }

private:
    void clear()
    {
        // The field is emptied by hand because follow() would not do it for text that was typed
        // but not submitted: the page's path was unset before and stays unset, so follow() sees no
        // change.
        m_edit->clear();
        m_page.setCommitPath(std::nullopt);
    }
    void refresh()
    {
        // Shown for an applied path as well as for typed text, so a filter can still be dropped
        // after the field was emptied by hand.
        m_clear->setVisible(m_page.commitPath() || !m_edit->text().isEmpty());
        update();
    }

    RepoDetail& m_page;
    CommitsLoader& m_loader;
    QLineEdit* m_edit;
    PlainButton* m_clear;
    // Two levels: the outer is empty until follow() has run once, and the inner is empty when the
    // page had no path. The first call therefore fills the field even if there is no path.
    std::optional<std::optional<QString>> m_followed;
};

RepoCommits::RepoCommits(RepoDetail& page, QWidget* parent)
    : QWidget(parent)
    , m_page(page)
    , m_loader(new CommitsLoader(page, this))
    , m_column(new QVBoxLayout(this))
    , m_branchChip(new CommitFilterChip(QStringLiteral("arrow.triangle.branch")))
    , m_authorChip(new CommitFilterChip(QStringLiteral("person")))
    , m_authorMenu(nullptr)
    , m_pathField(new CommitPathField(page, *m_loader))
    , m_rows(std::make_unique<Rows>(page))
{
    setObjectName(QStringLiteral("repoCommits"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    auto* bar = new QWidget;
    auto* filters = new QHBoxLayout(bar);
    filters->setContentsMargins(0, 0, 0, Spacing::loose);
    filters->setSpacing(Spacing::base);
    m_branchMenu = new Dropdown(
        QStringLiteral("commits-branch"), m_branchChip, [loader = m_loader] { return loader->branchItems(); });
    m_branchMenu->setObjectName(QStringLiteral("commitsBranch"));
    m_branchMenu->setAlign(DropAlign::leading);
    m_branchMenu->setWidth(300);
    m_branchMenu->setFilter(QStringLiteral("find a branch…"));
    filters->addWidget(m_branchMenu, 0, Qt::AlignVCenter);
    m_authorMenu = new Dropdown(
        QStringLiteral("commits-author"), m_authorChip, [loader = m_loader] { return loader->authorItems(); });
    m_authorMenu->setObjectName(QStringLiteral("commitsAuthor"));
    m_authorMenu->setAlign(DropAlign::leading);
    m_authorMenu->setWidth(260);
    filters->addWidget(m_authorMenu, 0, Qt::AlignVCenter);
    filters->addWidget(m_pathField, 0, Qt::AlignVCenter);
    filters->addStretch(1);
    filters->addSpacing(8);
    QAbstractButton* web = headerLink(
        QStringLiteral("on github"), QStringLiteral("↗"), [loader = m_loader] { openExternal(loader->webLink()); });
    web->setObjectName(QStringLiteral("commitsOnGithub"));
    filters->addWidget(web, 0, Qt::AlignVCenter);

    // The first call puts the header at index 0. The bar then takes index 1 and the stretch
    // follows, which is why rebuildBody() inserts the first body at index 2.
    refreshHeader();
    m_column->addWidget(bar);
    m_column->addStretch(1);

    // The page's path, the history and the loader all report to this one redraw, so refresh() is
    // the single place where the screen catches up with them.
    ChangeCoalescer& redraw =
        bind(this, {ChangeSource(page.changes(), RepoDetail::Change::commitPath)}, [this] { refresh(); });
    connect(
        &page.commitHistory(), &CommitHistory::changed, &redraw, [&redraw] { redraw.note(ChangeCoalescer::Flags(1)); });
    connect(m_loader, &CommitsLoader::changed, &redraw, [&redraw] { redraw.note(ChangeCoalescer::Flags(1)); });
}

RepoCommits::~RepoCommits()
{
    // The list paints from the rows until it goes.
    if (m_box)
        m_box->setRows(nullptr);
}

// The first show starts the loads. Later shows look for the scroll area if it is still unknown and
// carry out a scroll that was held back while hidden.
void RepoCommits::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_outer)
        findScrollArea();
    // rebuildBody() leaves m_scrollTo set when it builds the list while this widget is hidden.
    if (m_scrollTo)
        scrollToOpened();
    if (m_started)
        return;
    m_started = true;
    m_loader->start();
    spawn(m_loader->loadBranches(), m_loader, QStringLiteral("loading the branches"));
    spawn(m_loader->loadPeople(), m_loader, QStringLiteral("loading the contributors"));
}

// Walks up the parents to the nearest scroll area. This is done on show rather than in the
// constructor, when the widget may not yet sit in its final place. If none is found m_outer stays
// unset, and the next show tries again.
void RepoCommits::findScrollArea()
{
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) {
            m_outer = area;
            // An earlier follower goes first, so that one follower at a time reports the visible
            // part.
            delete m_follower;
            m_follower = new VisiblePartFollower(area, this, *this);
            m_follower->setParent(this);
            return;
        }
    }
}

// Brings the header, the filters and the body up to date, in that order, and rebuilds as little as
// it can. It may run for any change, so the parts it calls skip work when nothing differs.
void RepoCommits::refresh()
{
    refreshHeader();
    m_branchChip->setFace(m_loader->branchName(), m_page.commitHistory().branch().has_value());
    m_authorChip->setFace(m_loader->authorChip(), m_page.commitHistory().author().has_value());
    // The chips paint their words: a screen reader hears them as the menus' names.
    m_branchMenu->setAccessibleName(QStringLiteral("branch ") + m_branchChip->text());
    m_authorMenu->setAccessibleName(QStringLiteral("author ") + m_authorChip->text());
    // A short menu can be read at a glance: with 8 people there is no search field, with 9 there
    // is.
    m_authorMenu->setFilter(
        m_loader->people().size() > 8 ? std::optional<QString>(QStringLiteral("find someone…")) : std::nullopt);
    // Past the contributors read, a typed login is the way to the others.
    std::function<void(const QString&)> typedAuthor;
    if (!m_loader->peopleShortfall().isEmpty())
        typedAuthor = [page = QPointer<RepoDetail>(&m_page)](const QString& login) {
            if (page)
                page->commitHistory().setAuthor(login);
        };
    m_authorMenu->setCustom(std::move(typedAuthor));
    m_pathField->follow();
    const BodyState state = bodyState();
    // Nothing that shows has changed, so the list stays, and with it its rows and the scroll
    // position.
    if (m_shown == state)
        return;
    // An older page only adds rows below those shown.
    using Kind = BodyState::Kind;
    const qsizetype held = m_shown ? m_shown->commits.size() : 0;
    // Appending needs a list that was waiting for more and a new one that begins with exactly the
    // commits shown. With 30 shown and 60 now held, the first 30 must match and 30 rows are added.
    // A different first commit, or a list that has not grown, goes to rebuildBody() instead.
    if (m_shown && m_shown->kind == Kind::list && m_shown->more && state.kind == Kind::list
        && state.commits.size() > held && state.commits.first(held) == m_shown->commits) {
        appendRows(state.commits.sliced(held), state.more);
        m_shown = state;
        if (m_follower)
            QTimer::singleShot(0, m_follower, &VisiblePartFollower::update);
        return;
    }
    rebuildBody(state);
}

void RepoCommits::refreshHeader()
{
    const std::optional<QString> detail = m_loader->headerDetail();
    // An unchanged header is kept. The test for m_header matters on the first call, when an empty
    // detail equals the initial m_headerDetail but no header exists yet.
    if (m_header && detail == m_headerDetail)
        return;
    m_headerDetail = detail;
    auto* header = new TabHeader(QStringLiteral("Commits"), detail);
    if (m_header) {
        m_column->replaceWidget(m_header, header);
        delete m_header;
    } else {
        m_column->insertWidget(0, header);
    }
    m_header = header;
}

// The order of the checks decides what shows. A problem outranks commits already held, and an
// unfinished load outranks an empty history, so "No commits yet." does not appear while the first
// page is under way.
RepoCommits::BodyState RepoCommits::bodyState() const
{
    using Kind = BodyState::Kind;
    const CommitHistory& history = m_page.commitHistory();
    if (m_loader->problem())
        return {Kind::problem, *m_loader->problem(), {}, false};
    if (!m_loader->loaded())
        return {Kind::loading, {}, {}, false};
    if (history.commits().isEmpty()) {
        // An author or path filter can be the reason for an empty result, which then reads as no
        // match. A chosen branch is not counted: a branch without commits is named in the empty
        // card.
        if (!history.author() && !m_page.commitPath())
            return {Kind::empty, m_loader->branchName(), {}, false};
        return {Kind::noMatch, {}, {}, false};
    }
    return {Kind::list, {}, history.commits(), history.more()};
}

void RepoCommits::rebuildBody(const BodyState& state)
{
    using Kind = BodyState::Kind;
    m_shown = state;
    // The list going away must not read the new rows.
    if (m_box)
        m_box->setRows(nullptr);
    // With no box, rowFrame() finds nothing, so neither scrolling nor loading older commits acts
    // on a list that is going away.
    m_box = nullptr;
    QWidget* body = nullptr;
    switch (state.kind) {
    case Kind::problem: {
        body = new TextBlock(state.text, {.font = monoFont(listSize), .colour = Palette::faint});
        body->setObjectName(QStringLiteral("commitsProblem"));
        break;
    }
    case Kind::loading:
        body = busyLine(QStringLiteral("loading commits…"));
        body->setObjectName(QStringLiteral("commitsLoading"));
        break;
    case Kind::empty:
        body = new GhostEmpty(QStringLiteral("No commits yet."),
            QStringLiteral("Push to ") + state.text + QStringLiteral(" and they show up here."), 3);
        body->setObjectName(QStringLiteral("commitsEmpty"));
        break;
    case Kind::noMatch: {
        auto* line = new KitLabel(QStringLiteral("No commits match."), {.size = listSize, .colour = Palette::faint});
        line->setObjectName(QStringLiteral("commitsNoMatch"));
        line->setContentsMargins(0, Spacing::snug, 0, 0);
        body = line;
        break;
    }
    case Kind::list:
        body = buildList(state);
        break;
    }
    if (m_body) {
        m_column->replaceWidget(m_body, body);
        // Deletion waits for the event loop, in case this runs from a call inside the old body.
        // Hiding it keeps it off the screen until then.
        m_body->deleteLater();
        m_body->hide();
    } else {
        // Below the header (0) and the filter bar (1), above the stretch.
        m_column->insertWidget(2, body);
    }
    m_body = body;
    // The mark is moved from the history into m_scrollTo, so one list scrolls to it and later ones
    // do not. Clearing it may report another change; m_shown already holds this state, so that
    // redraw has nothing to rebuild.
    if (state.kind == Kind::list && m_page.commitHistory().opened()) {
        m_scrollTo = m_page.commitHistory().opened();
        m_page.commitHistory().setOpened(std::nullopt);
        if (isVisible())
            scrollToOpened();
    }
    if (m_follower)
        QTimer::singleShot(0, m_follower, &VisiblePartFollower::update);
}

QWidget* RepoCommits::buildList(const BodyState& state)
{
    m_box = new BoxedList;
    m_box->setAccessibleName(QStringLiteral("Commits"));
    m_box->setObjectName(QStringLiteral("commitsList"));
    // The rows are shared by successive boxes. rebuildBody() has detached the old box by now, so
    // they can be emptied before the new one is given them.
    m_rows->rows.clear();
    m_box->setRows(m_rows.get());
    appendRows(state.commits, state.more);
    return m_box;
}

// Adds commits below the rows there are, for a new list as well as for a further page, and tells
// the box once the rows are complete. m_box must be set.
void RepoCommits::appendRows(const QList<GHCommit>& commits, bool more)
{
    using Row = Rows::Row;
    QList<Row>& rows = m_rows->rows;
    std::optional<QString> lastLabel;
    // The loading row has to stay last, so the old one is taken out here and a new one is added at
    // the end if there is still more.
    if (!rows.isEmpty() && rows.last().kind == Row::Kind::older)
        rows.removeLast();
    // Finds the label of the last day shown. If that is "Monday" and the new page has Monday and
    // Sunday, Monday's commits join the group and only Sunday gets a label row. A new list has no
    // last label, so its first day is labelled.
    for (auto row = rows.crbegin(); row != rows.crend() && !lastLabel; ++row) {
        if (row->kind == Row::Kind::day)
            lastLabel = row->label;
    }
    const QString me = m_loader->me();
    const QList<CommitDay> days = CommitPages::dayGroups(commits);
    for (qsizetype d = 0; d < days.size(); ++d) {
        // A page that starts on the day the last one ended goes on in its group.
        if (d > 0 || days[d].label != lastLabel)
            rows.append({Row::Kind::day, days[d].label, {}, std::nullopt});
        for (const GHCommit& commit : days[d].commits)
            rows.append({Row::Kind::commit, {}, commit, CommitLine(commit, me)});
    }
    if (more)
        rows.append({Row::Kind::older, {}, {}, std::nullopt});
    // The timer serves the spinner alone, so an interval is set just while there is a loading row.
    m_box->tickEvery(more ? spinnerTickMs : 0);
    m_box->reload();
}

// Gives a row's place in this widget's coordinates, or nothing when no list is shown or the key is
// not in it.
std::optional<QRect> RepoCommits::rowFrame(const QString& key) const
{
    if (!m_box)
        return std::nullopt;
    const std::optional<qsizetype> row = m_box->rowOfKey(key);
    if (!row)
        return std::nullopt;
    // Rounded outwards to whole pixels, so the frame covers the row: a top of 35.5 and a height of
    // 36 become 35 and 37.
    const QRect frame = m_box->rowRect(*row).toAlignedRect();
    return QRect(m_box->viewport()->mapTo(this, frame.topLeft()), frame.size());
}

// Centres the opened commit in the scroll area. m_scrollTo must be set, which both callers see to;
// it is used up here, so the scroll happens once. The work waits for the event loop, and by then
// the list may have been replaced, hence the second look for the row.
void RepoCommits::scrollToOpened()
{
    const QString sha = *m_scrollTo;
    m_scrollTo.reset();
    QTimer::singleShot(0, this, [this, sha] {
        if (!m_outer || !rowFrame(sha))
            return;
        // The rows of the new list must have their places first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Asked for again, because the layout just carried out may have moved the row.
        const QRect frame = *rowFrame(sha);
        QWidget* viewport = m_outer->viewport();
        const int middle = mapTo(viewport, frame.center()).y();
        QScrollBar* bar = m_outer->verticalScrollBar();
        // With the row's middle at 900 in a viewport 600 high and the bar at 200, the new value is
        // 200 + 900 - 300 = 800. The scroll bar limits it to its range, so rows near either end
        // stop short of the middle.
        bar->setValue(bar->value() + middle - viewport->height() / 2);
    });
}

// Takes the visible stretch in this widget's coordinates, the same that rowFrame() uses, and
// starts loading older commits when the loading row comes into view.
void RepoCommits::setVisiblePart(double top, double height)
{
    bool seen = false;
    if (const std::optional<QRect> older = rowFrame(Rows::olderKey); older && height > 0) {
        // The overlap of the row and the visible part. With the row at 1000, 36 high, and a view
        // from 400 to 1010, it is 1010 - 1000 = 10, above the 7.2 needed. A row out of view gives
        // a negative number.
        const double shown =
            std::min<double>(older->top() + older->height(), top + height) - std::max<double>(older->top(), top);
        seen = older->height() > 0 && shown >= olderThreshold * older->height();
    }
    // Loads on the step from unseen to seen, not on each report, so scrolling with the row in view
    // does not ask again. Once new rows push it out of view m_olderSeen falls back to false, and
    // its next appearance loads the next page.
    if (seen && !m_olderSeen)
        spawn(m_loader->loadOlder(), m_loader, QStringLiteral("loading older commits"));
    m_olderSeen = seen;
}
