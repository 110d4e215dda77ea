#pragma once

#include <QList>
#include <QWidget>

class FeedbackForm;
class KitLabel;
class PlainButton;
class QLineEdit;
class QPlainTextEdit;
class TextBlock;

// The panel that writes a note to the maker: a prompt line ("~ $ quillmore
// feedback"), the kind chips, the message box (its prompt follows the kind),
// the optional reply address, the line that says what is sent, a failure
// row with "email it instead", and cancel and Send. Ctrl+Return sends while
// Send is enabled, Escape closes; the caret starts in the message box.
// Without anywhere to send a note it says feedback is unavailable.
//
// The main view makes it (with a new form) each time Overlays::showFeedback
// turns on; it owns the form. GUI thread only.
class FeedbackPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 470;

    explicit FeedbackPanel(FeedbackForm* form, QWidget* parent = nullptr);

    FeedbackForm& form() const { return *m_form; }

    // For tests: what a person types into and clicks.
    QPlainTextEdit* messageBox() const { return m_message; }
    QLineEdit* emailField() const { return m_email; }
    QList<PlainButton*> kindChips() const { return m_chips; }
    PlainButton* sendButton() const { return m_send; }
    PlainButton* cancelButton() const { return m_cancel; }
    QWidget* mailButton() const { return m_mail; }
    // The failure row's text, empty while none shows.
    QString failureText() const;
    QString sendLabel() const;

    // Its fixed width, and the height its wrapped texts need at that width.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* header();
    QWidget* body();
    QWidget* footer();
    void refresh();

    FeedbackForm* m_form;
    QList<PlainButton*> m_chips;
    QPlainTextEdit* m_message = nullptr;
    QLineEdit* m_email = nullptr;
    TextBlock* m_disclosure = nullptr;
    QWidget* m_failureRow = nullptr;
    TextBlock* m_failure = nullptr;
    QWidget* m_mail = nullptr;
    PlainButton* m_cancel = nullptr;
    PlainButton* m_send = nullptr;
    QWidget* m_spinner = nullptr;
    KitLabel* m_sendText = nullptr;
};
