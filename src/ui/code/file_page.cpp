/*
 * Shows the page's open file with its header, path, text and a box for questions about it.
 * RepoDetail holds the state: a selection made in the viewer goes to setPicked, and the page's
 * file and picked changes come back to showFile and showPicked, which update the widgets. The
 * answer card inside the text follows CodeAsks instead, through showInlineAsk. The page is held by
 * reference and must outlive this widget.
 */
#include "ui/code/file_page.h"

#include "agenthelp/code_asks.h"
#include "agents/agent.h"
#include "code/asked_lines.h"
#include "code/file_lines.h"
#include "code/repo_detail.h"
#include "model/overlays.h"
#include "agenthelp/agent_help.h"
#include "ui/ask/code_ask_box.h"
#include "ui/code/code_ask_card.h"
#include "ui/code/crumb_row.h"
#include "ui/code/file_chips.h"
#include "ui/code/file_viewer.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/layout_clearing.h"
#include "ui/kit/row_box.h"
#include "ui/kit/screen_headers.h"
#include "ui/kit/spacing.h"
#include "ui/kit/styled_button.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QVBoxLayout* slotIn(QWidget* holder)
{
    auto* slot = bareColumn(holder, 0);
    return slot;
}

// Empty when no agent is current, so the pointer is never followed when null.
std::optional<QString> agentId(const AgentHelp& help)
{
    const Agent* agent = help.currentAgent();
    return agent ? std::optional<QString>(agent->id) : std::nullopt;
}

} // namespace

FilePage::FilePage(RepoDetail& page, QWidget* parent)
    : QWidget(parent)
    , m_page(page)
{
    setObjectName(QStringLiteral("filePage"));
    auto* headerHolder = new QWidget(this);
    m_headerSlot = slotIn(headerHolder);
    auto* crumbHolder = new QWidget;
    m_crumbSlot = slotIn(crumbHolder);
    auto* box = new RowBox(crumbHolder, this);
    m_viewer = new FileViewer;
    m_viewer->setObjectName(QStringLiteral("fileViewer"));
    m_viewer->setSelectable(true);
    box->content()->addWidget(m_viewer, 1);

    const GHRepo& repo = page.repo();
    CodeAsks& asks = page.services().codeAsks;
    // The file is looked up when the question is sent, so it goes with the file open at that
    // moment; with none open the question is dropped.
    const auto ask = [this](const QString& question) {
        if (const std::optional<FileText>& file = m_page.file())
            m_page.askAboutLines(question, *file);
    };
    // This box offers no commands; a typed "$ " line runs in the repository's
    // terminal, never as a question to the agent, and says where it went.
    const auto run = [&asks, &overlays = page.services().overlays, repo](const QString& command) {
        asks.runCodeCommand(command, repo);
        overlays.showToast(QStringLiteral("“") + command + QStringLiteral("” runs in the terminal tab"));
    };
    m_askBox = new CodeAskBox({.repoName = repo.name,
                                  .language = repo.language,
                                  .suggestions = askSuggestions(false),
                                  .prompt = page.askPrompt(QString()),
                                  .ask = ask,
                                  .run = run,
                                  .agentId = agentId(page.services().agentHelp),
                                  .commandMode = false},
        this);
    m_askBox->setObjectName(QStringLiteral("fileAskBox"));

    auto* column = bareColumn(this, 0);
    column->addWidget(headerHolder);
    column->addWidget(box, 1);
    column->addSpacing(Spacing::wide);
    column->addWidget(m_askBox);

    connect(m_viewer, &FileViewer::selectionEdited, this,
        [this](const std::optional<LineSpan>& selection) { m_page.setPicked(selection); });
    // The signal names the repository it is about, and changes to the asks of others are ignored.
    connect(&asks, &CodeAsks::asksChanged, this, [this](const QString& fullName) {
        if (fullName == m_page.repo().fullName)
            showInlineAsk();
    });
    // The bindings come last because their handlers use the slots, the viewer and the ask box made
    // above.
    bind(this, page.changes(), RepoDetail::Change::file, [this] { showFile(); });
    bind(this, page.changes(), RepoDetail::Change::picked, [this] { showPicked(); });
}

// Rebuilds the header and the crumbs for the open file. m_path is set first because showPicked and
// showInlineAsk read it. The old widgets go before the early return, so closing a file leaves both
// slots empty.
void FilePage::showFile()
{
    const std::optional<FileText>& file = m_page.file();
    m_path = file ? file->path : QString();
    deleteLayoutItems(m_headerSlot);
    deleteLayoutItems(m_crumbSlot);
    if (!file)
        return;
    m_headerSlot->addWidget(header());
    m_crumbSlot->addWidget(new CrumbRow(m_page, file->path));
    // The viewer gets the file before the selection and the inline card, since both refer to lines
    // of that file.
    m_viewer->setFile(*file);
    showPicked();
    showInlineAsk();
}

void FilePage::showPicked()
{
    const std::optional<LineSpan>& picked = m_page.picked();
    {
        // setSelection could emit selectionEdited, which would call setPicked and lead back here.
        // Blocking the viewer's signals breaks that circle, and the braces end the block before
        // the ask box is updated.
        const QSignalBlocker quiet(m_viewer);
        m_viewer->setSelection(picked);
    }
    // The prompt and the suggestions depend on whether lines are picked, so they are renewed with
    // each change of the selection.
    m_askBox->setPrompt(m_page.askPrompt(m_path));
    m_askBox->setSuggestions(askSuggestions(picked.has_value()));
}

// The pair holds the line the card belongs to and the ask itself. Without an ask for this path the
// viewer is given nothing, which takes an earlier card away; otherwise a new card is built from
// the ask as it stands now.
void FilePage::showInlineAsk()
{
    const std::optional<std::pair<int, CodeAsk>> found = m_page.inlineAsk(m_path);
    if (!found) {
        m_viewer->setInline(std::nullopt, nullptr);
        return;
    }
    m_viewer->setInline(found->first, new CodeAskCard(found->second, m_page.repo(), m_page.services()));
}

QWidget* FilePage::header()
{
    // A copy, because the chips' callbacks run later, when the page may have another file or none.
    // The file must be present here, which showFile checks before it calls.
    const FileText file = *m_page.file();
    auto* chips = new QWidget;
    auto* row = bareRow(chips, 6);
    // Editing needs the right to push and the whole text; a truncated file holds only a part of
    // it.
    if (m_page.canPush() && !file.truncated)
        row->addWidget(editChip(m_page, file.path), 0, Qt::AlignVCenter);
    row->addWidget(fileChip(QStringLiteral("history"), [this, path = file.path] { m_page.showHistory(path); }), 0,
        Qt::AlignVCenter);
    // This callback carries the whole file, so it copies what the header was built for, while the
    // history chip needs only the path.
    row->addWidget(fileChip(QStringLiteral("copy"), [this, file] { m_page.copyFile(file); }), 0, Qt::AlignVCenter);
    row->addWidget(fileChip(QStringLiteral("close"), [this] { m_page.closeFile(); }), 0, Qt::AlignVCenter);
    return new TabHeader(
        QStringLiteral("Files"), QStringLiteral("%1 lines").arg(viewerLineCount(file.content)), chips, this);
}
