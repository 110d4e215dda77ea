#pragma once

#include <QString>
#include <QWidget>

class Compose;
class NewThreadPanel;
class Session;
class Overlays;

// The dark cover over the main view while a new-thread panel is open, with
// the panel centred on it. A click on the cover closes the panel. Opening
// the same kind for the same repository keeps the panel as typed; another
// kind or repository gets a fresh one. It follows its parent's size.
// GUI thread only; the state objects outlive it.
class NewThreadCover : public QWidget {
    Q_OBJECT
public:
    NewThreadCover(Compose& compose, Session& session, Overlays& overlays, QWidget* parent);

    NewThreadPanel* panel() const { return m_panel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void placePanel();

    Compose& m_compose;
    Session& m_session;
    Overlays& m_overlays;
    NewThreadPanel* m_panel = nullptr;
    QString m_panelKey;
};
