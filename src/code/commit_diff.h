#pragma once

#include "core/cancellation.h"
#include "github/diff_line.h"
#include "github/gh_commit.h"
#include "github/gh_repo.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class GitHub;

// One commit's diff as its page shows it: loading, then loaded (the parsed
// lines, at most 4000, and the whole commit's counts) or failed (the error's
// text). It lives with the page; a new page loads again. GUI thread only.
class CommitDiff final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 lineCap = 4000;

    // The files and lines the whole commit changes, kept lines or not.
    struct Totals {
        qsizetype files = 0;
        qsizetype added = 0;
        qsizetype deleted = 0;
        friend bool operator==(const Totals&, const Totals&) = default;
    };

    explicit CommitDiff(QObject* parent = nullptr);

    const QList<DiffLine>& diff() const { return m_diff; }
    bool loaded() const { return m_loaded; }
    const std::optional<QString>& loadError() const { return m_loadError; }
    const Totals& totals() const { return m_totals; }
    // The commit has more diff lines than are kept.
    bool cut() const { return m_cut; }

    // Asks GitHub for the commit as a unified diff. Without a client nothing
    // changes; once `cancel` fired or this object is gone, the answer is
    // dropped.
    QCoro::Task<> load(std::optional<GitHub> gh, GHRepo repo, QString sha, Cancellation cancel = {});

    // The message after its first line break, trimmed; "" for one line.
    static QString messageBody(const QString& message);
    // How many records of `diff` are of `kind` ("file", "add", "del").
    static qsizetype countOf(const QList<DiffLine>& diff, QLatin1String kind);
    // "0 files changed", "1 file changed", "2 files changed".
    static QString filesChanged(qsizetype files);
    // "by ada · 3h ago", with "you" for the signed-in login.
    static QString byline(const GHCommit& commit, const QString& me, const QDateTime& now);

Q_SIGNALS:
    void changed();

private:
    QList<DiffLine> m_diff;
    Totals m_totals;
    bool m_cut = false;
    bool m_loaded = false;
    std::optional<QString> m_loadError;
};
