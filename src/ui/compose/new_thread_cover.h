#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class CentredSheet;
class Compose;
class NewThreadPanel;
class Overlays;
class QWidget;
class Session;

// Shows the new-thread panel on the kit's sheet over `host` (the dark cover)
// while Compose::newThread is set and a repository resolves; a click on the
// cover closes it. Opening the same kind for the same repository keeps the
// panel as typed; another kind or repository gets a fresh one. GUI thread
// only; the state objects outlive it.
class NewThreadCover : public QObject {
    Q_OBJECT
public:
    NewThreadCover(Compose& compose, Session& session, Overlays& overlays, QWidget* host);

    // The panel shown or coming in; none while closed or leaving.
    NewThreadPanel* panel() const;
    CentredSheet* sheet() const { return m_sheet; }

private:
    void refresh();

    Compose& m_compose;
    Session& m_session;
    Overlays& m_overlays;
    QWidget* m_host;
    QPointer<CentredSheet> m_sheet;
    QString m_panelKey;
};
