/*
 * Builds a commit's page from the commit it is given, then fills in the diff once that has loaded.
 * The constructor makes the header, headline and message and puts a loading line where the diff
 * will go; the first show event finds the surrounding scroll area, scrolls to the header and
 * starts the load. Each change the `CommitDiff` signals runs `refreshDiff`, which replaces the
 * whole diff area with an error, the counts and diff, or the loading line. The scroll area and the
 * diff view can turn up in either order, so both places that learn of one check for the other.
 */
#include "ui/code/commit_detail.h"

#include "code/commit_diff.h"
#include "code/repo_detail.h"
#include "model/model_clock.h"
#include "model/overlays.h"
#include "model/session.h"
#include "model/showcase.h"
#include "ui/diff/diff_height.h"
#include "ui/diff/diff_view.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/fonts.h"
#include "ui/kit/icon_action.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/screen_headers.h"
#include "ui/kit/spacing.h"
#include "ui/kit/text_block.h"
#include "ui/kit/type_scale.h"
#include "ui/kit/visible_part.h"

#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>

namespace {

constexpr double diffTextSize = TypeScale::body.size;

// The review wording the diff view expects; no line takes a note here.
const LineNoteWords reviewWords{
    QStringLiteral("sent with your review"), QStringLiteral("add to review"), QStringLiteral("pending"), true};

// Empty when nobody is signed in; the byline and the diff view both take it that way.
QString signedInLogin(const RepoDetail& page)
{
    const std::optional<GHUser>& me = page.services().session.me();
    return me ? me->login : QString();
}

IconAction* headerAction(const QString& symbol, const QString& tip, const QString& name, std::function<void()> run)
{
    auto* icon = new IconAction(symbol, tip, false, std::move(run));
    icon->setObjectName(name);
    return icon;
}

// Selectable plain text that wraps.
QLabel* selectableText(const QString& text, const QFont& font, const QColor& colour)
{
    auto* label = new QLabel;
    // Commit messages are shown literally: without this, a label could take text such as "<b>" for
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setCursor(Qt::IBeamCursor);
    // Changes the text colour alone and keeps the label's other palette colours.
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
    return label;
}

} // namespace

// Keeps a reference to `page`, which must outlive this widget. Nothing is loaded here, so a page
// that is never shown makes no request.
CommitDetail::CommitDetail(RepoDetail& page, GHCommit commit, QWidget* parent)
    : QWidget(parent)
    , m_page(page)
    , m_commit(std::move(commit))
    , m_diff(new CommitDiff(this))
    , m_load(this, QStringLiteral("loading a commit's diff"))
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("commitDetail"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(Spacing::broad);

    auto* actions = new QWidget;
    auto* actionRow = bareRow(actions, 2);
    actionRow->addWidget(headerAction(QStringLiteral("doc.on.doc"), QStringLiteral("Copy the full hash"),
        QStringLiteral("commitCopyHash"), [this] { copyHash(); }));
    actionRow->addWidget(headerAction(
        QStringLiteral("arrow.up.right"), QStringLiteral("Open on GitHub"), QStringLiteral("commitOnGithub"), [this] {
            openExternal(m_page.repo().htmlUrl + QStringLiteral("/commit/")
                + QString::fromLatin1(QUrl::toPercentEncoding(m_commit.sha)));
        }));
    // The crumb's callback holds the page weakly and doesn't hold this widget, so it doesn't
    // depend on this widget surviving the closing of the commit.
    const QPointer<RepoDetail> host(&m_page);
    m_header = new CrumbHeader(
        {
            CrumbStep{QStringLiteral("Commits"),
                [host] {
                    if (host)
                        host->setOpenCommit(std::nullopt);
                }},
            CrumbStep{m_commit.sha.left(7), {}, true},
        },
        CommitDiff::byline(m_commit, signedInLogin(page), page.services().clock.now()), actions);
    m_header->setObjectName(QStringLiteral("commitHeader"));
    // The header sits 10 points closer to the headline than the other parts
    // are to each other.
    auto* top = new QVBoxLayout;
    top->setSpacing(18 - 10);
    top->addWidget(m_header);
    QLabel* headline = selectableText(m_commit.headline(), TypeScale::title.font(), Palette::text);
    headline->setObjectName(QStringLiteral("commitHeadline"));
    top->addWidget(headline);
    m_column->addLayout(top);

    // A message with just a headline gets no label, which would otherwise leave an extra gap in
    // the column.
    const QString body = CommitDiff::messageBody(m_commit.commit.message);
    if (!body.isEmpty()) {
        QLabel* message = selectableText(body, TypeScale::primary.font(), Palette::soft);
        message->setObjectName(QStringLiteral("commitMessage"));
        m_column->addWidget(message);
    }
    // This stretch stays the last item and keeps the parts at the top of a tall page;
    // `refreshDiff` inserts the diff area just before it.
    m_column->addStretch(1);

    // Connected before any load can start, so no change is missed. The direct call puts up the
    // first diff area.
    connect(m_diff, &CommitDiff::changed, this, &CommitDetail::refreshDiff);
    refreshDiff();
}

CommitDetail::~CommitDetail() = default;

void CommitDetail::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events come again whenever the page is hidden and shown; the search, the scroll and the
    // load belong to the first one alone.
    if (m_started)
        return;
    m_started = true;
    // Climbs to the nearest scrolling ancestor, which is looked for now because the parents may
    // not be in place during construction. It stays null if there is none, and the uses below
    // check for that.
    for (QWidget* up = parentWidget(); up && !m_outer; up = up->parentWidget())
        m_outer = qobject_cast<QAbstractScrollArea*>(up);
    // Covers a view made before the scroll area was known; `refreshDiff` covers the other order.
    if (m_outer && m_view)
        new VisiblePartFollower(m_outer, m_view, *m_view);
    // A commit opened from far down the history starts at its header.
    QTimer::singleShot(0, this, [this] {
        if (!m_outer)
            return;
        // Delivers the pending layout requests now, so the header's position read below is up to
        // date.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QScrollBar* bar = m_outer->verticalScrollBar();
        // The header's offset from the top of the viewport is added to the current value: with the
        // bar at 900 and the header at -860, the bar moves to 40.
        bar->setValue(bar->value() + m_header->mapTo(m_outer->viewport(), QPoint(0, 0)).y());
    });
    m_load.start([this](Cancellation cancel) {
        return m_diff->load(m_page.services().session.gh(), m_page.repo(), m_commit.sha, cancel);
    });
}

void CommitDetail::refreshDiff()
{
    // The old view is deleted with its area at the end, so the pointer is dropped first and set
    // again only if a diff is shown.
    m_view = nullptr;
    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("commitDiffArea"));
    auto* column = bareColumn(area, 10);
    // An error takes precedence over a loaded diff, and the loading line is what remains when
    // there is neither.
    if (const std::optional<QString>& error = m_diff->loadError()) {
        auto* line = new TextBlock(*error, {.font = monoFont(diffTextSize), .colour = Palette::danger});
        line->setObjectName(QStringLiteral("commitDiffError"));
        column->addWidget(line);
    } else if (m_diff->loaded()) {
        const QList<DiffLine>& diff = m_diff->diff();
        const CommitDiff::Totals& totals = m_diff->totals();
        auto* counts = new QHBoxLayout;
        counts->setSpacing(Spacing::roomy);
        auto* files =
            new KitLabel(CommitDiff::filesChanged(totals.files), {.size = diffTextSize, .colour = Palette::dim});
        files->setObjectName(QStringLiteral("commitFiles"));
        auto* added = new KitLabel(
            QStringLiteral("+") + QString::number(totals.added), {.size = diffTextSize, .colour = Palette::accent});
        added->setObjectName(QStringLiteral("commitAdded"));
        auto* deleted = new KitLabel(
            QStringLiteral("−") + QString::number(totals.deleted), {.size = diffTextSize, .colour = Palette::danger});
        deleted->setObjectName(QStringLiteral("commitDeleted"));
        counts->addWidget(files, 0, Qt::AlignVCenter);
        counts->addWidget(added, 0, Qt::AlignVCenter);
        counts->addWidget(deleted, 0, Qt::AlignVCenter);
        if (m_diff->cut()) {
            // The counts are the commit's; the view below holds only its start.
            auto* cut = new KitLabel(
                QStringLiteral("· showing the first %1 lines, the rest is on GitHub").arg(CommitDiff::lineCap),
                {.size = diffTextSize, .colour = Palette::faint, .elide = Qt::ElideRight});
            cut->setObjectName(QStringLiteral("commitDiffCut"));
            // The notice takes the spare width and is elided when it doesn't fit; without a
            // notice, a stretch keeps the counts to the left.
            counts->addWidget(cut, 1, Qt::AlignVCenter);
        } else {
            counts->addStretch(1);
        }
        column->addLayout(counts);
        m_view = new DiffView(m_page.services().clock);
        m_view->setObjectName(QStringLiteral("commitDiff"));
        DiffView::Inputs inputs;
        inputs.lines = diff;
        inputs.notes.me = signedInLogin(m_page);
        inputs.notes.words = reviewWords;
        m_view->setInputs(inputs);
        column->addWidget(m_view);
        DiffView* view = m_view;
        // The view is fitted to its whole height after every layout, leaving the scrolling to the
        // outer area. With the view as context, the connection ends when the view is deleted.
        connect(view, &DiffView::laidOut, view, [view] { fitDiffHeight(*view, DiffFit::Whole); });
        // Passes the view's scroll requests on to the outer area. With the bar at 300 and the view
        // starting 100 below the viewport's top, a request for 500 maps to 600 and moves the bar
        // to 900.
        connect(view, &DiffView::scrollRequested, this, [this](int top, bool) {
            if (m_outer && m_view)
                m_outer->verticalScrollBar()->setValue(
                    m_outer->verticalScrollBar()->value() + m_view->mapTo(m_outer->viewport(), QPoint(0, top)).y());
        });
        // The inputs were set before the connection was made, so a layout done by then has to be
        // fitted here.
        fitDiffHeight(*view, DiffFit::Whole);
        if (m_outer)
            new VisiblePartFollower(m_outer, m_view, *m_view);
    } else {
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("commitDiffLoading"));
        auto* row = bareRow(line, 8);
        row->addWidget(
            new KitLabel(QStringLiteral("loading the diff…"), {.size = diffTextSize, .colour = Palette::faint}));
        row->addStretch(1);
        column->addWidget(line);
    }
    // Swapping in place keeps the area's position in the column. The first area goes before the
    // stretch: with header, message and stretch the count is 3, so the index is 2.
    if (m_diffArea) {
        m_column->replaceWidget(m_diffArea, area);
        delete m_diffArea;
    } else {
        m_column->insertWidget(m_column->count() - 1, area);
    }
    m_diffArea = area;
}

// The clipboard gets the full hash, while the toast names just its first seven characters, as the
// crumb does.
void CommitDetail::copyHash()
{
    QGuiApplication::clipboard()->clear();
    QGuiApplication::clipboard()->setText(m_commit.sha);
    m_page.services().overlays.showToast(QStringLiteral("Copied ") + m_commit.sha.left(7));
}
