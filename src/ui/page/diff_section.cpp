/*
 * Connects a DiffView and a dependency card to the page's shared state. State changes flow in
 * through refresh, which picks between the message label and the diff and passes new inputs only
 * when they differ. The user's requests flow out as signals to the writes, the reply box and the
 * own texts, and the outcome of a reply comes back through replyFinished. Scroll wishes are passed
 * up to the page, since the view is kept at its whole height and doesn't scroll by itself.
 */
#include "ui/page/diff_section.h"

#include "core/spawn.h"
#include "opening/opener.h"
#include "model/overlays.h"
#include "pulls/page/conversation_data.h"
#include "pulls/page/diff_writes.h"
#include "pulls/page/page_choices.h"
#include "ui/diff/dependency_review_card.h"
#include "ui/diff/diff_height.h"
#include "pulls/replies/own_texts.h"
#include "pulls/replies/reply_box.h"
#include "ui/diff/diff_view.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/fade_edges.h"
#include "ui/kit/type_scale.h"
#include "ui/kit/visible_part.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"

#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QEvent>
#include <QPointer>

namespace {

// Takes the comment and text by value because the coroutine can outlive the signal's arguments.
// The QPointers cover either object being destroyed while the reply is on its way. If the writes
// are already gone, the view is still told that the reply failed, so it isn't left waiting.
QCoro::Task<> sendReply(QPointer<DiffWrites> writes, QPointer<DiffView> view, GHReviewComment comment, QString text)
{
    bool sent = false;
    if (writes) {
        QCoro::Task<bool> sending = writes->sendLineReply(std::move(comment), std::move(text));
        sent = co_await std::move(sending);
    }
    if (view)
        view->replyFinished(sent);
}

// Gives the outcome of the save, or false without trying when the own texts no longer exist.
QCoro::Task<bool> saveLine(QPointer<OwnTexts> texts, GHReviewComment comment, QString text)
{
    if (!texts)
        co_return false;
    QCoro::Task<bool> saving = texts->save(std::move(text), OwnText::line(comment.id), comment.body);
    co_return co_await std::move(saving);
}

} // namespace

DiffSection::DiffSection(States states, Opener& opener, Overlays& overlays, ModelClock& clock, QWidget* parent)
    : QWidget(parent)
    , m_data(states.data)
    , m_choices(states.choices)
    , m_replyBox(states.replyBox)
    , m_loading(new KitLabel(
          QStringLiteral("Loading the diff…"), {.size = TypeScale::primary.size, .colour = Palette::faint}))
    , m_deps(new DependencyReviewCard)
    , m_view(new DiffView(clock))
{
    auto* column = bareColumn(this, 0);
    column->addWidget(m_loading);
    column->addWidget(m_deps);
    column->addWidget(m_view);
    PageChoices* choices = &m_choices;
    connect(m_deps, &DependencyReviewCard::openChanged, choices, &PageChoices::setDepsOpen);
    // The card's open state makes a round trip: a click sets it in the choices, and the change
    // reported there comes back through refreshDeps.
    watch(this, choices->changes(), PageChoices::Change::depsOpen, [this] { refreshDeps(); });
    m_view->installEventFilter(this);

    ReplyBox* box = &m_replyBox;
    // Points at the object behind the reference, not at the by-value `states`, so it stays valid
    // after the constructor returns.
    DiffWrites* writes = &states.writes;
    connect(m_view, &DiffView::pendingChanged, box, &ReplyBox::setPending);
    connect(m_view, &DiffView::viewedToggled, writes, &DiffWrites::markFileViewed);
    connect(m_view, &DiffView::resolveRequested, writes, &DiffWrites::setResolved);
    connect(m_view, &DiffView::suggestionApplied, writes, &DiffWrites::confirmSuggestion);
    connect(
        m_view, &DiffView::replyRequested, this, [this, writes](const GHReviewComment& comment, const QString& text) {
            spawn(sendReply(writes, m_view, comment, text), this, QStringLiteral("replying to a line comment"));
        });
    OwnTexts* texts = &states.ownTexts;
    // The saver is a stored callback, not a connection, so Qt won't cut it when the own texts are
    // destroyed; the QPointer lets saveLine notice.
    m_view->setLineSaver([texts = QPointer<OwnTexts>(texts)](GHReviewComment comment, QString text) {
        return saveLine(texts, std::move(comment), std::move(text));
    });
    // With `texts` as the context object, the connection ends together with it, so the raw capture
    // can't dangle.
    connect(m_view, &DiffView::lineDeleteRequested, texts, [texts](const GHReviewComment& comment) {
        texts->confirmDelete(
            QStringLiteral("line-") + QString::number(comment.id), OwnText::line(comment.id), comment.body);
    });
    // This handler and the next capture by reference and live as long as the section, so
    // `overlays` and `opener` must outlive it.
    connect(m_view, &DiffView::toastWanted, this, [&overlays](const QString& text) { overlays.showToast(text); });
    connect(m_view, &DiffView::linkActivated, this, [&opener](const QString& address) { opener.openLink(address); });
    // A fold, an opened composer or a note that grew changes the diff's height, fitted once laid out.
    connect(m_view, &DiffView::laidOut, this, &DiffSection::fitHeight, Qt::QueuedConnection);
    // Moves the position from the view's coordinates into the section's: with the view at y 120, a
    // request for 300 is passed on as 420.
    connect(m_view, &DiffView::scrollRequested, this,
        [this](int top, bool animated) { Q_EMIT scrollRequested(m_view->y() + top, animated); });

    watch(this, choices->changes(), PageChoices::Change::diffNav, [this] { followNav(); });
    watch(this, choices->changes(), PageChoices::Change::focusComment, [this] { focusComment(); });
    // The other half of the pendingChanged connection above. The comparison stops the echo: a
    // change that began in the view finds both sides equal and isn't set again.
    connect(box, &ReplyBox::pendingChanged, this, [this] {
        if (m_view->pending() != m_replyBox.pending())
            m_view->setPending(m_replyBox.pending());
    });
    using Change = ConversationData::Change;
    bind(this, m_data.changes(),
        Change::threads | Change::reviewComments | Change::viewedFiles | Change::diff | Change::loadError | Change::item
            | Change::pull,
        [this] { refresh(); });
    // Dependency news touches the card alone, without gathering and comparing the diff's inputs.
    connect(&m_data.changes(), &ChangeCoalescer::changed, this, [this](ChangeCoalescer::Flags flags) {
        if (flags & ChangeCoalescer::flagsOf(Change::deps))
            refreshDeps();
    });
}

void DiffSection::refresh()
{
    const QList<DiffLine>& diff = m_data.diff();
    if (diff.isEmpty()) {
        // A pull request whose branches hold the same files has a diff that
        // came back empty: it is done loading.
        const bool empty = m_data.diffLoaded() && !m_data.loadError();
        // A load error wins over the other states, even when diffLoaded() is true. In that case
        // the label, the view and the card are all hidden.
        m_state = m_data.loadError() ? QStringLiteral("failed")
            : empty                  ? QStringLiteral("empty")
                                     : QStringLiteral("loading");
        m_loading->setText(empty ? QStringLiteral("No changes.") : QStringLiteral("Loading the diff…"));
        m_loading->setVisible(!m_data.loadError());
        m_view->setVisible(false);
        refreshDeps();
        return;
    }
    m_state = QStringLiteral("diff");
    m_loading->setVisible(false);
    const bool writes = m_data.canWriteLineComments();
    DiffView::Inputs in;
    in.lines = diff;
    in.reviewComments = m_data.reviewComments();
    // Threads that have no value yet are shown as none.
    in.threads = m_data.threads().value_or(QList<ReviewThread>{});
    in.viewed = m_data.viewedFiles();
    in.rowsFirst = true;
    in.marksViewed = m_data.canMarkFilesViewed();
    in.notes.me = m_data.me();
    in.notes.words = LineNoteWords{
        QStringLiteral("sent with your review"), QStringLiteral("add to review"), QStringLiteral("pending"), true};
    in.notes.replies = writes;
    in.notes.resolves = writes;
    in.notes.applies = m_data.canPushBranch();
    in.notes.takesComments = writes;
    // Reads notes.me, so it must come after that is filled in; without a known user no line can be
    // edited.
    in.notes.editsLines = !in.notes.me.isEmpty();
    // Pending comments aren't part of Inputs and are carried over separately, even when the inputs
    // turn out unchanged.
    if (m_view->pending() != m_replyBox.pending())
        m_view->setPending(m_replyBox.pending());
    // The pull request is read again every minute; an unchanged diff keeps
    // the view as it is.
    const DiffView::Inputs& was = m_view->inputs();
    // A hidden view always gets its inputs, as it is coming back from the loading, empty or failed
    // state. An input newly filled in above has to be compared here too, or a change in it alone
    // would never reach the view.
    if (m_view->isHidden() || was.lines != in.lines || was.reviewComments != in.reviewComments
        || was.threads != in.threads || was.viewed != in.viewed || was.rowsFirst != in.rowsFirst
        || was.marksViewed != in.marksViewed || was.notes != in.notes)
        m_view->setInputs(in);
    m_view->setVisible(true);
    refreshDeps();
    fitHeight();
}

void DiffSection::refreshDeps()
{
    // The card goes with the diff's lines: while there are none it stays hidden, though its state
    // and open flag are still kept up to date.
    m_deps->setVisible(!m_data.diff().isEmpty());
    m_deps->setState(m_data.deps());
    m_deps->setOpen(m_choices.depsOpen());
}

void DiffSection::followVisiblePart(QAbstractScrollArea* outer)
{
    new VisiblePartFollower(outer, m_view, *m_view);
    // The keyboard's row stays clear of the page's faded edges.
    if (const auto* fade = dynamic_cast<const FadeEdges*>(outer->graphicsEffect()))
        m_view->setKeyInsets(fade->top(), fade->bottom());
}

// Whole, without a cap at the window's height, because the page's scroll area does the scrolling.
void DiffSection::fitHeight() { fitDiffHeight(*m_view, DiffFit::Whole); }

bool DiffSection::eventFilter(QObject* watched, QEvent* event)
{
    // A new width lays the rows out again.
    if (watched == m_view && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        fitHeight();
    // The base filter returns false, so the view still handles the events watched here.
    return QWidget::eventFilter(watched, event);
}

void DiffSection::followNav()
{
    // Tests the optional, not the value in it: a cleared choice also counts as a change, and is
    // ignored here.
    if (const std::optional<DiffNav>& nav = m_choices.diffNav())
        m_view->follow(nav->kind);
}

void DiffSection::focusComment()
{
    if (const std::optional<GHReviewComment>& comment = m_choices.focusComment())
        m_view->showComment(*comment);
}
