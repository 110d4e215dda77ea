/*
 * Builds a centred prompt and a row of action buttons on top of a backdrop that stays for the life
 * of the view. When the repositories, the selected one or the list tab change, rebuild drops the
 * whole content and makes it anew, so labels and buttons are not updated in place. The path in the
 * prompt and the web link both take their repository from shownRepo, and actions decides which
 * buttons and keys exist at that moment.
 */
#include "ui/shell/idle_view.h"

#include "core/spawn.h"
#include "core/text_shortening.h"
#include "model/navigation.h"
#include "model/repositories.h"
#include "model/showcase.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/list_heading.h"
#include "ui/kit/palette.h"
#include "ui/kit/particles_backdrop.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/screen_shortcut.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/type_scale.h"
#include "ui/shell/shell_text.h"

#include <QBoxLayout>
#include <QPainter>
#include <QShortcut>

namespace {

// The key's character in a small rounded cap.
class KeyCap : public QWidget {
public:
    explicit KeyCap(QString key)
        : m_key(std::move(key))
    {
        setFixedSize(20, 20);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Surfaces::fill(painter, rect(), 5, Palette::white(0.05));
        painter.setFont(TypeScale::caption.font(QFont::Medium));
        painter.setPen(Palette::dim);
        painter.drawText(rect(), Qt::AlignCenter, m_key);
    }

private:
    QString m_key;
};

}

IdleView::IdleView(Repositories& repositories, Navigation& navigation, bool everywhere, QWidget* parent)
    : QWidget(parent)
    , m_repositories(repositories)
    , m_navigation(navigation)
    , m_everywhere(everywhere)
{
    // The dots fill the whole view; the content, added later, lies on top.
    m_stack = new QGridLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(new ParticlesBackdrop, 0, 0);
    // These three changes cover what rebuild and actions read from the sources. Anything more they
    // come to depend on has to be listed here too, or the view keeps showing old content.
    const auto rebuild = [this] { this->rebuild(); };
    bind(this,
        {
            {repositories.changes(), Repositories::Change::repos | Repositories::Change::selectedRepo},
            {navigation.changes(), Navigation::Change::listTab},
        },
        rebuild);
}

std::optional<GHRepo> IdleView::shownRepo(const QList<GHRepo>& repos, const std::optional<QString>& selected)
{
    // Without a selection no repository matches and the first is taken. The same happens when the
    // selected name is not in the list: with a/x and b/y listed and c/z selected, the result is
    // a/x.
    for (const GHRepo& repo : repos)
        if (selected && repo.fullName == *selected)
            return repo;
    if (!repos.isEmpty())
        return repos.first();
    return std::nullopt;
}

QString IdleView::repoLabel(const std::optional<GHRepo>& repo)
{
    if (!repo)
        return QStringLiteral("github");
    // The kept ends and the ellipsis make 16 + 1 + 11 = 28 characters, so a shortened name is as
    // long as the longest one shown whole.
    return keepEnds(repo->name, 28, 16, 11);
}

QList<IdleView::Action> IdleView::actions() const
{
    QList<Action> list;
    if (m_navigation.listTab() != ListTab::waiting)
        list.append({QStringLiteral("w"), QStringLiteral("waiting"),
            [navigation = &m_navigation] { navigation->setListTab(ListTab::waiting); }});
    list.append({QStringLiteral("r"), QStringLiteral("refresh"), [repositories = &m_repositories] {
                     spawn(repositories->sync(), repositories, QStringLiteral("refreshing from the idle view"));
                 }});
    // The link is put together now and stays with the repository shown at this moment; a new
    // selection gets its own through rebuild. Without repositories the action is left out.
    if (const std::optional<GHRepo> repo = shownRepo(m_repositories.repos(), m_repositories.selectedRepo()))
        list.append({QStringLiteral("g"), QStringLiteral("github"),
            [url = repo->htmlUrl + QStringLiteral("/pulls")] { openExternal(url); }});
    return list;
}

void IdleView::rebuild()
{
    // An action run from one of these buttons can lead back here, so the old content leaves the
    // layout at once but is deleted only when control returns to the event loop.
    if (m_content) {
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    m_content = new QWidget;
    auto* column = bareColumn(m_content, 0);
    column->setContentsMargins(40, 40, 40, 40);
    column->addStretch(1);

    auto* heading = new QVBoxLayout;
    heading->setSpacing(Spacing::roomy);
    auto* inbox = new KitLabel(QStringLiteral("inbox"), ListHeading::style(Palette::faint));
    heading->addWidget(ShellText::row(Spacing::base,
                           {inbox, ShellText::mono(QStringLiteral("loading"), TypeScale::detail.size, Palette::dim)}),
        0, Qt::AlignHCenter);
    const QString path = m_everywhere
        ? QStringLiteral("~")
        : QStringLiteral("~/") + repoLabel(shownRepo(m_repositories.repos(), m_repositories.selectedRepo()));
    auto* pathText = ShellText::mono(path, TypeScale::large.size, Palette::bright);
    pathText->setObjectName(QStringLiteral("path"));
    auto* command =
        ShellText::mono(m_everywhere ? QStringLiteral(" $ gh inbox list --all") : QStringLiteral(" $ gh inbox list"),
            15, Palette::text);
    command->setObjectName(QStringLiteral("command"));
    heading->addWidget(ShellText::row(0, {pathText, command}), 0, Qt::AlignHCenter);
    heading->addSpacing(Spacing::tight);
    heading->addWidget(
        ShellText::mono(m_everywhere ? QStringLiteral("checking every repository for work waiting on you…")
                                     : QStringLiteral("fetching pull requests and issues…"),
            13.5, Palette::faint),
        0, Qt::AlignHCenter);
    column->addLayout(heading);
    column->addSpacing(36);

    QList<QWidget*> buttons;
    for (const Action& action : actions()) {
        auto* button = new PlainButton(7);
        button->setObjectName(QStringLiteral("action.") + action.id);
        button->add(new KeyCap(action.id));
        button->add(ShellText::mono(action.label, TypeScale::body.size, Palette::faint));
        connect(button, &QAbstractButton::clicked, this, action.run);
        // The id serves as cap, object name and key alike: "w" gives action.w and the key W. The
        // shortcut is tied to its button, so a rebuild replaces both together.
        auto* key = new ScreenShortcut(QKeySequence(action.id), button);
        connect(key, &QShortcut::activated, this, action.run);
        buttons.append(button);
    }
    column->addWidget(ShellText::row(Spacing::broad, buttons), 0, Qt::AlignHCenter);
    column->addStretch(1);
    m_stack->addWidget(m_content, 0, 0);
}
