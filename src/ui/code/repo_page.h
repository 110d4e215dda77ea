#pragma once

#include <QStringList>
#include <QWidget>

class GlassSegments;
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

private:
    // The terminal's switch fades in and out with the tab.
    void showSwitch(bool on);
    void showTabs();
    void showContent();
    // What decides the content: equal keys show the same views.
    QStringList contentKey() const;
    QWidget* makeContent();
    // The file page and the editor, inset like the tab bar above them.
    static QWidget* inset(QWidget* view);
    QWidget* makeScrolled();
    QWidget* makeTabBody();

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
    QString m_filePath; // of the open file, so a new one drops the picked lines
};
