#pragma once

#include <QWidget>

class ChangesClone;
class Dropdown;
class KitLabel;
class PlainButton;
class Spinner;

// What the Changes screen shows when no clone of its repository was found:
// the commands to clone it by hand (with a copy button), the folder a clone
// goes into, and the buttons to clone there or to use a clone the person
// already has. Reads and acts on the screen's ChangesClone, which outlives it.
// GUI thread.
class NoCloneCard final : public QWidget {
    Q_OBJECT
public:
    NoCloneCard(ChangesClone& clone, QWidget* parent = nullptr);

    PlainButton* cloneButton() const { return m_cloneButton; }
    PlainButton* existingButton() const { return m_existingButton; }
    PlainButton* copyButton() const { return m_copyButton; }
    Dropdown* rootPicker() const { return m_rootPicker; }
    // The line under the folder picker; hidden while it has nothing to say.
    KitLabel* targetText() const { return m_targetText; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeCommandBox();
    QWidget* makeRootPicker();
    QWidget* makeTargetLine();
    void refresh();

    ChangesClone& m_clone;
    QList<KitLabel*> m_commands;
    PlainButton* m_copyButton = nullptr;
    Dropdown* m_rootPicker = nullptr;
    KitLabel* m_rootLabel = nullptr;
    QWidget* m_targetLine = nullptr;
    Spinner* m_spinner = nullptr;
    KitLabel* m_targetText = nullptr;
    PlainButton* m_cloneButton = nullptr;
    PlainButton* m_existingButton = nullptr;
    bool m_cloning = false; // as last shown
};
