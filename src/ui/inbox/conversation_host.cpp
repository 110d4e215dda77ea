/*
 * Shows a waiting panel until a conversation's repository is known, then puts the conversation's
 * page in its place. The constructor builds the widgets and tries resolve(); only if that finds
 * nothing does fetch() start a load. A load that succeeds changes nothing here itself: the
 * repositories' change signal leads to resolve(), which calls showPage(). The attempt counter ties
 * these together by making late answers worthless.
 */
#include "ui/inbox/conversation_host.h"

#include "core/spawn.h"
#include "model/navigation.h"
#include "model/repositories.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/hairline.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/list_heading.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>

ConversationHost::ConversationHost(Repositories& repositories, Navigation& navigation, Conversation item, bool visiting,
    PageMaker makePage, QWidget* parent)
    : QWidget(parent)
    , m_repositories(repositories)
    , m_navigation(navigation)
    , m_item(std::move(item))
    , m_makePage(std::move(makePage))
{
    auto* column = bareColumn(this, 0);
    if (visiting) {
        auto* header = new QWidget;
        header->setFixedHeight(38);
        auto* row = new QHBoxLayout(header);
        row->setContentsMargins(Spacing::broad, 0, Spacing::broad, 0);
        row->setSpacing(Spacing::base);
        row->addWidget(new KitLabel(QStringLiteral("visiting"), ListHeading::style(Palette::faint)));
        auto* name = new KitLabel(
            m_item.repo, {.size = TypeScale::detail.size, .colour = Palette::dim, .elide = Qt::ElideMiddle});
        row->addWidget(name, 1);
        row->addSpacing(Spacing::base);
        m_close = new StyledButton(QStringLiteral("close"), MiniButtonStyle{});
        attachTip(m_close, QStringLiteral("Back to your inbox"));
        Navigation* nav = &m_navigation;
        // The click only clears the visit in the navigation; the host does not close or delete
        // itself.
        connect(m_close, &QAbstractButton::clicked, this, [nav] { nav->setVisiting(std::nullopt); });
        row->addWidget(m_close);
        column->addWidget(header);
        column->addWidget(new Hairline(Palette::raised));
    }

    m_waiting = new QWidget;
    auto* waiting = new QVBoxLayout(m_waiting);
    waiting->setSpacing(Spacing::roomy);
    waiting->addStretch(1);
    m_spinner = new Spinner;
    waiting->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_status = new KitLabel(QString(), {.size = TypeScale::primary.size, .colour = Palette::dim});
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    waiting->addWidget(m_status);
    m_retry = new StyledButton(QStringLiteral("retry"), MiniButtonStyle{});
    connect(m_retry, &QAbstractButton::clicked, this, &ConversationHost::fetch);
    waiting->addWidget(m_retry, 0, Qt::AlignHCenter);
    waiting->addStretch(1);

    m_area = new QVBoxLayout;
    m_area->setContentsMargins(0, 0, 0, 0);
    m_area->addWidget(m_waiting);
    column->addLayout(m_area, 1);

    // Watching starts before the first fetch, so the change that announces a fetched repository
    // cannot be missed.
    watch(this, m_repositories.changes(), Repositories::Change::repos | Repositories::Change::extraRepos,
        [this] { resolve(); });
    resolve();
    if (!m_resolved)
        fetch();
}

QString ConversationHost::shownState() const
{
    // Tested first because showPage() leaves m_failed as it was: a repository may still turn up
    // after a failed load.
    if (m_resolved)
        return QStringLiteral("page");
    return m_failed ? QStringLiteral("failed") : QStringLiteral("opening");
}

QString ConversationHost::statusText() const { return m_status->text(); }

void ConversationHost::resolve()
{
    // Changes keep arriving after the page is up; without this each one would add another page.
    if (m_resolved)
        return;
    if (const std::optional<GHRepo> repo = m_repositories.repoNamed(m_item.repo))
        showPage(*repo);
}

void ConversationHost::showPage(const GHRepo& repo)
{
    // Outdates a load still under way: if attempt 1 is waiting, the counter becomes 2 and a late
    // failure of attempt 1 is dropped.
    ++m_attempt;
    m_resolved = true;
    m_waiting->hide();
    if (m_makePage) {
        m_page = m_makePage(repo, m_item);
        m_area->addWidget(m_page);
    }
}

// Starts the first load and every retry, putting the panel back from its failed look to the
// opening one.
void ConversationHost::fetch()
{
    m_failed = false;
    m_status->setText(QStringLiteral("Opening ") + m_item.repo + QStringLiteral("…"));
    m_spinner->show();
    m_retry->hide();
    spawn(load(++m_attempt), this, QStringLiteral("opening a conversation's repository"));
}

QCoro::Task<> ConversationHost::load(quint64 attempt)
{
    // The host may be destroyed while the load is awaited. The guard has to be tested before any
    // member is read, so it comes first in the condition below.
    QPointer<ConversationHost> self(this);
    const std::optional<QString> failure = co_await m_repositories.loadExtraRepo(m_item.repo);
    // A found repository shows through the extra repositories' change.
    if (!self || attempt != m_attempt || !failure)
        co_return;
    // m_resolved stays false, so besides "retry" a later change of the repositories can still
    // bring up the page.
    m_failed = true;
    m_status->setText(*failure);
    m_spinner->hide();
    m_retry->show();
}
