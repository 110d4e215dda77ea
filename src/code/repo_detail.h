#pragma once

#include "agenthelp/code_ask.h"
#include "code/code_services.h"
#include "code/edit_target.h"
#include "code/file_text.h"
#include "records/line_span.h"
#include "core/change_coalescer.h"
#include "github/gh_commit.h"
#include "github/gh_content.h"
#include "github/gh_release.h"
#include "github/gh_repo.h"
#include "markdown/repo_pictures.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

class CodeTarget;
class CommitHistory;
class GitHub;
struct CodeRequest;

// One repository's page in the Code section: the state its tabs share (the
// README, the folder browsed and its listing, the open file, the file in the
// editor, the commit list and the open commit, the releases), the page's
// loads, and the code requests it turns into a tab and a selection.
//
// It lives exactly as long as the page shown for its repository; another
// repository gets a new one. Every setter is silent for an equal value and
// notes its flag on `changes()`. Loads run on the GUI thread and may outlive
// the page: they hold it weakly. GUI thread only.
class RepoDetail final : public QObject {
    Q_OBJECT
public:
    struct Tab {
        QString id; // "readme", "files", "commits", "releases", "actions", "security", "members", "terminal"
        QString label;
        friend bool operator==(const Tab&, const Tab&) = default;
    };

    enum class Change : ChangeCoalescer::Flags {
        tab = 1u << 0,
        readme = 1u << 1,
        dir = 1u << 2,
        entries = 1u << 3,
        file = 1u << 4,
        editing = 1u << 5,
        commitPath = 1u << 6,
        openCommit = 1u << 7,
        releases = 1u << 8,
        pickedRelease = 1u << 9,
        securityPackage = 1u << 10,
        actionsRun = 1u << 11,
        securityCount = 1u << 12,
        empty = 1u << 13,
        picked = 1u << 14,
        loaded = 1u << 15,
        loadError = 1u << 16,
    };
    Q_DECLARE_FLAGS(Changes, Change)

    RepoDetail(GHRepo repo, CodeServices services, QObject* parent = nullptr);
    ~RepoDetail() override;

    const GHRepo& repo() const { return m_repo; }
    const CodeServices& services() const { return m_services; }
    ChangeCoalescer& changes() { return m_changes; }
    // The user may push: the record's permissions say so.
    bool canPush() const;

    // ---- Page state ----
    const QString& tab() const { return m_tab; }
    void setTab(const QString& value);
    const std::optional<QString>& readme() const { return m_readme; }
    void setReadme(const std::optional<QString>& value);
    const QString& readmeName() const { return m_readmeName; }
    // The README's and release notes' own pictures: files of the default
    // branch, or of the ref a raw address on the repository's page names,
    // read through the signed-in client.
    RepoPictures readmePictures() const;
    void setReadmeName(const QString& value);
    // The folder browsed in the Files tab; empty is the root.
    const QString& dir() const { return m_dir; }
    void setDir(const QString& value);
    const QList<GHContent>& entries() const { return m_entries; }
    void setEntries(const QList<GHContent>& value);
    const std::optional<FileText>& file() const { return m_file; }
    void setFile(const std::optional<FileText>& value);
    const std::optional<EditTarget>& editing() const { return m_editing; }
    void setEditing(const std::optional<EditTarget>& value);
    // The Commits tab's path filter; none is every commit.
    const std::optional<QString>& commitPath() const { return m_commitPath; }
    void setCommitPath(const std::optional<QString>& value);
    CommitHistory& commitHistory() const { return *m_commitHistory; }
    const std::optional<GHCommit>& openCommit() const { return m_openCommit; }
    void setOpenCommit(const std::optional<GHCommit>& value);
    const QList<GHRelease>& releases() const { return m_releases; }
    void setReleases(const QList<GHRelease>& value);
    const std::optional<qint64>& pickedRelease() const { return m_pickedRelease; }
    void setPickedRelease(const std::optional<qint64>& value);
    const std::optional<QString>& securityPackage() const { return m_securityPackage; }
    void setSecurityPackage(const std::optional<QString>& value);
    const std::optional<qint64>& actionsRun() const { return m_actionsRun; }
    void setActionsRun(const std::optional<qint64>& value);
    const std::optional<qint64>& securityCount() const { return m_securityCount; }
    void setSecurityCount(const std::optional<qint64>& value);
    // The repository has no commits yet.
    bool empty() const { return m_empty; }
    void setEmpty(bool value);
    // Lines selected in the open file.
    const std::optional<LineSpan>& picked() const { return m_picked; }
    void setPicked(const std::optional<LineSpan>& value);
    // The opening load has finished.
    bool loaded() const { return m_loaded; }
    void setLoaded(bool value);
    // The last failed folder load's description.
    const std::optional<QString>& loadError() const { return m_loadError; }
    void setLoadError(const std::optional<QString>& value);

    // ---- The page (repository page) ----
    QList<Tab> tabs() const;
    QString securityLabel() const;
    // Loads the README, the root listing and the releases once the page shows.
    QCoro::Task<> loadPage();
    // Lists `dir` into `entries` (the root's README name too), or marks the
    // repository empty, or sets `loadError`.
    QCoro::Task<> loadDirectory();
    // The first 20 releases; throws the client's error.
    static QCoro::Task<QList<GHRelease>> loadReleases(GitHub gh, GHRepo repo);
    QCoro::Task<> loadRelease(qint64 id);
    QCoro::Task<> loadCommit(QString sha);
    // Takes the navigation's code request when it names this repository.
    void handleCodeRequest(const std::optional<CodeRequest>& request);
    // The editor closed: with the committed text after a direct commit.
    void finishEditing(const std::optional<QString>& committedText);
    // Folders first, then by lower-cased name.
    static bool entryOrder(const GHContent& a, const GHContent& b);
    // The code requests the page shows in the application: commits,
    // releases, runs, Actions and Security.
    static bool showsTarget(const CodeTarget& target);

    // ---- Files and README tabs ----
    // "empty", "2 folders · 1 file"…
    QString directorySummary() const;
    void openEntry(const GHContent& entry);
    // Opens the entry's text from the default branch (above 1,000,000 bytes,
    // as too large without asking); a later file click or a move to another
    // folder before it ends drops it; a failure is a toast.
    QCoro::Task<> loadFile(GHContent entry);
    void goToRoot();
    void openCrumb(const QStringList& pieces, int index);
    void goUp();
    void showHistory(const QString& path);
    QCoro::Task<> editFile(QString path);
    void copyFile(const FileText& file);
    void closeFile();
    // Hands the question, with the picked lines (or the first 400), to the
    // repository's code mission.
    void askAboutLines(const QString& question, const FileText& file);

private:
    // Shows `file` (none: the listing); the pick goes with the file it was made in.
    void showFile(const std::optional<FileText>& file);
    // Bumped by every file load and folder move: a load that finds it moved on
    // was superseded by a later click, or the person left the folder.
    quint64 m_fileTurn = 0;

public:
    // ---- Asking about lines ----
    // The ask box's placeholder for the shown file.
    QString askPrompt(const QString& path) const;
    // The stored question about `path`, and the line its card goes under.
    std::optional<std::pair<int, CodeAsk>> inlineAsk(const QString& path) const;

private:
    template <class T>
    void assign(T& field, const T& value, Change flag);

    GHRepo m_repo;
    CodeServices m_services;
    ChangeCoalescer m_changes;
    CommitHistory* m_commitHistory;

    QString m_tab;
    std::optional<QString> m_readme;
    QString m_readmeName = QStringLiteral("README.md");
    QString m_dir;
    QList<GHContent> m_entries;
    std::optional<FileText> m_file;
    std::optional<EditTarget> m_editing;
    std::optional<QString> m_commitPath;
    std::optional<GHCommit> m_openCommit;
    QList<GHRelease> m_releases;
    std::optional<qint64> m_pickedRelease;
    std::optional<QString> m_securityPackage;
    std::optional<qint64> m_actionsRun;
    std::optional<qint64> m_securityCount;
    bool m_empty = false;
    std::optional<LineSpan> m_picked;
    bool m_loaded = false;
    std::optional<QString> m_loadError;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(RepoDetail::Changes)
