/*
 * Stacks the answer card over the ask box and keeps both in step with the screen's state. Typed
 * questions go to the split together with the offered change, while shell commands go to the
 * screen's state. The constructor builds both widgets before it subscribes, because the first
 * refresh of the chips already writes into the box.
 */
#include "ui/changes/changes_footer.h"

#include "agents/agent.h"
#include "changes/changes_screen_state.h"
#include "changes/changes_services.h"
#include "changes/changes_split.h"
#include "changes/review/changes_ask.h"
#include "changes/review/self_review.h"
#include "ui/ask/code_ask_box.h"
#include "ui/changes/changes_answer.h"
#include "ui/kit/bind.h"
#include "ui/kit/spacing.h"
#include "workingcopy/working_copy.h"

#include <QVBoxLayout>

using Change = ChangesScreenState::Change;

// m_screen is declared before m_asks, so the count can be read through it here. A footer built
// when two questions exist starts at 2 and does not fade in an old answer.
ChangesFooter::ChangesFooter(
    ChangesSplit& split, const ChangesServices& services, std::optional<GitChange> offered, QWidget* parent)
    : QWidget(parent)
    , m_split(split)
    , m_screen(split.screen())
    , m_offered(std::move(offered))
    , m_asks(m_screen.asks().size())
{
    setObjectName(QStringLiteral("changesFooter"));
    m_answer = new ChangesAnswer(
        m_screen, services.overlays, [this](const QString& step) { m_split.askNextStep(step); }, this);
    const std::optional<Agent> agent = split.askAgent();
    m_box = new CodeAskBox({.repoName = m_screen.copy().repo().name,
                               .language = m_screen.copy().repo().language,
                               .suggestions = split.askSuggestions(m_offered),
                               .prompt = split.askPrompt(),
                               .ask = [this](const QString& text) { m_split.ask(text, m_offered); },
                               .commands = split.askCommands(m_offered),
                               .shellPrompt = split.shellPrompt(),
                               .run = [this](const QString& command) { m_screen.runCommand(command); },
                               .agentId = agent ? std::optional<QString>(agent->id) : std::nullopt},
        this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, Spacing::roomy, 0, 0);
    column->setSpacing(Spacing::roomy);
    column->addWidget(m_answer);
    column->addWidget(m_box);

    // The flag alone does not prove that a question was added, so the sizes are compared: going
    // from 2 to 3 fades the card in, another signal at 3 does nothing.
    watch(this, m_screen.changes(), Change::asks, [this] {
        if (m_screen.asks().size() != m_asks) {
            m_asks = m_screen.asks().size();
            m_answer->fadeIn();
        }
    });
    watch(this, m_screen.changes(), Change::review, [this] { followReview(); });
    followReview();
}

void ChangesFooter::showSuggestions() { m_box->setSuggestions(m_split.askSuggestions(m_offered)); }

// Runs again for each review signal, possibly with the same review; the unique connection keeps
// one change from refreshing the chips several times. Without a review the chips are still
// refreshed.
void ChangesFooter::followReview()
{
    if (SelfReview* review = m_screen.review())
        connect(
            &review->changes(), &ChangeCoalescer::changed, this, &ChangesFooter::showSuggestions, Qt::UniqueConnection);
    showSuggestions();
}
