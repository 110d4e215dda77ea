#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class GlassSegments;
class QBoxLayout;
class QGraphicsOpacityEffect;
class QScrollArea;
class QVBoxLayout;
class RepoDetail;
class RepoStatsLine;
class ShowCommandsSwitch;

// One repository's page in the Code section: the header (its stats, the
// clone menu, the button to its web page), the tab bar and the selected tab's
// content. It runs the page's opening load, the folder load whenever the
// browsed folder changes, and takes the code requests for its repository.
//
// The content is made anew only when what decides it changes (the tab, the
// editor, the open file, the open commit, the load's progress), never for
// the tab views' own state. Owns the page state it is given.
// GUI thread only.
class RepoPage final : public QWidget {
    Q_OBJECT
public:
    explicit RepoPage(RepoDetail* detail, QWidget* parent = nullptr);
    ~RepoPage() override;

    RepoDetail& detail() const { return *m_detail; }
    GlassSegments* tabBar() const { return m_tabs; }
    // The content shown now: the page's scroll view, or a view outside it.
    QWidget* content() const { return m_content; }

protected:
    bool event(QEvent* event) override;

private:
    // The stats line with the pushed age as of now, again every minute.
    void tickStats();
    // The terminal's switch fades in and out with the tab.
    void showSwitch(bool on);
    void showTabs();
    void showContent();
    // What decides the content: equal keys show the same views.
    QStringList contentKey() const;
    QWidget* makeContent();
    // The file page and the editor, inset like the tab bar above them.
    QWidget* inset(QWidget* view);
    QWidget* makeScrolled();
    QWidget* makeTabBody();
    // A tab the page's load doesn't decide (Actions, Security, Members): the
    // load's lines above it, and the empty-repository card in its place.
    QWidget* makeHosted();
    // The failed folder load's line and the loading line, as they stand now.
    QList<QWidget*> loadLines() const;
    void fillHostedLines();
    // The header's side insets, which the tab bar and the content share.
    QPair<int, int> sides() const;
    // Sets `layout`'s sides to the header's, now and whenever they change.
    void insetSides(QBoxLayout* layout, int top, int bottom);

    RepoDetail* m_detail;
    RepoStatsLine* m_stats;
    ShowCommandsSwitch* m_switch;
    QGraphicsOpacityEffect* m_switchFade;
    bool m_switchOn = false;
    QWidget* m_tabHolder;
    GlassSegments* m_tabs = nullptr;
    QStringList m_tabKey;
    QVBoxLayout* m_column;
    QWidget* m_content = nullptr;
    QStringList m_contentKey;
    QPointer<QBoxLayout> m_hostedLines;
    QList<QPointer<QBoxLayout>> m_insetLayouts;
    QString m_filePath; // of the open file, so a new one drops the picked lines
};
