#include "ui/changes/changes_footer.h"

#include "agents/agent.h"
#include "changes/changes_split.h"
#include "selfreview/changes_ask.h"
#include "selfreview/self_review.h"
#include "ui/ask/code_ask_box.h"
#include "ui/changes/changes_answer.h"
#include "changes/changes_services.h"
#include "workingcopy/working_copy.h"

#include <QVBoxLayout>

ChangesFooter::ChangesFooter(
    ChangesSplit& split, const ChangesServices& services, std::optional<GitChange> offered, QWidget* parent)
    : QWidget(parent)
    , m_split(split)
    , m_copy(split.copy())
    , m_offered(std::move(offered))
    , m_asks(m_copy.asks().size())
{
    setObjectName(QStringLiteral("changesFooter"));
    m_answer = new ChangesAnswer(
        m_copy, services.overlays, [this](const QString& step) { m_split.askNextStep(step); }, this);
    const std::optional<Agent> agent = split.askAgent();
    m_box = new CodeAskBox({.repoName = m_copy.repo().name,
                               .language = m_copy.repo().language,
                               .suggestions = split.askSuggestions(m_offered),
                               .prompt = split.askPrompt(),
                               .ask = [this](const QString& text) { m_split.ask(text, m_offered); },
                               .commands = split.askCommands(m_offered),
                               .shellPrompt = split.shellPrompt(),
                               .run = [this](const QString& command) { m_copy.runCommand(command); },
                               .agentId = agent ? std::optional<QString>(agent->id) : std::nullopt},
        this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(10);
    column->addWidget(m_answer);
    column->addWidget(m_box);

    connect(&m_copy, &WorkingCopy::asksChanged, this, [this] {
        if (m_copy.asks().size() != m_asks) {
            m_asks = m_copy.asks().size();
            m_answer->fadeIn();
        }
    });
    connect(&m_copy, &WorkingCopy::reviewChanged, this, &ChangesFooter::followReview);
    followReview();
}

void ChangesFooter::showSuggestions() { m_box->setSuggestions(m_split.askSuggestions(m_offered)); }

void ChangesFooter::followReview()
{
    if (SelfReview* review = m_copy.review())
        connect(
            &review->changes(), &ChangeCoalescer::changed, this, &ChangesFooter::showSuggestions, Qt::UniqueConnection);
    showSuggestions();
}
