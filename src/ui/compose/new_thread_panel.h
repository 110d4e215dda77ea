#pragma once

#include <QWidget>

class Compose;
class KitLabel;
class LabelChips;
class NewThreadForm;
class PlainButton;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class Spinner;
class StyledButton;

// The floating card in which the user writes a new issue or pull request for
// one repository: a command line ("~/name $ gh issue create"), the form
// (branches and their comparison for a pull request; title, body; labels and
// assignee for an issue; draft or ready for a pull request), and a foot with
// the target, cancel and submit. It shows `form`, which it owns, and starts
// its load. Esc cancels, Ctrl+Return submits, Return in the title moves to
// the body. Submitting while not ready only puts the focus in the title.
//
// The state objects outlive it. GUI thread only.
class NewThreadPanel : public QWidget {
    Q_OBJECT
public:
    NewThreadPanel(NewThreadForm* form, Compose& compose, QWidget* parent = nullptr);

    NewThreadForm& form() const { return *m_form; }
    QLineEdit* titleField() const { return m_title; }
    QPlainTextEdit* bodyField() const { return m_body; }
    QLineEdit* labelFilterField() const { return m_filter; }
    LabelChips* chips() const { return m_chips; }
    StyledButton* submitButton() const { return m_submit; }
    PlainButton* cancelButton() const { return m_cancel; }
    // The first or second choice of the assignee or "open as" row.
    PlainButton* choice(int index) const { return m_choices.value(index); }
    QString headLine() const;
    QString footText() const;
    QString compareLine() const;

    void submit();
    void cancel();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    NewThreadForm* m_form;
    Compose& m_compose;
    QLineEdit* m_title;
    QPlainTextEdit* m_body;
    KitLabel* m_bodyPrompt;
    QWidget* m_labelsRow = nullptr;
    QLineEdit* m_filter = nullptr;
    QScrollArea* m_chipScroll = nullptr;
    LabelChips* m_chips = nullptr;
    KitLabel* m_compareLine = nullptr;
    Spinner* m_spinner = nullptr;
    KitLabel* m_foot;
    QList<PlainButton*> m_choices;
    QList<QWidget*> m_pickers;
    PlainButton* m_cancel;
    StyledButton* m_submit;
};
