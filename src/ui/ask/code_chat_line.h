#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class KitLabel;

// One line of the Code chat: the speaker's name ("you", an agent's id) in its
// colour, in a column `column` points wide at the default text size (it widens
// with the text size, so every line of a chat starts its content at the same
// place), then the content, free to grow downwards. 13-point type.
// GUI thread only.
class CodeChatLine final : public QWidget {
    Q_OBJECT
public:
    CodeChatLine(const QString& name, const QColor& colour, double column, QWidget* content, QWidget* parent = nullptr);

    // The name column of the code chat's lines, wide enough for an agent's name.
    static constexpr double chatColumn = 62;

    KitLabel* name() const { return m_name; }
    QWidget* content() const { return m_content; }

    // The name column's width at the current text size.
    static double columnWidth(double column);
    // `part` in a box that starts it where the content of a line with this
    // column starts, `trailing` points short of the right edge.
    static QWidget* indented(QWidget* part, double column, int trailing = 0, QWidget* parent = nullptr);

private:
    KitLabel* m_name;
    QWidget* m_content;
};
