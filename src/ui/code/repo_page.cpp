/*
 * Builds a repository's page: a header with stats and actions, a row of tabs, and one content view
 * below. RepoDetail holds the page's state, and RepoPage listens to its changes and rebuilds a
 * part when what it shows has changed. contentKey turns the state into a short list of strings;
 * showContent compares it with the stored one, and the make functions read the stored key to
 * choose the views, so it must be stored before they run. A chosen tab goes to RepoDetail first
 * and comes back as a change notice. Layouts given to insetSides keep their side margins in line
 * with the header.
 */
#include "ui/code/repo_page.h"

#include "admin/security_store.h"
#include "attention/attention.h"
#include "code/repo_detail.h"
#include "code/repo_page_stats.h"
#include "core/spawn.h"
#include "records/relative_time.h"
#include "model/model_clock.h"
#include "model/navigation.h"
#include "model/overlays.h"
#include "model/showcase.h"
#include "ui/admin/members_tab.h"
#include "ui/admin/security_tab.h"
#include "ui/ask/show_commands_switch.h"
#include "ui/code/code_terminal.h"
#include "ui/code/commit_detail.h"
#include "ui/code/empty_repo_card.h"
#include "ui/code/file_editor.h"
#include "ui/code/file_page.h"
#include "ui/code/files_tab.h"
#include "ui/code/readme_view.h"
#include "ui/code/releases_tab.h"
#include "ui/code/repo_commits.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/card_environment.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/ghost_empty.h"
#include "ui/kit/glass_segments.h"
#include "ui/kit/header_stat.h"
#include "ui/kit/hover_icon.h"
#include "ui/kit/icon_action.h"
#include "ui/kit/key_focus_ring.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/layout_clearing.h"
#include "ui/kit/palette.h"
#include "ui/kit/panel_header.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/spring.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/kit/wash_box.h"
#include "ui/workflows/repo_actions_view.h"

#include <QClipboard>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScrollArea>

#include <algorithm>

// The stats line in the widest of its forms that fits, each on a faintly lit
// rounded field.
class RepoStatsLine final : public QWidget {
public:
    explicit RepoStatsLine(QWidget* parent)
        : QWidget(parent)
    {
        // The line takes the width left in the header whatever form shows; that width is what
        // pick() measures the forms against.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // Forms must come widest first, since pick() takes the first that fits and the size hints read
    // the two ends of the list. Equal forms return early, so the regular tick doesn't rebuild the
    // widgets while the text stays the same.
    void setForms(const QList<RepoStatsForm>& forms)
    {
        if (forms == m_shown)
            return;
        m_shown = forms;
        qDeleteAll(m_forms);
        m_forms.clear();
        for (const RepoStatsForm& form : forms)
            m_forms.append(makeForm(form));
        updateGeometry();
        pick();
    }

    // Asks for the first form's size, so a roomy header gets the fullest line.
    QSize sizeHint() const override { return m_forms.isEmpty() ? QSize() : m_forms.first()->sizeHint(); }
    // The last form sets the floor, which lets the header shrink the line below its preferred
    // width and makes pick() fall back to shorter forms.
    QSize minimumSizeHint() const override
    {
        return m_forms.isEmpty() ? QSize()
                                 : QSize(m_forms.last()->sizeHint().width(), m_forms.last()->sizeHint().height());
    }

protected:
    void resizeEvent(QResizeEvent*) override { pick(); }

private:
    QWidget* makeForm(const RepoStatsForm& form)
    {
        auto* field = new WashBox(8, 0.03, this);
        auto* row = new QHBoxLayout(field);
        row->setContentsMargins(Spacing::loose, Spacing::snug, Spacing::loose, Spacing::snug);
        row->setSpacing(Spacing::ample);
        for (const RepoStatsForm::Stat& stat : form.stats)
            row->addWidget(new HeaderStat({.label = stat.label, .value = stat.value, .colour = Palette::soft}, field));
        if (form.visibility)
            row->addWidget(
                new KitLabel(*form.visibility, {TypeScale::primary.size, QFont::Normal, Palette::dim}, field));
        // A form is sized at once but stays hidden until pick() chooses it, so several forms never
        // show on top of each other.
        field->adjustSize();
        field->hide();
        return field;
    }

    // Shows one form and hides the rest. With forms 400, 300 and 200 wide and a width of 320, the
    // second is chosen; at 150 none fits and the last one stays, cut off at the edge. With no
    // forms, chosen is -1 and neither loop runs.
    void pick()
    {
        int chosen = int(m_forms.size()) - 1;
        for (int i = 0; i < m_forms.size(); ++i) {
            if (m_forms[i]->sizeHint().width() <= width()) {
                chosen = i;
                break;
            }
        }
        for (int i = 0; i < m_forms.size(); ++i) {
            QWidget* form = m_forms[i];
            form->setVisible(i == chosen);
            // The forms sit outside any layout, so each is placed by hand: at the left, centred in
            // height, at its own preferred size.
            form->setGeometry(QRect(QPoint(0, (height() - form->sizeHint().height()) / 2), form->sizeHint()));
        }
    }

    QList<RepoStatsForm> m_shown;
    QList<QWidget*> m_forms;
};

namespace {

void copyWithToast(Overlays& overlays, const QString& text, const QString& toast)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
    overlays.showToast(toast);
}

// Each action copies the text it needs out of `repo`, because it runs when the row is picked,
// after this reference may be gone. `overlays` is held by reference and must outlive the rows.
QList<DropItem> cloneRows(const GHRepo& repo, Overlays& overlays)
{
    DropItem https;
    https.title = QStringLiteral("copy https url");
    https.action = [&overlays, url = repo.cloneUrl] {
        copyWithToast(overlays, url, QStringLiteral("Copied the HTTPS clone URL"));
    };
    DropItem ssh;
    ssh.title = QStringLiteral("copy ssh url");
    ssh.action = [&overlays, url = repo.sshUrl] {
        copyWithToast(overlays, url, QStringLiteral("Copied the SSH clone URL"));
    };
    DropItem command;
    command.title = QStringLiteral("copy gh command");
    command.detail = QStringLiteral("gh repo clone");
    command.action = [&overlays, name = repo.fullName] {
        copyWithToast(overlays, QStringLiteral("gh repo clone ") + name, QStringLiteral("Copied the clone command"));
    };
    return {https, ssh, command};
}

// A line of text at 12.5 points in `colour`.
KitLabel* line(const QString& text, const QColor& colour)
{
    return new KitLabel(text, {TypeScale::body.size, QFont::Normal, colour, true, 0, false, Qt::ElideRight});
}

} // namespace

// m_column and m_tabHolder are made before the listeners are attached, because showTabs and
// showContent add widgets to them. The page takes ownership of `detail`.
RepoPage::RepoPage(RepoDetail* detail, QWidget* parent)
    : QWidget(parent)
    , m_detail(detail)
    , m_stats(new RepoStatsLine(this))
    , m_switch(new ShowCommandsSwitch)
    , m_switchFade(new QGraphicsOpacityEffect(m_switch))
{
    m_switch->setGraphicsEffect(m_switchFade);
    m_switch->hide();
    setObjectName(QStringLiteral("repoPage"));
    // As a child object the detail lives as long as the page; the destructor settles which of the
    // views and the detail goes first.
    detail->setParent(this);
    const GHRepo& repo = detail->repo();
    const CodeServices& services = detail->services();

    auto* leading = new QWidget;
    auto* leadingRow = bareRow(leading, 12);
    leadingRow->addWidget(m_stats, 1);
    leadingRow->addWidget(m_switch);

    auto* controls = new WashBox(8, 0.03);
    auto* controlRow = new QHBoxLayout(controls);
    controlRow->setContentsMargins(3, Spacing::hair, 3, Spacing::hair);
    controlRow->setSpacing(Spacing::hair);
    auto* cloneIcon = new HoverIcon(QStringLiteral("chevron.left.forwardslash.chevron.right"));
    Overlays* overlays = &services.overlays;
    // The lambda holds its own copy of the repository and builds the rows from it whenever the
    // dropdown calls for them.
    auto* clone =
        new Dropdown(QStringLiteral("clone"), cloneIcon, [repo, overlays] { return cloneRows(repo, *overlays); });
    clone->setObjectName(QStringLiteral("clone"));
    clone->setAlign(DropAlign::trailing);
    attachTip(clone, QStringLiteral("Clone"), std::nullopt, true);
    controlRow->addWidget(clone);
    auto* open = new IconAction(QStringLiteral("arrow.up.right"), QStringLiteral("Open on GitHub"), false,
        [url = repo.htmlUrl] { openExternal(url); });
    open->setObjectName(QStringLiteral("openOnGitHub"));
    controlRow->addWidget(open);

    m_column = bareColumn(this, 0);
    m_column->addWidget(new PanelHeader(false, leading, controls));
    m_tabHolder = new QWidget;
    auto* tabRow = new QHBoxLayout(m_tabHolder);
    // In line with the header's content.
    insetSides(tabRow, 0, 10);
    m_column->addWidget(m_tabHolder);

    tickStats();
    bind(this, detail->changes(), RepoDetail::Change::tab,
        [this] { showSwitch(m_detail->tab() == QStringLiteral("terminal")); });
    bind(this, detail->changes(),
        RepoDetail::Change::releases | RepoDetail::Change::securityCount | RepoDetail::Change::tab,
        [this] { showTabs(); });
    connect(&services.attention, &Attention::attentionChanged, this, [this] { showTabs(); });

    bind(this, detail->changes(),
        RepoDetail::Change::tab | RepoDetail::Change::editing | RepoDetail::Change::file | RepoDetail::Change::empty
            | RepoDetail::Change::openCommit | RepoDetail::Change::loaded | RepoDetail::Change::readme
            | RepoDetail::Change::entries | RepoDetail::Change::loadError,
        [this] { showContent(); });
    // A newly opened file starts with no lines picked.
    watch(this, detail->changes(), RepoDetail::Change::file, [this] {
        // The path is compared so that a notice about the same file keeps the picked lines.
        // Closing a file stores an empty path, so opening the same file again also starts with
        // nothing picked.
        const QString path = m_detail->file() ? m_detail->file()->path : QString();
        if (path != m_filePath)
            m_detail->setPicked(std::nullopt);
        m_filePath = path;
    });
    // The folder's listing follows the folder once the opening load is done.
    watch(this, detail->changes(), RepoDetail::Change::dir, [this] {
        if (m_detail->loaded())
            spawn(m_detail->loadDirectory(), this, QStringLiteral("listing a folder"));
    });
    Navigation& navigation = services.navigation;
    bind(this, navigation.changes(), Navigation::Change::codeRequest,
        [this, &navigation] { m_detail->handleCodeRequest(navigation.codeRequest()); });
    // Loading starts last, when the listeners that show its results are in place.
    spawn(detail->loadPage(), this, QStringLiteral("loading a repository page"));
}

RepoPage::~RepoPage()
{
    // The views read the page state to the end; it goes after them.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

// The side margins depend on where the page sits in its card, so they are worked out again when
// the card's environment or the parent changes, and when the page is shown. The event still goes
// on to QWidget.
bool RepoPage::event(QEvent* event)
{
    const int type = event->type();
    if (type == CardEnvironment::changedEvent() || type == QEvent::ParentChange || type == QEvent::Show) {
        const QPair<int, int> now = sides();
        // Layouts of content that has since been deleted leave null pointers here, which are
        // skipped. Top and bottom margins are kept, as they differ from layout to layout.
        for (const QPointer<QBoxLayout>& layout : std::as_const(m_insetLayouts)) {
            if (layout) {
                const QMargins margins = layout->contentsMargins();
                layout->setContentsMargins(now.first, margins.top(), now.second, margins.bottom());
            }
        }
    }
    return QWidget::event(event);
}

// Refreshes the stats so that the "pushed" time keeps up with the clock. Each run schedules the
// next one, so calling this from a second place would start a second chain of ticks. A repository
// with no push time passes nullopt on to the forms.
void RepoPage::tickStats()
{
    const GHRepo& repo = m_detail->repo();
    ModelClock& clock = m_detail->services().clock;
    const std::optional<QString> pushed =
        repo.pushedAt ? std::optional(relativeTimeLong(*repo.pushedAt, clock.now())) : std::nullopt;
    m_stats->setForms(repoStatsForms(repo, pushed));
    clock.callAfter(60'000, this, [this] { tickStats(); });
}

// The first number is used as the left margin and the second as the right.
QPair<int, int> RepoPage::sides() const
{
    return PanelHeader::insets(CardEnvironment::tight(this), CardEnvironment::rightmost(this));
}

// Sets the margins now and remembers the layout, so event() can adjust its sides later. Dead
// entries are dropped on the way in; otherwise the list would grow with each rebuild of the
// content.
void RepoPage::insetSides(QBoxLayout* layout, int top, int bottom)
{
    const QPair<int, int> now = sides();
    layout->setContentsMargins(now.first, top, now.second, bottom);
    m_insetLayouts.removeAll(nullptr);
    m_insetLayouts.append(layout);
}

// Fades the commands switch in or out as the terminal tab is entered or left. Calls that don't
// change the state return early, so the fade isn't started again.
void RepoPage::showSwitch(bool on)
{
    if (on == m_switchOn)
        return;
    m_switchOn = on;
    // Shown before either fade: fading in needs it visible from the first step, and fading out
    // hides it only at the end.
    m_switch->show();
    Motion::spring(
        m_switch, Spring{0.22, 0.85},
        [this, on](double t) {
            // A later change of tab takes over.
            if (m_switchOn != on)
                return;
            // The spring's value is held to 0..1 because it can run past its target, and opacity
            // has no meaning outside that range. Fading out at t = 0.25 gives 0.75.
            const double shown = std::clamp(t, 0.0, 1.0);
            m_switchFade->setOpacity(on ? shown : 1 - shown);
            if (!on && t >= 1)
                m_switch->hide();
        },
        QStringLiteral("commandsSwitchFade"));
}

// Rebuilds the segments only when a tab's id or label has changed, for instance a label that gains
// a count; otherwise it just moves the selection. Since a click reaches this through the segments'
// own signal, keeping the widget for an unchanged key also avoids deleting it while it is still
// emitting.
void RepoPage::showTabs()
{
    QList<GlassSegments::Option> options;
    QStringList key;
    for (const RepoDetail::Tab& tab : m_detail->tabs()) {
        options.append({tab.id, tab.label});
        key.append(tab.id + u'=' + tab.label);
    }
    if (m_tabs && key == m_tabKey) {
        m_tabs->setSelection(m_detail->tab());
        return;
    }
    m_tabKey = key;
    delete m_tabs;
    m_tabs = new GlassSegments(options, m_detail->tab(), m_tabHolder);
    m_tabs->setObjectName(QStringLiteral("repoTabs"));
    m_tabs->setAccessibleName(QStringLiteral("Repository sections"));
    m_tabHolder->layout()->addWidget(m_tabs);
    // The choice is only passed on to the detail; the content and the selection follow from its
    // tab change.
    connect(m_tabs, &GlassSegments::selectionChanged, this, [this](const QString& value) { m_detail->setTab(value); });
}

// Describes the content as strings, and their order matters: the first is the kind that
// makeContent reads, a hosted key has its tab second, and makeTabBody mostly goes by the last.
// Anything that must force a new view belongs in the key. A loaded, non-empty repository on the
// files tab with no file open gives {"scroll", "files"}; an open commit abc gives {"scroll",
// "commit:abc"}.
QStringList RepoPage::contentKey() const
{
    const RepoDetail& page = *m_detail;
    const QString& tab = page.tab();
    if (tab == QStringLiteral("terminal"))
        return {tab};
    // These tabs load for themselves and keep their views while the page's
    // load goes on; only the lines above them follow it.
    if (tab == QStringLiteral("actions") || tab == QStringLiteral("security") || tab == QStringLiteral("members"))
        return {QStringLiteral("hosted"), tab, page.empty() ? QStringLiteral("empty") : QString()};
    const bool fileTabs = tab == QStringLiteral("readme") || tab == QStringLiteral("files");
    // Path and sha are both in the key, so editing another file, or another version of the same
    // one, gets a new editor. On other tabs an edit in progress doesn't take over the content.
    if (page.editing() && fileTabs)
        return {QStringLiteral("editor"), page.editing()->path, page.editing()->sha};
    // The path is left out of the key, so moving from one open file to another keeps the same
    // FilePage. A binary file doesn't get this view and falls through to the files tab below.
    if (tab == QStringLiteral("files") && page.file() && !page.file()->binary && !page.empty())
        return {QStringLiteral("file")};

    QStringList key{QStringLiteral("scroll")};
    if (page.loadError())
        key << QStringLiteral("error:") + *page.loadError();
    // The same test as in loadLines; the two have to agree, or the loading line would stay or be
    // missing after the state changes.
    if (!page.loaded() && !page.readme() && page.entries().isEmpty())
        key << QStringLiteral("loading");
    // An empty repository wins over the tab. On the remaining tabs "no readme" is added only once
    // the page has loaded; before that the key ends in "loading", in the error or in "scroll", and
    // there is no tab body.
    if (page.empty())
        key << QStringLiteral("empty");
    else if (tab == QStringLiteral("files") || tab == QStringLiteral("releases"))
        key << tab;
    else if (tab == QStringLiteral("commits"))
        key << (page.openCommit() ? QStringLiteral("commit:") + page.openCommit()->sha : tab);
    else if (page.readme() && !page.readme()->isEmpty())
        key << QStringLiteral("readme");
    else if (page.loaded())
        key << QStringLiteral("no readme");
    return key;
}

// With an unchanged key the view stays, along with its own state such as the scroll position, and
// only a hosted tab's lines are refreshed. Otherwise the old view is deleted and a new one is
// built.
void RepoPage::showContent()
{
    const QStringList key = contentKey();
    if (m_content && key == m_contentKey) {
        fillHostedLines();
        return;
    }
    m_contentKey = key;
    // Return on a row that opens a file or a commit leaves the keys in what opens.
    const bool keys = m_content && holdsKeyFocus(m_content);
    // Deleting the view drops its key focus, which is why the focus was looked up just before.
    delete m_content;
    m_content = makeContent();
    m_column->addWidget(m_content, 1);
    if (keys)
        giveKeyFocusWithin(m_content);
}

// Relies on m_contentKey having just been computed from the current state: the "editor" kind is
// given only while editing() is set, so it can be dereferenced here.
QWidget* RepoPage::makeContent()
{
    RepoDetail& page = *m_detail;
    const QString& kind = m_contentKey.first();
    if (kind == QStringLiteral("terminal"))
        return new CodeTerminal(page.repo(), page.services());
    if (kind == QStringLiteral("hosted"))
        return makeHosted();
    if (kind == QStringLiteral("editor"))
        return inset(new FileEditor(page, *page.editing()));
    if (kind == QStringLiteral("file"))
        return inset(new FilePage(page));
    return makeScrolled();
}

// Puts a view in a frame that carries the side margins, so the view itself needn't follow the
// card's changes.
QWidget* RepoPage::inset(QWidget* view)
{
    auto* frame = new QWidget;
    auto* column = new QVBoxLayout(frame);
    insetSides(column, 0, 0);
    column->addWidget(view);
    return frame;
}

// Puts the load's lines above a tab that loads for itself. They have their own column so that they
// can change without rebuilding the tab below.
QWidget* RepoPage::makeHosted()
{
    RepoDetail& page = *m_detail;
    auto* frame = new QWidget;
    QVBoxLayout* column = bareColumn(frame, 0);
    auto* lines = new QWidget;
    lines->setObjectName(QStringLiteral("pageLines"));
    auto* linesColumn = new QVBoxLayout(lines);
    insetSides(linesColumn, 4, 12);
    linesColumn->setSpacing(Spacing::loose);
    column->addWidget(lines);
    m_hostedLines = linesColumn;
    // Runs after the holder has joined the frame, because it may show the holder, and a widget
    // shown without a parent opens as a window of its own.
    fillHostedLines();

    const QString& tab = m_contentKey[1];
    QWidget* body = nullptr;
    // For an empty repository the key ends in "empty", so makeScrolled puts the empty-repository
    // card here instead of the tab's own view.
    if (page.empty()) {
        body = makeScrolled();
    } else if (tab == QStringLiteral("actions")) {
        body = new RepoActionsView(page.services().actionsTabs, page.repo(), page);
    } else if (tab == QStringLiteral("security")) {
        const CodeServices& services = page.services();
        auto* store = new SecurityStore(
            page.repo(), {services.session, services.overlays, services.featureGate, services.attention});
        body = new SecurityTab(page, store);
    } else {
        // Members is the hosted tab left over; its view goes inside the page's scroll area.
        body = makeScrolled();
    }
    column->addWidget(body, 1);
    return frame;
}

// Makes new widgets without a parent on each call, so the caller must put them in a layout. There
// may be none, an error, a loading line, or both with the error first.
QList<QWidget*> RepoPage::loadLines() const
{
    const RepoDetail& page = *m_detail;
    QList<QWidget*> lines;
    if (page.loadError()) {
        QLabel* error = line(*page.loadError(), Palette::danger);
        error->setObjectName(QStringLiteral("loadError"));
        lines.append(error);
    }
    // The loading line goes as soon as a readme or some entries arrive, even if the rest of the
    // page is still loading.
    if (!page.loaded() && !page.readme() && page.entries().isEmpty()) {
        auto* loading = new QWidget;
        loading->setObjectName(QStringLiteral("loading"));
        auto* row = bareRow(loading, 8);
        auto* spinner = new Spinner;
        QPalette colours = spinner->palette();
        colours.setColor(QPalette::WindowText, Palette::dim);
        spinner->setPalette(colours);
        row->addWidget(spinner);
        row->addWidget(line(QStringLiteral("loading ") + page.repo().name + QStringLiteral("…"), Palette::dim), 1);
        lines.append(loading);
    }
    return lines;
}

void RepoPage::fillHostedLines()
{
    if (!m_hostedLines)
        return;
    deleteLayoutItems(m_hostedLines);
    const QList<QWidget*> lines = loadLines();
    for (QWidget* shown : lines)
        m_hostedLines->addWidget(shown);
    // The holder is hidden when it has no lines, as its top and bottom margins of 4 and 12 would
    // otherwise leave a gap of 16 above the tab.
    m_hostedLines->parentWidget()->setVisible(!lines.isEmpty());
}

// The scroll area for tab bodies that don't scroll for themselves. Both scroll bars are off, so
// nothing on screen shows how far it has moved. RepoCommits looks for its nearest scrolling
// ancestor, which is this one, to load older commits and to scroll back to an opened one.
QWidget* RepoPage::makeScrolled()
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("repoScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the body follow the viewport's width and fill its height when the content is short; the
    // stretch at the end then keeps that content at the top.
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    insetSides(column, 4, 24);
    column->setSpacing(Spacing::loose);

    // A hosted tab shows the load's lines above its scroll view.
    if (m_contentKey.first() != QStringLiteral("hosted")) {
        const QList<QWidget*> lines = loadLines();
        for (QWidget* shown : lines)
            column->addWidget(shown);
    }
    if (QWidget* tabBody = makeTabBody())
        column->addWidget(tabBody);
    column->addStretch(1);
    scroll->setWidget(body);
    // setWidget turns the fill on; the panel's own background shows through.
    body->setAutoFillBackground(false);
    return scroll;
}

// Picks the body from the last part of the key. "empty" is tested first, so it also covers a
// hosted tab. A key that ends in "loading", an error or "scroll" has no body, and the caller then
// shows just the load's lines, if there are any.
QWidget* RepoPage::makeTabBody()
{
    RepoDetail& page = *m_detail;
    const QString& last = m_contentKey.last();
    if (last == QStringLiteral("empty"))
        return new EmptyRepoCard(page);
    if (last == QStringLiteral("files"))
        return new FilesTab(page);
    if (last == QStringLiteral("releases"))
        return new ReleasesTab(page);
    if (last == QStringLiteral("commits"))
        return new RepoCommits(page);
    // In a hosted key the tab's name comes before the last part, so it is looked for in the whole
    // key.
    if (m_contentKey.contains(QStringLiteral("members")))
        return new MembersTab(page);
    // This form of the key is made only while a commit is open, so openCommit() holds a value
    // here. The sha in it gives each opened commit a new view.
    if (last.startsWith(QStringLiteral("commit:")))
        return new CommitDetail(page, *page.openCommit());
    if (last == QStringLiteral("readme"))
        return new ReadmeView(page);
    if (last == QStringLiteral("no readme"))
        return new GhostEmpty(QStringLiteral("No README yet."),
            QStringLiteral("Add a README.md to tell people what ") + page.repo().name + QStringLiteral(" is."), 3);
    return nullptr;
}
