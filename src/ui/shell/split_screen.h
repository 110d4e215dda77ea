#pragma once

#include <QWidget>

class MissionList;
class Navigation;
class PanelCard;
class QVariantAnimation;
class Repositories;
class StatusBar;
class SyncWarning;

// The body of every list-and-detail screen: a list panel and a detail panel,
// each a rounded card, 8 points apart. The list can be hidden
// (Navigation::showListPanel; it slides out to the leading edge in 0.18 s)
// and the detail then takes the whole width. While the last sync failed the
// list carries the sync warning at its foot; while the list is hidden the
// detail's status bar carries it instead. The detail's foot is the status
// bar. Widths follow the card environment's `tight` and the screen's `slim`
// (the inbox's list). It draws its own cards (CardEnvironment::ownsCards).
// GUI thread only; the sources outlive it.
class SplitScreen : public QWidget {
    Q_OBJECT
public:
    SplitScreen(Repositories& repositories, Navigation& navigation, MissionList& missions, bool slim, QWidget* list,
        QWidget* detail, QWidget* parent = nullptr);

    // The list panel's width for a screen `width` points wide, and the list
    // content's side inset.
    static double listWidth(double width, bool slim, bool tight);
    static int listInset(bool slim, bool tight);

    StatusBar* statusBar() const { return m_status; }
    PanelCard* listPanel() const { return m_listCard; }
    PanelCard* detailPanel() const { return m_detailCard; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void relayout();
    void listShownChanged();

    Navigation& m_navigation;
    bool m_slim;
    QWidget* m_listHolder; // the list content, inset at its sides
    PanelCard* m_listCard;
    PanelCard* m_detailCard;
    StatusBar* m_status;
    QVariantAnimation* m_slide;
    double m_shown = 1; // 0 hidden … 1 shown
};
