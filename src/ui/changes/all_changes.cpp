/*
 * Turns the working copy's status, the loaded diff texts and the review's findings into one list
 * of pieces for the hunk document. A status change, a finished load, a change in the findings and
 * a switch of wording all end in showChanges(), which builds a key of what would be shown and
 * stops when it matches the last one. Loaded texts go through parseTexts() first, since its
 * counter is part of that key. Fitting the count row is separate work, so a resize doesn't rebuild
 * the list.
 */
#include "ui/changes/all_changes.h"

#include "changes/change_words.h"
#include "changes/changes_screen_state.h"
#include "changes/changes_wording.h"
#include "changes/diff_texts_load.h"
#include "changes/reported_operation.h"
#include "ui/changes/change_count_stat.h"
#include "ui/changes/changes_claude_line.h"
#include "ui/changes/finding_notes.h"
#include "ui/changes/hunk_document.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/header_stat.h"
#include "ui/kit/palette.h"
#include "ui/kit/panel_header.h"
#include "ui/kit/type_scale.h"
#include "workingcopy/working_copy.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <functional>

using Change = ChangesScreenState::Change;

namespace {

// Both the row's layout spacing and a term in fullCountWidth(); the two must agree or the status
// is dropped at the wrong width.
constexpr int countGap = 22;
constexpr double blockGap = 22;
constexpr double innerGap = 8;
constexpr double contentTop = 16;
constexpr double contentBottom = 24;

// The count row asks for the room of its full form; the pane drops the
// status when it gets less.
class CountRow final : public QWidget {
public:
    using QWidget::QWidget;
    std::function<int()> fullWidth;

    QSize sizeHint() const override { return {fullWidth ? fullWidth() : 0, QWidget::sizeHint().height()}; }
    // A minimum width of 0 lets the row become narrower than its full form, which is what gives
    // fitCounts() a reason to hide the status.
    QSize minimumSizeHint() const override { return {0, QWidget::minimumSizeHint().height()}; }
};

}

AllChanges::AllChanges(
    ChangesScreenState& screen, const ChangesServices& services, QWidget* bar, QWidget* footer, QWidget* parent)
    : QWidget(parent)
    , m_copy(screen.copy())
    , m_services(services)
{
    auto* countRow = new CountRow(this);
    countRow->fullWidth = [this] { return fullCountWidth(); };
    m_countRow = countRow;
    auto* row = bareRow(m_countRow, countGap);
    m_files = new HeaderStat({QStringLiteral("files"), QString(), Palette::text}, m_countRow);
    m_status = new HeaderStat({QStringLiteral("status"), QString(), Palette::text}, m_countRow);
    m_counts = new ChangeCountStat(0, 0, m_countRow);
    row->addWidget(m_files);
    row->addWidget(m_status);
    row->addWidget(m_counts);
    row->addStretch(1);
    // Expanding makes the row take the spare width, so its width() tells fitCounts() the room
    // there is, not just the room asked for.
    m_countRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_countRow->installEventFilter(this);

    auto* outer = bareColumn(this, 0);
    outer->addWidget(new PanelHeader(false, m_countRow, new QWidget(this), this));

    m_document = new HunkDocument(this);
    outer->addLayout(m_document->framedWith(bar, footer), 1);

    m_findings = new ChangesFindingNotes(screen, m_services, this);
    connect(m_findings, &ChangesFindingNotes::changed, this, &AllChanges::showChanges);
    connect(m_findings, &ChangesFindingNotes::buttonsChanged, m_document->viewport(), qOverload<>(&QWidget::update));

    m_load = new DiffTextsLoad(m_copy, {}, this);
    // Parsing comes first because it moves m_parsed on; with the old number in the key,
    // showChanges() would return early and the new texts would stay unseen.
    connect(m_load, &DiffTextsLoad::loaded, this, [this] {
        parseTexts();
        showChanges();
    });
    watch(this, screen.changes(), Change::status, [this] { showChanges(); });
    followWording(this, [this] { showChanges(); });
    // The first fill comes last, as it uses the findings, the document and the header stats made
    // above.
    showChanges();
}

AllChanges::~AllChanges() = default;

bool AllChanges::plain() const { return plainWording(); }

QString AllChanges::filesText() const { return m_files->shownValue(); }

QString AllChanges::statusText() const { return m_status->shownValue(); }

bool AllChanges::showsStatus() const { return !m_status->isHidden(); }

void AllChanges::parseTexts()
{
    const QHash<QString, QString>& texts = m_load->texts();
    // The first load counts even when it brings no texts: m_parsedTexts starts empty too, so
    // comparing alone would take it for a repeat. Later loads with equal texts keep m_parsed, and
    // with it the key, as it was.
    if (m_parsed > 0 && texts == m_parsedTexts)
        return;
    m_parsedTexts = texts;
    m_shown.clear();
    for (auto text = texts.cbegin(); text != texts.cend(); ++text)
        m_shown.insert(text.key(), ShownDiff::of(text.value()));
    ++m_parsed;
}

void AllChanges::showChanges()
{
    const bool plainWords = plain();
    const GitStatus& status = m_copy.status();
    const QList<GitChange> changes = status.staged + status.unstaged;
    // A refresh that changed nothing shown lays nothing out again.
    QStringList shownFor{QString::number(m_parsed), plainWords ? QStringLiteral("plain") : QStringLiteral("git"),
        status.head ? QStringLiteral("head") : QString(), QString::number(m_findings->generation())};
    // The diff's content isn't in the key itself; m_parsed stands for it. The kind is added beside
    // the id so that a change whose kind alone differs is drawn again.
    for (const GitChange& change : changes)
        shownFor.append(QString::number(int(change.kind)) + change.id());
    const QString key = shownFor.join(u'\n');
    if (key == m_shownFor)
        return;
    m_shownFor = key;

    QList<HunkPiece> pieces;
    const SelfReview* review = m_findings->doneReview();
    // Git wording opens with the command, plain wording with the summary of a finished review if
    // there is one. A repository without a head has no HEAD to compare with, so the command shown
    // is then the --cached form.
    if (!plainWords)
        pieces.append(
            HunkPiece::command(status.head ? QStringLiteral("git diff HEAD") : QStringLiteral("git diff --cached"), 0));
    else if (review && !review->summary().isEmpty())
        pieces.append(HunkPiece::spoken(
            ChangesClaudeLine::reviewVoice(), review->summary(), TypeScale::body.size, Palette::soft, 0));
    LineCounts total;
    for (const GitChange& change : changes) {
        const QString side = change.staged
            ? (plainWords ? QStringLiteral("in your next commit") : QStringLiteral("staged"))
            : (plainWords ? QStringLiteral("not in it yet") : QStringLiteral("not staged"));
        QString button;
        // A conflicted file keeps an empty button label, unlike the other kinds.
        if (change.kind != GitChange::Kind::conflicted) {
            button = change.staged ? (plainWords ? QStringLiteral("leave out") : QStringLiteral("unstage"))
                                   : (plainWords ? QStringLiteral("put in") : QStringLiteral("stage"));
        }
        // The change is captured by value, since the list it comes from is gone by the time the
        // button is pressed. The first piece gets no gap above it; later files get 22.
        pieces.append(HunkPiece::file(
            changeLetter(change.kind), change.path, side, button, [this, change] { toggleStage(change); },
            pieces.isEmpty() ? 0 : blockGap));
        // A change without a parsed text keeps just its header line and adds nothing to the total,
        // so the header's line counts cover the loaded diffs alone.
        const auto found = m_shown.constFind(change.id());
        if (found == m_shown.cend())
            continue;
        const ShownDiff& shown = *found;
        total += shown.counts;
        if (const std::optional<SelfReview::FileNote> note = m_findings->fileNote(change.path);
            plainWords && note && !note->summary.isEmpty())
            pieces.append(HunkPiece::message(note->summary, TypeScale::detail.size, Palette::dim, innerGap));
        if (shown.lines.isEmpty()) {
            pieces.append(HunkPiece::message(
                allChangesEmptyMessage(change.kind), TypeScale::detail.size, Palette::faint, innerGap));
            continue;
        }
        HunkDiff card;
        card.lines = shown.lines;
        card.staged = change.staged;
        card.plain = plainWords;
        card.title = m_findings->partTitle(change.path);
        card.notes = m_findings->notesFor(change.path, card.gutterWidth(), plainWords);
        card.onNote = m_findings->onNote();
        pieces.append(HunkPiece::hunks(std::move(card), innerGap));
    }
    m_document->setPieces(std::move(pieces), contentTop, contentBottom);

    // This counts entries, not paths: a file in both the staged and the unstaged list counts as
    // two, matching its two blocks.
    m_files->setContent({QStringLiteral("files"), QString::number(changes.size()), Palette::text});
    m_status->setContent({QStringLiteral("status"),
        allChangesStatus(status.staged.size(), status.unstaged.size(), plainWords), Palette::text});
    m_counts->setCounts(total.adds, total.dels);
    // The row's size hint depends on the values just set, so the layout has to ask again.
    // fitCounts() is also called directly, because new values at an unchanged width bring no
    // resize event.
    m_countRow->updateGeometry();
    fitCounts();
}

bool AllChanges::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_countRow && event->type() == QEvent::Resize)
        fitCounts();
    return QWidget::eventFilter(watched, event);
}

// Goes by the values, not by what is visible, so hiding the status doesn't change the result and
// make it flip back. With widths of 60, 120 and 50 the full form needs 60 + (22 + 120) + (22 + 50)
// = 274; a row 250 wide loses its status, one of exactly 274 keeps it.
int AllChanges::fullCountWidth() const
{
    const bool hasStatus = !m_status->shownValue().isEmpty();
    const bool hasCounts = m_counts->adds() + m_counts->dels() > 0;
    return m_files->sizeHint().width() + (hasStatus ? countGap + m_status->sizeHint().width() : 0)
        + (hasCounts ? countGap + m_counts->sizeHint().width() : 0);
}

void AllChanges::fitCounts()
{
    m_counts->setVisible(m_counts->adds() + m_counts->dels() > 0);
    m_status->setVisible(!m_status->shownValue().isEmpty() && fullCountWidth() <= m_countRow->width());
}

// Starts the operation without touching the list; the pane redraws once the status change is
// announced.
void AllChanges::toggleStage(const GitChange& change)
{
    if (change.staged)
        runReporting(m_copy.unstage({change}), m_services.overlays);
    else
        runReporting(m_copy.stage({change}), m_services.overlays);
}
