#pragma once

#include <QWidget>

#include <memory>

class QLineEdit;
class KitLabel;
class StyledButton;
struct InviteForm;

// The invite card's form: the GitHub username and, where roles apply, the
// five role segments with the picked role's meaning under them. Edits go
// straight into the card's form. Takes the keyboard focus when shown. GUI
// thread only.
class InviteFormView final : public QWidget {
    Q_OBJECT
public:
    InviteFormView(std::shared_ptr<InviteForm> form, bool roles, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showRole();

    std::shared_ptr<InviteForm> m_form;
    QLineEdit* m_field;
    QList<StyledButton*> m_segments;
    KitLabel* m_detail = nullptr;
};
