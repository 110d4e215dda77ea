#pragma once

#include <QWidget>

class Opener;
class Overlays;
class QLineEdit;

// The floating panel that creates a repository under the user's account: a
// command line ("~/github $ gh repo create"), the name, the description and
// the visibility, and cancel and create. Create sends the name without the
// blanks around it, the description as typed and the visibility, and closes
// the panel when GitHub made the repository; a failure leaves the inputs as
// they were (the opener toasts why). Return in the name moves to the
// description, Return there or Ctrl+Return creates, Esc cancels.
//
// The main view makes it while Overlays::showNewRepo is on, so each opening
// starts afresh. The state objects outlive it. GUI thread only.
class NewRepoPanel : public QWidget {
    Q_OBJECT
public:
    NewRepoPanel(Opener& opener, Overlays& overlays, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* descriptionField() const { return m_description; }
    bool isPrivate() const { return m_private; }
    void setPrivate(bool value);
    // The name is not blank and no action runs.
    bool canCreate() const;
    void create();

    // For tests: the buttons.
    QWidget* privateChoice() const { return m_privateChoice; }
    QWidget* publicChoice() const { return m_publicChoice; }
    QWidget* createButton() const { return m_create; }
    QWidget* cancelButton() const { return m_cancel; }
    QString createLabel() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Opener& m_opener;
    Overlays& m_overlays;
    QLineEdit* m_name;
    QLineEdit* m_description;
    bool m_private = true;
    QWidget* m_privateChoice;
    QWidget* m_publicChoice;
    QWidget* m_create;
    QWidget* m_cancel;
};
