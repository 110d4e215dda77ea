#pragma once

#include "core/task_slot.h"
#include "github/gh_branch.h"
#include "github/gh_release.h"
#include "github/gh_repo.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class GitHub;
class Navigation;
class NewRelease;
class Overlays;
class Session;

// The state and verbs of the new-release panel of one repository: the tag
// (typed, or suggested from the previous release), the branch a new tag
// starts from, title, notes and kind; the repository's tags, branches and
// released tags, loaded once; generating notes from GitHub and publishing.
// Publishing closes the panel, asks the code views for the release list with
// the new release picked and says so on the toast; a failed request leaves
// its description in `problem` and every input as it was. Generate and
// publish outlive the panel: a publish that ends after it closed still does
// its other success steps, and leaves whatever panel shows then open. GUI
// thread only.
class NewReleasePanel final : public QObject {
    Q_OBJECT
public:
    enum class Kind { release, prerelease, draft };
    enum class Field { tag, title, notes };
    enum class TagStatus { loading, nothing, notTagName, alreadyReleased, existingTag, newTag };

    struct Services {
        Session& session; // the GitHub client
        NewRelease& newRelease; // cleared to close the panel
        Navigation& navigation; // the code request after publishing
        Overlays& overlays; // the toast
    };

    NewReleasePanel(Services services, GHRepo repo, QObject* parent = nullptr);
    ~NewReleasePanel() override;

    const GHRepo& repo() const { return m_repo; }
    const QString& tag() const { return m_tag; }
    void setTag(const QString& value);
    const QString& target() const { return m_target; }
    void setTarget(const QString& value);
    const QString& title() const { return m_title; }
    void setTitle(const QString& value);
    const QString& notes() const { return m_notes; }
    void setNotes(const QString& value);
    Kind kind() const { return m_kind; }
    void setKind(Kind value);
    std::optional<Field> focus() const { return m_focus; }
    void setFocus(std::optional<Field> value);

    const QList<GHBranch>& tags() const { return m_tags; }
    const QList<GHBranch>& branches() const { return m_branches; }
    const QSet<QString>& released() const { return m_released; }
    // "100 of 250 releases checked for this tag" when GitHub has more
    // releases than were read, so an older one may hold the tag; else empty.
    const QString& releasesShortfall() const { return m_releasesShortfall; }
    const std::optional<QString>& previous() const { return m_previous; }
    bool loaded() const { return m_loaded; }
    bool generating() const { return m_generating; }
    bool working() const { return m_working; }
    const std::optional<QString>& problem() const { return m_problem; }

    // Git's rules for a tag name, on the text without blanks at its ends.
    static bool isTagName(const QString& text);
    // The next version after `previous`: the last number raised after a "-"
    // or "." in a name with a "-", else the minor or patch number of
    // "v1.2" or "v1.2.3". None for other names and for numbers past 64 bits.
    static std::optional<QString> suggestTag(const QString& previous);
    // "Publish v1.2.4 →", "Save draft →", "Publishing…", "Saving…".
    static QString publishLabel(const QString& tag, Kind kind, bool working);

    bool isExistingTag() const;
    bool canPublish() const;
    TagStatus tagProblem() const;
    QString kindHint() const;

    // The request bodies as they would go out now.
    QJsonObject notesBody() const;
    QJsonObject publishBody() const;

    // Reads tags, branches and releases at once and takes them in that
    // order; a list that fails stays empty. Started once; closing the panel
    // cancels it. Without a client nothing happens.
    void load();
    void generateNotes();
    // Publishes, or puts the focus on the tag when nothing can be published.
    void publish();
    void cancel();

Q_SIGNALS:
    void changed();
    void focusChanged();

private:
    QCoro::Task<> loadAll(GitHub gh, Cancellation cancel);
    void setGenerating(bool value, std::optional<QString> problem);
    void setWorking(bool value, std::optional<QString> problem);

    Services m_services;
    GHRepo m_repo;
    QString m_tag;
    QString m_target;
    QString m_title;
    QString m_notes;
    Kind m_kind = Kind::release;
    QList<GHBranch> m_tags;
    QList<GHBranch> m_branches;
    QSet<QString> m_released;
    QString m_releasesShortfall;
    std::optional<QString> m_previous;
    bool m_loaded = false;
    bool m_generating = false;
    bool m_working = false;
    std::optional<QString> m_problem;
    std::optional<Field> m_focus;
    bool m_closed = false;
    TaskSlot m_load;
};
