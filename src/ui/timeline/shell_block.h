#pragma once

#include <QPointer>
#include <QWidget>

class KitLabel;
class ShellBlockOutput;
class ShellRun;
class Spinner;
class StyledButton;

// The card of one typed command in a conversation: "$" and the command, how
// it runs or ended, how long it took, and the newest lines of its output
// (all of them once unfolded), with test failures and errors in red. While
// the command runs it offers "stop". The fold state is the card's own.
// GUI thread only.
class ShellBlock final : public QWidget {
    Q_OBJECT
public:
    explicit ShellBlock(ShellRun* run, QWidget* parent = nullptr);

    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);

    // For tests: the output as shown, one entry per line (the omitted count first).
    QStringList shownLines() const;
    // The output column under the header.
    ShellBlockOutput* output() const { return m_output; }

Q_SIGNALS:
    // The card wants another height.
    void heightChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void showTime(const QDateTime& now);

    QPointer<ShellRun> m_run;
    bool m_expanded = false;
    KitLabel* m_command;
    Spinner* m_spinner;
    KitLabel* m_status;
    KitLabel* m_time;
    StyledButton* m_stop;
    StyledButton* m_fold;
    ShellBlockOutput* m_output;
};
