#pragma once

#include "admin/new_release_panel.h"

#include <QWidget>

class KitLabel;
class PlainButton;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class StyledButton;

// The new-release panel as a 620-point card: a prompt-like header, then the
// tag with its status (or the branch a new tag starts from), the title, the
// notes with the button that has GitHub write them, the kind, the problem
// of the last request, and a footer with the kind's hint, cancel and
// publish. It loads once shown; Esc cancels, Ctrl+Return publishes. GUI
// thread only.
class NewReleaseCard final : public QWidget {
    Q_OBJECT
public:
    NewReleaseCard(NewReleasePanel::Services services, GHRepo repo, QWidget* parent = nullptr);

    NewReleasePanel& panel() const { return *m_panel; }

    // "~/" and the name, cut in the middle past 22 characters.
    static QString promptName(const QString& name);
    // A branch name for the picker's label, cut in the middle past 20 characters.
    static QString shortBranch(const QString& name);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* header();
    QWidget* tagRow();
    QWidget* notesColumn();
    QWidget* kindRow();
    QWidget* footer();
    void refresh();
    void followFocus();
    QString publishText() const;

    NewReleasePanel* m_panel;
    QLineEdit* m_tag = nullptr;
    QLineEdit* m_title = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    KitLabel* m_notesPrompt = nullptr;
    QStackedWidget* m_status = nullptr;
    KitLabel* m_targetName = nullptr;
    KitLabel* m_since = nullptr;
    StyledButton* m_generate = nullptr;
    QList<PlainButton*> m_choices;
    QWidget* m_problemLine = nullptr;
    KitLabel* m_problem = nullptr;
    KitLabel* m_hint = nullptr;
    KitLabel* m_releasesShortfall = nullptr;
    PlainButton* m_publish = nullptr;
    bool m_started = false;
};
