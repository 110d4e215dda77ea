#pragma once

#include "code/code_services.h"

#include <QWidget>

#include <memory>

class ListHeader;
class PaintedList;
class QLineEdit;
class QVBoxLayout;
class RepoPage;

// The Code section's screen: the user's repositories in a filtered list on
// the left, last pushed first, and the page of the current repository on the
// right (the one being opened, else the selected one). Pressing a row opens
// that repository; the highlight and the page follow at once. The keyboard
// moves through the list with the arrows, j and k and opens with Return; the
// filter's Down goes into the list, its Return opens the first match. Each repository
// gets a fresh page. It keeps only the filter text. GUI thread only.
class ReposScreen final : public QWidget {
    Q_OBJECT
public:
    explicit ReposScreen(CodeServices services, QWidget* parent = nullptr);
    ~ReposScreen() override;

    QLineEdit* filterField() const { return m_filter; }
    PaintedList* list() const { return m_list; }
    // The page on the right; none without repositories.
    RepoPage* page() const { return m_page; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Rows;
    void showList();
    void showPage();

    CodeServices m_services;
    ListHeader* m_header;
    QLineEdit* m_filter;
    QWidget* m_clear;
    PaintedList* m_list;
    std::unique_ptr<Rows> m_rows;
    QWidget* m_noMatch;
    QVBoxLayout* m_pane;
    RepoPage* m_page = nullptr;
    QString m_pageRepo; // the full name the page was made for
};
