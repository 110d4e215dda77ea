#pragma once

#include <QWidget>

class KitLabel;
class StyledButton;
class Updates;

// The foot of the settings' pane list: "UPDATES" with the running version,
// one line of what the updater does (or why it doesn't run), and its one
// button: "check now" ("checking…" while a check runs) or, once a newer
// version was found, "update", which opens where to get it. Under them the
// widget given as `row` (the updates pane's button). The long forms of the
// version and the line give way to short ones where they don't fit. GUI
// thread only; the updater outlives the footer.
class UpdatesFooter : public QWidget {
    Q_OBJECT
public:
    UpdatesFooter(Updates& updates, QWidget* row, QWidget* parent = nullptr);

    KitLabel* versionLabel() const { return m_version; }
    KitLabel* statusLabel() const { return m_status; }
    // None while the updater doesn't run.
    StyledButton* button() const { return m_button; }
    QString tipText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    Updates& m_updates;
    KitLabel* m_word;
    KitLabel* m_version;
    QWidget* m_dot;
    KitLabel* m_status;
    StyledButton* m_button = nullptr;
};
