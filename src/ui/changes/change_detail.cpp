/*
 * Builds the pane for one change and fills it from three sources: the loaded diff text, the review
 * notes and the wording in force. When one of them changes, its signal calls the show methods
 * again, and these rebuild the title, the icons or the document from the present state. Presses go
 * the other way: staging and hunk moves go to the working copy, discarding the file goes out as a
 * request, and discarding a hunk first asks for confirmation.
 */
#include "ui/changes/change_detail.h"

#include "changes/change_words.h"
#include "changes/changes_wording.h"
#include "changes/changes_requests.h"
#include "changes/diff_texts_load.h"
#include "changes/reported_operation.h"
#include "changes/shown_diff.h"
#include "model/confirm_request.h"
#include "model/overlays.h"
#include "ui/changes/change_detail_title.h"
#include "ui/changes/changes_claude_line.h"
#include "ui/changes/finding_notes.h"
#include "ui/changes/header_icon_plate.h"
#include "ui/changes/hunk_document.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/icon_action.h"
#include "ui/kit/palette.h"
#include "ui/kit/panel_header.h"
#include "changes/changes_screen_state.h"
#include "ui/kit/spacing.h"
#include "ui/kit/type_scale.h"
#include "workingcopy/local_app.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr double detailItemGap = 14;
constexpr double detailContentTop = 16;
constexpr double detailContentBottom = 24;
constexpr double messageSize = TypeScale::body.size;
constexpr double messageSpace = 8;

}

ChangeDetail::ChangeDetail(ChangesScreenState& screen, GitChange change, const ChangesServices& services, QWidget* bar,
    QWidget* footer, QWidget* parent)
    : QWidget(parent)
    , m_copy(screen.copy())
    , m_change(std::move(change))
    , m_services(services)
{
    m_title = new ChangeDetailTitle(this);
    m_icons = headerIconPlate(this);
    // The cast is unchecked: the plate's layout has to be a horizontal box.
    m_iconRow = static_cast<QHBoxLayout*>(m_icons->layout());
    m_iconRow->setSpacing(Spacing::hair);
    m_icons->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto* outer = bareColumn(this, 0);
    outer->addWidget(new PanelHeader(false, m_title, m_icons, this));

    m_document = new HunkDocument(this);
    outer->addLayout(m_document->framedWith(bar, footer), 1);

    m_findings = new ChangesFindingNotes(screen, m_services, this);
    connect(m_findings, &ChangesFindingNotes::changed, this, [this] { showContent(); });
    // The note buttons only change their look here, so the viewport repaints and the pieces stay
    // as they are.
    connect(m_findings, &ChangesFindingNotes::buttonsChanged, m_document->viewport(), qOverload<>(&QWidget::update));

    m_load = new DiffTextsLoad(m_copy, m_change, {}, this);
    connect(m_load, &DiffTextsLoad::loaded, this, [this] {
        showTitle();
        showContent();
    });
    // The wording decides the status words, the icons' help and what stands above the diff, so all
    // three are built again.
    followWording(this, [this] {
        showTitle();
        showIcons();
        showContent();
    });
    // These come last because they read m_load, m_findings and m_document, which must exist by
    // then.
    showTitle();
    showIcons();
    showContent();
}

ChangeDetail::~ChangeDetail() = default;

bool ChangeDetail::plain() const { return plainWording(); }

QStringList ChangeDetail::iconHelps() const
{
    QStringList helps;
    for (int i = 0; i < m_iconRow->count(); ++i) {
        if (const QWidget* icon = m_iconRow->itemAt(i)->widget())
            helps.append(icon->accessibleName());
    }
    return helps;
}

// Until a text is loaded both counts are zero, and the title then hides them instead of showing
// "+0 −0".
void ChangeDetail::showTitle()
{
    const std::optional<QString> text = m_load->text();
    const LineCounts counts = text ? ShownDiff::of(*text).counts : LineCounts{};
    m_title->setContent(
        changeLetter(m_change.kind), m_change.path, changeStatusWords(m_change, plain()), counts.adds, counts.dels);
}

// Builds the icon row from nothing. A staged change gets unstage and open; an unstaged one gets
// stage, discard and open; a conflicted one that is not staged gets discard and open only.
void ChangeDetail::showIcons()
{
    // takeAt hands over the layout item but not its widget, so each is deleted by itself; without
    // the first delete the old icons would stay on the plate.
    while (QLayoutItem* item = m_iconRow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const bool plainWords = plain();
    if (m_change.staged) {
        m_iconRow->addWidget(new IconAction(
            QStringLiteral("minus"),
            plainWords ? QStringLiteral("Leave out of your next commit")
                       : QStringLiteral("Unstage (git restore --staged)"),
            std::nullopt, false, [this] { unstageFile(); }, m_icons));
    } else {
        if (m_change.kind != GitChange::Kind::conflicted) {
            m_iconRow->addWidget(new IconAction(
                QStringLiteral("plus"),
                plainWords ? QStringLiteral("Put in your next commit") : QStringLiteral("Stage (git add)"),
                std::nullopt, false, [this] { stageFile(); }, m_icons));
        }
        m_iconRow->addWidget(new IconAction(
            QStringLiteral("arrow.uturn.backward"),
            plainWords ? QStringLiteral("Undo: put the file back as it was") : QStringLiteral("Discard (git restore)"),
            std::nullopt, true, [this] { discardFile(); }, m_icons));
    }
    // This lookup only names the icon; openInEditor asks again when it is pressed.
    const std::optional<LocalApp> app = LocalApp::preferred();
    m_iconRow->addWidget(new IconAction(
        QStringLiteral("arrow.up.right"),
        QStringLiteral("Open in ") + (app ? app->name : QStringLiteral("your editor")), QStringLiteral("e"), false,
        [this] { openInEditor(); }, m_icons));
}

// Collects the pieces from top to bottom and hands them over in one call. First comes the git
// command or, in plain wording, the review's summary if there is one; then a message or the hunk
// card; then a note when the diff was capped.
void ChangeDetail::showContent()
{
    const bool plainWords = plain();
    const std::optional<QString> text = m_load->text();
    const auto shownFor = std::tuple{plainWords, text, m_findings->generation()};
    // m_shownFor starts empty and so equals no tuple, which makes the first call build the
    // document.
    if (m_shownFor == shownFor)
        return;
    m_shownFor = shownFor;
    QList<HunkPiece> pieces;
    const std::optional<SelfReview::FileNote> fileNote = m_findings->fileNote(m_change.path);
    if (!plainWords)
        pieces.append(HunkPiece::command(changeDiffCommand(m_change), 0));
    else if (fileNote && !fileNote->summary.isEmpty())
        pieces.append(HunkPiece::spoken(
            ChangesClaudeLine::reviewVoice(), fileNote->summary, messageSize, Palette::soft, 0, messageSpace));
    // With nothing above it the next piece needs no gap. A message therefore starts 8 below the
    // top when it is the first piece, and 14 + 8 = 22 below the command or summary.
    const double gap = pieces.isEmpty() ? 0 : detailItemGap;
    const std::optional<ShownDiff> shown = text ? std::optional<ShownDiff>(ShownDiff::of(*text)) : std::nullopt;
    // A message takes the place of the card. With neither a message nor a text, the document keeps
    // just the piece above, if there is one.
    if (const std::optional<QString> message = fileDiffMessage(shown, m_change.kind)) {
        pieces.append(HunkPiece::message(*message, messageSize, Palette::faint, gap + messageSpace, messageSpace));
    } else if (shown) {
        HunkDiff card;
        card.lines = shown->lines;
        // Hunks of untracked and conflicted files cannot be staged one by one.
        card.canStage = m_change.kind != GitChange::Kind::untracked && m_change.kind != GitChange::Kind::conflicted;
        card.staged = m_change.staged;
        card.plain = plainWords;
        card.onHunk = [this](int hunk, WorkingCopy::HunkMove move) { moveHunk(hunk, move); };
        card.title = m_findings->partTitle(m_change.path);
        card.notes = m_findings->notesFor(m_change.path, card.gutterWidth(), plainWords);
        card.onNote = m_findings->onNote();
        pieces.append(HunkPiece::hunks(std::move(card), gap));
        if (const std::optional<QString> note = fileDiffCapNote(*shown))
            pieces.append(
                HunkPiece::message(*note, messageSize, Palette::faint, detailItemGap + messageSpace, messageSpace));
    }
    m_document->setPieces(std::move(pieces), detailContentTop, detailContentBottom);
}

// Hunks are counted within a given text, so the index goes to the working copy together with the
// text it was pressed in. Stage and unstage run at once; discard loses lines and waits for a
// confirmation. Without a loaded text nothing happens.
void ChangeDetail::moveHunk(int hunk, WorkingCopy::HunkMove move)
{
    const std::optional<QString> text = m_load->text();
    if (!text)
        return;
    if (move != WorkingCopy::HunkMove::discard) {
        runReporting(m_copy.moveHunk(*text, hunk, move), m_services.overlays);
        return;
    }
    // The answer may come after this pane was replaced, so the action captures what it needs and
    // not the pane itself.
    auto request = std::make_shared<ConfirmRequest>();
    request->title = QStringLiteral("Discard this hunk?");
    request->subject = m_change.path;
    request->message = QStringLiteral("These lines go back to how they were at the last commit (or as staged).");
    request->confirm = QStringLiteral("discard");
    request->destructive = true;
    // The text and the hunk of the press, not of the confirmation.
    request->action = [copy = QPointer<WorkingCopy>(&m_copy), overlays = &m_services.overlays, diff = *text, hunk] {
        // A copy that is gone by the time of the answer makes the confirmation do nothing.
        if (copy)
            runReporting(copy->moveHunk(diff, hunk, WorkingCopy::HunkMove::discard), *overlays);
    };
    m_services.overlays.setConfirm(request);
}

void ChangeDetail::stageFile() { runReporting(m_copy.stage({m_change}), m_services.overlays); }

void ChangeDetail::unstageFile() { runReporting(m_copy.unstage({m_change}), m_services.overlays); }

// Nothing is discarded here: the pane posts the same kind of command as the screen's discard key.
// The fresh id sets each press apart from the one before.
void ChangeDetail::discardFile()
{
    m_services.requests.setCommand(ChangesCommand{ChangesKey::discard, QUuid::createUuid()});
}

// Does nothing when there is no preferred app. The app gets the clone's folder and, in a list, the
// file's path.
void ChangeDetail::openInEditor()
{
    if (const std::optional<LocalApp> app = LocalApp::preferred())
        app->open(m_copy.path(), {m_change.path});
}
