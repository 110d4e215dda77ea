#pragma once

#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include <functional>

class ChangesScreenState;
class ChangesAsk;
class Overlays;
class QGraphicsOpacityEffect;
class QScrollArea;
class QVBoxLayout;
class ShellRun;
class WorkingCopy;

// The card over the ask box: the latest question to the agent with its
// outcome (working with the seconds it has taken and "stop"; failed with its
// line; done with the answer, the commit message handed to the commit box,
// the files it changed with "undo", and chips for its next steps), or, while
// "show commands" is on, the latest typed command with its output when that
// came later; while it is off, only a command that still runs. "dismiss"
// hides the item shown until a new one comes; with nothing to show the card
// is hidden. GUI thread; the screen's state and the overlays outlive it.
class ChangesAnswer final : public QWidget {
    Q_OBJECT
public:
    // What the card shows: a question, a command run, or neither.
    struct Item {
        ChangesAsk* ask = nullptr;
        ShellRun* run = nullptr;
        friend bool operator==(const Item&, const Item&) = default;
    };

    // `nextStep`: asks a next step's text as a new question.
    ChangesAnswer(ChangesScreenState& screen, Overlays& overlays, std::function<void(const QString&)> nextStep,
        QWidget* parent = nullptr);

    // The last question unless dismissed and the last command unless
    // dismissed, or finished while not `showCommands`; of both the later (the
    // command on a tie).
    static Item current(
        const QList<ChangesAsk*>& asks, const QList<ShellRun*>& shells, bool showCommands, const QSet<QUuid>& hidden);
    // "a.txt, b.txt" for fewer than four paths, else the first two names and
    // " and N more".
    static QString fileList(const QStringList& paths);

    Item shown() const { return m_item; }
    // Hides the shown item; the card fades out.
    void dismiss();
    // Fades the card in on a spring ("answerSpring").
    void fadeIn();

Q_SIGNALS:
    // The card's height changed (it was rebuilt, shown or hidden).
    void resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();
    void rebuild();
    void fitHeight();
    void showQuestion(ChangesAsk& ask);
    void showRun(ShellRun& run);
    QWidget* questionState(ChangesAsk& ask);
    QWidget* doneLine(ChangesAsk& ask);
    // "changed" and the files, or "put back" once undone.
    QWidget* changedFiles(ChangesAsk& ask);
    QWidget* undoButton(ChangesAsk& ask);
    QWidget* bottomRow(ChangesAsk& ask);
    void undo(ChangesAsk& ask);
    void fade(double from, double to, std::function<void()> done);

    ChangesScreenState& m_screen;
    WorkingCopy& m_copy;
    Overlays& m_overlays;
    std::function<void(const QString&)> m_nextStep;
    QSet<QUuid> m_hidden;
    Item m_item;
    QPointer<QObject> m_watched;
    QPointer<ShellRun> m_watchedRun;
    QPointer<QGraphicsOpacityEffect> m_fade;
    QScrollArea* m_scroll;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_column = nullptr;
};
