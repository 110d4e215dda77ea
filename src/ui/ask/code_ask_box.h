#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class AskModeSwitch;
class CodeAskField;
class StyledButton;
class QHBoxLayout;
class SendPill;
class TipHover;

// The box in which a person asks the repository's agent a question or types
// a command to run in the working copy: a row of suggestion chips, a text
// field growing to six lines, the "›"/"$" switch (only while the "show
// commands" setting is on) and the send pill, on a rounded grained panel.
// A line beginning "$ " is a command in either mode. What the creator does
// with a question or a command is its own business.
//
// The text, the mode and the focus belong to this box and start empty, in
// ask mode and unfocused. GUI thread only.
class CodeAskBox final : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        QString repoName;
        std::optional<QString> language; // as GitHub names it
        QStringList suggestions; // chips in ask mode
        QString prompt; // placeholder in ask mode
        std::function<void(const QString& question)> ask;
        std::optional<QStringList> commands; // chips in command mode; none: the defaults
        std::optional<QString> shellPrompt; // placeholder in command mode; none: the default
        std::function<void(const QString& command)> run;
        std::optional<QString> agentId; // named by the tips; none: "the agent"
        QString showCommandsKey = QStringLiteral("code.showCommands");
        // Off: no "$" switch and no command chips whatever the setting; a
        // typed "$ " line still goes to `run`.
        bool commandMode = true;
    };

    explicit CodeAskBox(Setup setup, QWidget* parent = nullptr);

    void setSuggestions(const QStringList& suggestions);
    void setPrompt(const QString& prompt);
    void setCommands(const std::optional<QStringList>& commands);

    QString text() const;
    bool showCommands() const;
    bool shellMode() const;
    bool isLong() const;
    QStringList chipItems() const;
    QString placeholder() const;
    CodeAskField* field() const { return m_field; }
    SendPill* pill() const { return m_pill; }
    AskModeSwitch* modeSwitch() const { return m_mode; }
    QList<StyledButton*> chips() const;
    // The send pill's tip.
    QString sendTip() const;

    // Sends the text: a question to `ask` or a command to `run`; a blank
    // text does nothing.
    void submit();
    // A chip: asks at once in ask mode; in command mode puts the command in
    // the field to edit, running nothing.
    void pick(const QString& item);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void showChips();
    void refresh();
    void placeControls();

    Setup m_setup;
    bool m_shell = false;
    bool m_focused = false;
    int m_placement = -1; // where the switch and the pill sit now
    QWidget* m_chipRow;
    QHBoxLayout* m_chipLayout;
    QStringList m_shownChips;
    QHBoxLayout* m_inputRow;
    QHBoxLayout* m_lowerRow;
    QWidget* m_lower;
    AskModeSwitch* m_mode;
    CodeAskField* m_field;
    SendPill* m_pill;
    TipHover* m_pillTip;
};
