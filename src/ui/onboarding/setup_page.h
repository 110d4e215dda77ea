#pragma once

#include <QWidget>

class QVBoxLayout;
class Welcome;

// The welcome screen's last page: whether the application is ready, the
// greeting, and the checklist of what it found (the account, the
// repositories, what waits) and what the person may still choose (opening at
// login, the tray icon, the agent). Every line follows the model as start-up
// runs behind the page. GUI thread only; `welcome` outlives the page.
class SetupPage : public QWidget {
    Q_OBJECT
public:
    explicit SetupPage(Welcome& welcome, QWidget* parent = nullptr);

private:
    QWidget* readinessLine();
    QWidget* checklist();
    QWidget* agentValue();
    void refreshFacts();

    Welcome& m_welcome;
    QWidget* m_facts = nullptr;
    QVBoxLayout* m_factRows = nullptr;
};
