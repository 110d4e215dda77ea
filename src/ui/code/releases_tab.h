#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

class GhostEmpty;
class OutlineOverlay;
class QAbstractButton;
class QVBoxLayout;
class RepoDetail;
class TabHeader;
struct GHRelease;

// The Releases tab of a repository page: a header with the count (and, for
// those who may push, "new release"), then a card per release in the page's
// order (tag, badge, title, age, a link to its page, the notes), the picked
// release outlined; once loaded without releases, an empty card. Loads
// nothing: it redraws as the page's releases, picked release and loaded flag
// change. GUI thread only.
class ReleasesTab final : public QWidget {
    Q_OBJECT
public:
    explicit ReleasesTab(RepoDetail& page, QWidget* parent = nullptr);

    // The shown cards' release ids, in order (for the eye and for tests).
    QList<qint64> cardIds() const;
    // The release whose card is outlined, if any is shown.
    std::optional<qint64> outlinedId() const;

private:
    void rebuild();
    void outline();
    void openNewRelease();
    QWidget* card(const GHRelease& release, std::optional<qint64> latestId);
    QWidget* row(const GHRelease& release, std::optional<qint64> latestId);
    QWidget* notes(const GHRelease& release);

    RepoDetail& m_page;
    TabHeader* m_header;
    QPointer<QAbstractButton> m_newRelease;
    QVBoxLayout* m_body;
    QList<qint64> m_ids;
    QHash<qint64, OutlineOverlay*> m_outlines;
};
