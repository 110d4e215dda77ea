#pragma once

#include <QWidget>

#include <memory>

class PaintedList;
class QAbstractButton;
class QVBoxLayout;
class RepoDetail;
class SecurityStore;
class StyledButton;
class TabHeader;

// The Security tab of a repository page: the repository's open Dependabot
// alerts, most severe first, or its latest closed ones, narrowed to the
// page's package filter when it has one. A row shows the severity, the
// package, the advisory's summary and the affected versions or how the alert
// was closed, and offers to dismiss it with a reason, reopen it or open it
// on GitHub. The rows are painted on the kit's list, so a thousand alerts
// cost no widgets.
//
// It asks the store for the open alerts when it is built and for the closed
// ones at every switch to them, and tells the page the number of open
// alerts for the tab's label. Owns the store it is given. GUI thread only.
class SecurityTab final : public QWidget {
    Q_OBJECT
public:
    SecurityTab(RepoDetail& page, SecurityStore* store, QWidget* parent = nullptr);
    ~SecurityTab() override;

    SecurityStore& store() const { return *m_store; }
    PaintedList& list() const { return *m_list; }
    bool showClosed() const { return m_showClosed; }
    void setShowClosed(bool value);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Rows;

    void refresh();
    // Shows the empty, loading or failure state under the rows; true when it changed.
    bool showState();
    void reportOpenCount();
    void openDismissMenu(qsizetype row);
    // The sides of the page's header, for the card this tab shows in.
    void applySides();

    RepoDetail& m_page;
    SecurityStore* m_store;
    std::unique_ptr<Rows> m_rows;
    bool m_showClosed = false;
    PaintedList* m_list;
    TabHeader* m_header;
    StyledButton* m_openButton;
    StyledButton* m_closedButton;
    QWidget* m_packageLine;
    QAbstractButton* m_packageChip;
    QWidget* m_state;
    QVBoxLayout* m_topColumn = nullptr;
    QVBoxLayout* m_stateColumn = nullptr;
    QPair<int, int> m_sides{-1, -1};
    QString m_stateKey;
};
