#pragma once

#include "model/app_section.h"

#include <QWidget>

class AppModel;
class QVBoxLayout;

// What the main window shows once the user is signed in: the top bar, then
// one large card with the screen of the current section above the status
// bar, inset 8 points from the window's sides and bottom. Changing the
// section closes an open dropdown.
//
// GUI thread; only the shell makes it (it reads the model's state objects).
class MainView final : public QWidget {
    Q_OBJECT
public:
    // The screen a section shows: settings always its own; without any
    // repository the no-repository view; else the section's.
    enum class Screen { settings, noRepository, inbox, missions, code, changes };
    static Screen screenFor(AppSection section, bool hasRepository);

    explicit MainView(AppModel& model, QWidget* parent = nullptr);

    Screen screen() const { return m_screen; }
    QWidget* screenWidget() const { return m_screenWidget; }

private:
    void showScreen();
    QWidget* makeScreen(Screen screen);

    AppModel& m_model;
    QVBoxLayout* m_card;
    Screen m_screen = Screen::inbox;
    QWidget* m_screenWidget = nullptr;
};
