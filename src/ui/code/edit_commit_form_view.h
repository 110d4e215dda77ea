#pragma once

#include <QWidget>

#include <memory>

class EditCommitForm;
class QPlainTextEdit;
class StyledButton;

// The editor's commit card content: the message field (one to four lines,
// focused when shown) and the choice between committing to `base` and a pull
// request from a new branch. Keeps its form alive. GUI thread only.
class EditCommitFormView final : public QWidget {
    Q_OBJECT
public:
    EditCommitFormView(std::shared_ptr<EditCommitForm> form, const QString& base, QWidget* parent = nullptr);

    QPlainTextEdit* messageField() const { return m_message; }
    StyledButton* directChoice() const { return m_direct; }
    StyledButton* pullRequestChoice() const { return m_pullRequest; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitMessage();

    std::shared_ptr<EditCommitForm> m_form;
    QWidget* m_messageBox;
    QPlainTextEdit* m_message;
    StyledButton* m_direct;
    StyledButton* m_pullRequest;
};
