#pragma once

#include <QDateTime>
#include <QWidget>

class QVBoxLayout;
class Session;

// The screen of the main window while the application signs in: a
// terminal-like card that names the start-up step in progress, or, when
// start-up failed, the failure in one line with the shell commands that fix
// it (and a copy button), the countdown to the automatic retry, and "open
// terminal", "check now" or "try now", and "quit".
//
// Shows what `session` holds (phase, start-up step, retry time, retrying)
// and follows its changes. "check now" / "try now" call
// Session::retryStartNow; "quit" emits quitRequested, which the application
// answers by quitting. A contour map (TopoMap) draws itself behind the card,
// over the whole screen. The countdown
// and the "copied" mark run on the model clock of the window's overlay layer.
// GUI thread only; `session` outlives the screen.
class LoadingScreen : public QWidget {
    Q_OBJECT
public:
    explicit LoadingScreen(Session& session, QWidget* parent = nullptr);

    // "reading gh auth token", "signing in to github", "loading repositories"
    // (from step 2 on).
    static QString bootText(int step);
    // "v" and the application's version.
    static QString versionText();
    // "retrying in 7s", or past 90 seconds "retrying at " and the time.
    static QString countdownText(const QDateTime& retryAt, const QDateTime& now);

Q_SIGNALS:
    void quitRequested();
    // The copy button's mark: "copied" for 1.6 s after a copy.
    void copiedChanged(bool copied);

private:
    void rebuild();
    QWidget* bootLine() const;
    QWidget* failurePanel();
    QWidget* statusLine() const;
    QWidget* commandsBox();
    void copyCommands();
    void setCopied(bool copied);

    Session& m_session;
    QWidget* m_third = nullptr;
    QVBoxLayout* m_card;
    bool m_copied = false;
};
