/*
 * Runs the form for one repository's new release. load starts loadAll, which fills the tag, branch
 * and release lists and may suggest a tag; until m_loaded is set, tagProblem answers loading and
 * canPublish refuses. Edits go through the setters, and the hint and request bodies are worked out
 * from the fields at each call. generateNotes and publish send copies of that state through
 * coroutines that hold a guarded pointer to the panel, and both report through the one m_problem.
 * Clearing the holder in Services closes the panel, and its signal sets m_closed.
 */
#include "admin/new_release_panel.h"

#include "admin/new_release.h"
#include "core/spawn.h"
#include "core/text_cutting.h"
#include "github/failure_log.h"
#include "github/github.h"
#include "github/github_error.h"
#include "github/json_codec.h"
#include "github/paged_list.h"
#include "model/code_request.h"
#include "model/navigation.h"
#include "model/overlays.h"
#include "model/session.h"

#include <QPointer>
#include <QRegularExpression>

#include <limits>

namespace {

// GitHub's answer to generate-notes; a reply without either key fails.
struct GeneratedNotes {
    QString name;
    QString body;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"name">(&GeneratedNotes::name),
            jsonField<"body">(&GeneratedNotes::body),
        };
    }
};

// The page limit for tags and for branches. isExistingTag knows only the tags read within it.
constexpr int listPages = 3;

QString reposPath(const GHRepo& repo) { return QStringLiteral("repos/") + repo.fullName; }

// A list that fails for any reason counts as empty.
template <class T>
QCoro::Task<T> listOrEmpty(QCoro::Task<T> request, QString what)
{
    // Whatever the request throws ends here, so a list cut short by cancelling also comes back
    // empty. loadAll must therefore ask the cancellation itself before it trusts the lists.
    try {
        co_return co_await std::move(request);
    } catch (...) {
        logFailure(what, std::current_exception());
        co_return T{};
    }
}

// The decimal digits plus one, or none when they don't fit 64 bits.
std::optional<QString> raised(const QString& digits)
{
    // Digits that don't fit clear ok; the largest value is refused separately, because adding one
    // to it would overflow. "9" gives "10".
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok, 10);
    if (!ok || value == std::numeric_limits<qint64>::max())
        return std::nullopt;
    return QString::number(value + 1);
}

} // namespace

NewReleasePanel::NewReleasePanel(Services services, GHRepo repo, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_repo(std::move(repo))
    , m_load(this, QStringLiteral("loading a repository's tags and releases"))
{
    // Once the holder has left this repository, this showing is over, even if
    // the object lives on while it fades or a later showing of it opens.
    connect(&m_services.newRelease, &NewRelease::repoChanged, this, [this] {
        // Only the full name is compared, so new details of the same repository don't end the
        // showing. Once set, m_closed is never cleared.
        const std::optional<GHRepo>& shown = m_services.newRelease.repo();
        if (!shown || shown->fullName != m_repo.fullName)
            m_closed = true;
    });
}

NewReleasePanel::~NewReleasePanel() = default;

// Like the setters down to setKind, this is silent on an equal value, so a view that answers
// changed() by writing the same text back doesn't start a loop.
void NewReleasePanel::setTag(const QString& value)
{
    if (m_tag == value)
        return;
    m_tag = value;
    Q_EMIT changed();
}

void NewReleasePanel::setTarget(const QString& value)
{
    if (m_target == value)
        return;
    m_target = value;
    Q_EMIT changed();
}

void NewReleasePanel::setTitle(const QString& value)
{
    if (m_title == value)
        return;
    m_title = value;
    Q_EMIT changed();
}

void NewReleasePanel::setNotes(const QString& value)
{
    if (m_notes == value)
        return;
    m_notes = value;
    Q_EMIT changed();
}

void NewReleasePanel::setKind(Kind value)
{
    if (m_kind == value)
        return;
    m_kind = value;
    Q_EMIT changed();
}

void NewReleasePanel::setFocus(std::optional<Field> value)
{
    m_focus = value;
    // Asked again even when equal: the field may have lost the keyboard meanwhile.
    Q_EMIT focusChanged();
}

bool NewReleasePanel::isTagName(const QString& text)
{
    // Blanks at the ends are forgiven because the request bodies trim them too; a blank inside, as
    // in "v1 .2", is refused below.
    const QString name = trimBlanks(text);
    if (name.isEmpty() || name.contains(QStringLiteral("..")) || name.startsWith(u'-') || name.endsWith(u'.'))
        return false;
    static const QString refused = QStringLiteral(" ~^:?*[\\\t\n");
    return std::none_of(name.cbegin(), name.cend(), [](QChar c) { return refused.contains(c); });
}

std::optional<QString> NewReleasePanel::suggestTag(const QString& previous)
{
    static const QRegularExpression numbered(
        QStringLiteral("^(.*[.-])([0-9]+)$"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression version(QStringLiteral("^(v?)([0-9]+)\\.([0-9]+)(?:\\.([0-9]+))?$"));
    // "v1.2.0-beta.3" splits into "v1.2.0-beta." and "3" and gives "v1.2.0-beta.4". In
    // "v1.2.0-rc1" the digits don't follow a "-" or ".", so this match fails; the version pattern
    // has no place for a "-" either, and the result is none.
    if (previous.contains(u'-')) {
        const QRegularExpressionMatch match = numbered.match(previous);
        if (match.hasMatch()) {
            const std::optional<QString> next = raised(match.captured(2));
            return next ? std::optional(match.captured(1) + *next) : std::nullopt;
        }
    }
    const QRegularExpressionMatch match = version.match(previous);
    if (!match.hasMatch())
        return std::nullopt;
    // The last number present is the one raised: "v1.2" gives "v1.3" and "1.4.9" gives "1.4.10". A
    // lone "v3" has already failed the match.
    const QString head = match.captured(1) + match.captured(2) + u'.';
    if (match.hasCaptured(4)) {
        const std::optional<QString> patch = raised(match.captured(4));
        return patch ? std::optional(head + match.captured(3) + u'.' + *patch) : std::nullopt;
    }
    const std::optional<QString> minor = raised(match.captured(3));
    return minor ? std::optional(head + *minor) : std::nullopt;
}

QString NewReleasePanel::publishLabel(const QString& tag, Kind kind, bool working)
{
    if (working)
        return kind == Kind::draft ? QStringLiteral("Saving…") : QStringLiteral("Publishing…");
    if (kind == Kind::draft)
        return QStringLiteral("Save draft →");
    const QString trimmed = trimBlanks(tag);
    // A tag over 16 characters is cut to exactly 16, nine from the start, the ellipsis and six
    // from the end: "v2024.10.01-beta1" shows as "v2024.10.…-beta1".
    const QString shortTag = trimmed.isEmpty() ? QStringLiteral("release")
        : trimmed.size() > 16                  ? trimmed.left(9) + u'…' + trimmed.right(6)
                                               : trimmed;
    return QStringLiteral("Publish ") + shortTag + QStringLiteral(" →");
}

bool NewReleasePanel::isExistingTag() const
{
    const QString name = trimBlanks(m_tag);
    return std::any_of(m_tags.cbegin(), m_tags.cend(), [&name](const GHBranch& tag) { return tag.name == name; });
}

bool NewReleasePanel::canPublish() const
{
    // m_working keeps a second publish from starting while one is under way. m_released holds
    // trimmed-free names as GitHub sent them, so the typed tag is trimmed before the lookup.
    return m_loaded && !m_working && isTagName(m_tag) && !m_released.contains(trimBlanks(m_tag));
}

NewReleasePanel::TagStatus NewReleasePanel::tagProblem() const
{
    if (!m_loaded)
        return TagStatus::loading;
    // The order of the tests decides the answer: a tag that exists and also has a release must
    // read alreadyReleased, so m_released is asked before isExistingTag.
    const QString name = trimBlanks(m_tag);
    if (name.isEmpty())
        return TagStatus::nothing;
    if (!isTagName(name))
        return TagStatus::notTagName;
    if (m_released.contains(name))
        return TagStatus::alreadyReleased;
    return isExistingTag() ? TagStatus::existingTag : TagStatus::newTag;
}

QString NewReleasePanel::kindHint() const
{
    switch (m_kind) {
    case Kind::prerelease:
        return QStringLiteral("marked as not ready for production");
    case Kind::draft:
        return QStringLiteral("only people with push access see a draft");
    case Kind::release:
        break;
    }
    return QStringLiteral("becomes the latest release of ") + m_repo.name;
}

QJsonObject NewReleasePanel::notesBody() const
{
    QJsonObject body{{QStringLiteral("tag_name"), trimBlanks(m_tag)}, {QStringLiteral("target_commitish"), m_target}};
    // GitHub refuses a previous tag it doesn't have; one seen only in the
    // releases may lie beyond the tags loaded.
    if (m_previous
        && std::any_of(m_tags.cbegin(), m_tags.cend(), [this](const GHBranch& tag) { return tag.name == *m_previous; }))
        body.insert(QStringLiteral("previous_tag_name"), *m_previous);
    return body;
}

QJsonObject NewReleasePanel::publishBody() const
{
    // A blank title falls back to the tag. draft and prerelease come from the one m_kind, so they
    // are never both true.
    const QString tag = trimBlanks(m_tag);
    const QString title = trimBlanks(m_title);
    QJsonObject body{
        {QStringLiteral("tag_name"), tag},
        {QStringLiteral("name"), title.isEmpty() ? tag : title},
        {QStringLiteral("body"), m_notes},
        {QStringLiteral("draft"), m_kind == Kind::draft},
        {QStringLiteral("prerelease"), m_kind == Kind::prerelease},
    };
    // An existing tag is released where it points.
    if (!isExistingTag())
        body.insert(QStringLiteral("target_commitish"), m_target);
    return body;
}

void NewReleasePanel::load()
{
    // Without a client m_loaded stays false, which keeps canPublish false as well.
    const std::optional<GitHub>& gh = m_services.session.gh();
    if (!gh)
        return;
    m_target = m_repo.defaultBranch;
    Q_EMIT changed();
    m_load.start([this, client = *gh](Cancellation cancel) { return loadAll(client, cancel); });
}

QCoro::Task<> NewReleasePanel::loadAll(GitHub gh, Cancellation cancel)
{
    // The panel may be destroyed during an await, so members are read before the first one and
    // touched again only after self has been tested.
    QPointer<NewReleasePanel> self(this);
    const GitHub client = gh.cancelledBy(cancel);
    const QString base = reposPath(m_repo);
    // All three go out before any is awaited.
    QCoro::Task<QList<GHBranch>> tags =
        listOrEmpty(client.getAllPages<GHBranch>(base + QStringLiteral("/tags"), {}, listPages),
            QStringLiteral("Reading the tags of ") + m_repo.fullName);
    QCoro::Task<QList<GHBranch>> branches =
        listOrEmpty(client.getAllPages<GHBranch>(base + QStringLiteral("/branches"), {}, listPages),
            QStringLiteral("Reading the branches of ") + m_repo.fullName);
    QCoro::Task<PagedList<GHRelease>> releases =
        listOrEmpty(getCountedPages<GHRelease>(client, base + QStringLiteral("/releases"), {}, 1),
            QStringLiteral("Reading the releases of ") + m_repo.fullName);
    // Awaiting one after another costs no extra time, since QCoro tasks start running when they
    // are called. The results wait in locals so that the panel takes them all in one change.
    QList<GHBranch> tagList = co_await std::move(tags);
    QList<GHBranch> branchList = co_await std::move(branches);
    const PagedList<GHRelease> releaseList = co_await std::move(releases);
    if (!self || cancel.isCancelled())
        co_return;
    m_tags = std::move(tagList);
    m_branches = std::move(branchList);
    m_released.clear();
    m_previous.reset();
    const QString part = partOfList(releaseList.items.size(), releaseList.total, QStringLiteral("releases"));
    m_releasesShortfall = part.isEmpty() ? part : part + QStringLiteral(" checked for this tag");
    // A draft's tag counts as taken, but a draft can't be the previous release: that is the first
    // entry in GitHub's order that isn't a draft. Without one, the first tag stands in.
    for (const GHRelease& release : releaseList.items) {
        m_released.insert(release.tagName);
        if (!m_previous && !release.draft)
            m_previous = release.tagName;
    }
    if (!m_previous && !m_tags.isEmpty())
        m_previous = m_tags.first().name;
    // A tag typed while the lists were loading is kept. With "v1.2.3" as the previous release the
    // field gets "v1.2.4", or stays empty if that name already has a tag or a release.
    if (m_tag.isEmpty() && m_previous) {
        // A suggestion that is taken already would only be refused.
        const std::optional<QString> next = suggestTag(*m_previous);
        const bool taken = next
            && (m_released.contains(*next) || std::any_of(m_tags.cbegin(), m_tags.cend(), [&next](const GHBranch& tag) {
                   return tag.name == *next;
               }));
        if (next && !taken)
            m_tag = *next;
    }
    // The members were written directly, not through the setters, so this one signal announces
    // lists, suggestion and loaded state together.
    m_loaded = true;
    Q_EMIT changed();
}

void NewReleasePanel::setGenerating(bool value, std::optional<QString> problem)
{
    // Flag and problem change under one signal. Passing no problem clears the old one, which is
    // how a new request starts.
    m_generating = value;
    m_problem = std::move(problem);
    Q_EMIT changed();
}

void NewReleasePanel::setWorking(bool value, std::optional<QString> problem)
{
    m_working = value;
    m_problem = std::move(problem);
    Q_EMIT changed();
}

void NewReleasePanel::generateNotes()
{
    const std::optional<GitHub>& gh = m_services.session.gh();
    if (!gh)
        return;
    setGenerating(true, std::nullopt);
    // The lambda captures nothing and takes its values as parameters: those are copied into the
    // coroutine and last across the await, while captures would die with the temporary lambda.
    spawn(
        [](QPointer<NewReleasePanel> panel, GitHub gh, QString path, QJsonObject body) -> QCoro::Task<> {
            try {
                const GeneratedNotes notes = co_await gh.request<GeneratedNotes>("POST", path, body);
                if (!panel)
                    co_return;
                // The notes are read after the reply, so text typed during the wait is kept: "Hi"
                // and a reply of "Fixes" become "Hi", a blank line, then "Fixes". Blank notes are
                // replaced, and the title is filled only if it is still blank.
                const QString typed = panel->m_notes;
                panel->m_notes = typed.trimmed().isEmpty() ? notes.body : typed + QStringLiteral("\n\n") + notes.body;
                if (trimBlanks(panel->m_title).isEmpty())
                    panel->m_title = notes.name;
                // The current problem is passed back unchanged, because a publish running at the
                // same time may have reported its failure there.
                panel->setGenerating(false, panel->m_problem);
            } catch (...) {
                if (panel)
                    panel->setGenerating(false, errorSentence(std::current_exception()));
            }
        }(this, *gh, reposPath(m_repo) + QStringLiteral("/releases/generate-notes"), notesBody()),
        this, QStringLiteral("generating release notes"));
}

void NewReleasePanel::publish()
{
    const std::optional<GitHub>& gh = m_services.session.gh();
    // This also catches a call during a running publish: it sends nothing and only moves the
    // focus.
    if (!canPublish() || !gh) {
        setFocus(Field::tag);
        return;
    }
    setWorking(true, std::nullopt);
    // The toast text is fixed now, with the request body, since the fields can still change before
    // GitHub answers.
    const QString tag = trimBlanks(m_tag);
    const QString toast = m_kind == Kind::draft ? QStringLiteral("Saved ") + tag + QStringLiteral(" as a draft")
                                                : QStringLiteral("Published ") + tag;
    spawn(
        [](QPointer<NewReleasePanel> panel, Services services, GitHub gh, QString fullName, QString path,
            QJsonObject body, QString toast) -> QCoro::Task<> {
            try {
                const GHRelease release = co_await gh.request<GHRelease>("POST", path, body);
                // Only this panel closes: the person may have opened another since.
                if (panel && !panel->m_closed)
                    services.newRelease.setRepo(std::nullopt);
                services.navigation.setCodeRequest(CodeRequest{fullName, CodeTarget::releases(release.id)});
                services.overlays.showToast(toast);
                // Clearing the holder above may have led to the panel's end, so the pointer is
                // tested again. As in generateNotes, a problem set meanwhile is kept.
                if (panel)
                    panel->setWorking(false, panel->m_problem);
            } catch (...) {
                if (panel)
                    panel->setWorking(false, errorSentence(std::current_exception()));
            }
        }(this, m_services, *gh, m_repo.fullName, reposPath(m_repo) + QStringLiteral("/releases"), publishBody(),
                                                 toast),
        this, QStringLiteral("publishing a release"));
}

// The resulting signal sets m_closed, so a publish still under way won't clear a later showing
// when it ends.
void NewReleasePanel::cancel() { m_services.newRelease.setRepo(std::nullopt); }
