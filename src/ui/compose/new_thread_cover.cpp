/*
 * Follows Compose's new-thread state and swaps the sheet over the host whenever the panel key
 * changes. An empty key stands for closed.
 */
#include "ui/compose/new_thread_cover.h"

#include "compose/compose.h"
#include "compose/new_thread_form.h"
#include "ui/compose/new_thread_panel.h"
#include "ui/kit/centred_sheet.h"

namespace {

// Which panel a kind and repository make: another key, a fresh panel.
QString panelKey(const GHRepo& repo, const NewThread& kind)
{
    // A pull request from head "topic" in "octo/tools" gives "octo/tools·pull:topic", so another
    // head also makes a fresh panel.
    QString key =
        repo.fullName + QStringLiteral("·") + (kind.isPull() ? QStringLiteral("pull") : QStringLiteral("issue"));
    if (kind.head)
        key += u':' + *kind.head;
    return key;
}

}

NewThreadCover::NewThreadCover(Compose& compose, Session& session, Overlays& overlays, QWidget* host)
    : QObject(host)
    , m_compose(compose)
    , m_session(session)
    , m_overlays(overlays)
    , m_host(host)
{
    connect(&m_compose, &Compose::newThreadChanged, this, &NewThreadCover::refresh);
    refresh();
}

NewThreadPanel* NewThreadCover::panel() const
{
    if (!m_sheet || m_sheet->isLeaving())
        return nullptr;
    // The cast holds because refresh puts nothing but a NewThreadPanel on the sheet.
    return static_cast<NewThreadPanel*>(m_sheet->panel());
}

void NewThreadCover::refresh()
{
    const std::optional<NewThread>& kind = m_compose.newThread();
    const std::optional<GHRepo> repo = m_compose.targetRepo();
    const QString key = kind && repo ? panelKey(*repo, *kind) : QString();
    // panel() is null while a sheet is leaving, so reopening the same kind during that time builds
    // a new panel.
    if (panel() && key == m_panelKey)
        return;
    // The panel's own buttons and keys close it: it leaves once their event is handled.
    if (m_sheet)
        m_sheet->dismiss();
    m_panelKey = key;
    if (key.isEmpty())
        return;
    auto* panel = new NewThreadPanel(new NewThreadForm(m_compose, m_session, m_overlays, *kind, *repo), m_compose);
    m_sheet = new CentredSheet(panel, m_host);
    m_sheet->setObjectName(QStringLiteral("newThreadCover"));
    // Clearing the state is enough: if that emits newThreadChanged, refresh dismisses the sheet.
    m_sheet->setBackdropAction([compose = &m_compose] { compose->setNewThread(std::nullopt); });
}
