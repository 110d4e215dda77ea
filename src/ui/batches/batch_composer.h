#pragma once

#include <QWidget>

#include <functional>

class BatchComposerState;
class Batches;
class Dropdown;
class KitLabel;
class MissionList;
class Overlays;
class PlainButton;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;
class Repositories;
class SendPill;
class Spinner;
class TipHover;

// The new-batch form: the search bar (preset, query, scope), the found pull
// requests with their ticks, and the ask with how many run at once and the
// start button. It shows a BatchComposerState it owns; the first search runs
// as soon as the form is shown. GUI thread only.
class BatchComposer final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        Overlays& overlays;
        // "cancel" shows only while a batch exists; it closes the form.
        std::function<bool()> anyBatch;
        std::function<void()> cancel;
    };
    // Takes `state` as its child.
    BatchComposer(BatchComposerState* state, Services services, QWidget* parent = nullptr);
    ~BatchComposer() override;
    // A fresh form over the application's batches: it searches and starts
    // through them, with the chosen agent and the user's repositories.
    static BatchComposer* make(Batches& batches, MissionList& missions, Repositories& repositories, Overlays& overlays);

    BatchComposerState& state() const { return *m_state; }
    QLineEdit* queryField() const { return m_query; }
    QPlainTextEdit* askField() const { return m_ask; }
    SendPill* startButton() const { return m_start; }
    // The count row and then one button per found pull request.
    QList<PlainButton*> resultRows() const { return m_rows; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeSearchBar();
    QWidget* makeAskBox();
    QWidget* makeControls();
    void refresh();
    void refreshResults();
    void placeControls();
    void focusChanged();

    BatchComposerState* m_state;
    Services m_services;
    KitLabel* m_presetLabel = nullptr;
    KitLabel* m_scopeLabel = nullptr;
    Dropdown* m_scopeMenu = nullptr;
    QLineEdit* m_query = nullptr;
    Spinner* m_spinner = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_results = nullptr;
    QList<PlainButton*> m_rows;
    QPlainTextEdit* m_ask = nullptr;
    KitLabel* m_placeholder = nullptr;
    QWidget* m_controls = nullptr;
    QVBoxLayout* m_askColumn = nullptr;
    QWidget* m_firstLine = nullptr;
    QList<PlainButton*> m_atOnce;
    QWidget* m_cancel = nullptr;
    SendPill* m_start = nullptr;
    TipHover* m_startTip = nullptr;
    TipHover* m_countTip = nullptr;
    QString m_shownResults;
    bool m_searched = false;
};
