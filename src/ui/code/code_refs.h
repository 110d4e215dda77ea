#pragma once

#include "code/code_services.h"
#include "github/gh_repo.h"

#include <QList>
#include <QWidget>

class CodeRefList;
class PlainButton;
class QVBoxLayout;
struct CodeRef;

// The issues and pull requests an answer names, under the answer: one row
// each with its state's glyph, its title, "#" and the number, the state's
// word and, under the pointer, "open in inbox →". Rows appear together once
// every reference was tried; one that cannot be loaded has none. A click
// switches to the inbox and opens the item there through its app link.
// GUI thread only.
class CodeRefs final : public QWidget {
    Q_OBJECT
public:
    CodeRefs(const GHRepo& repo, const QList<qint64>& numbers, const CodeServices& services, QWidget* parent = nullptr);

    // Loads again when the numbers differ from the shown ones.
    void setNumbers(const QList<qint64>& numbers);
    QList<PlainButton*> rows() const;

    // Opens a reference as its row's click does.
    void open(const CodeRef& ref);

private:
    void showRows();

    GHRepo m_repo;
    CodeServices m_services;
    QList<qint64> m_numbers;
    CodeRefList* m_list;
    QVBoxLayout* m_column;
};
