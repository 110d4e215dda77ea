#pragma once

#include <QColor>
#include <QWidget>

class KitLabel;

// One line of a chat in the terminal look: the speaker's name in its colour
// in a column `column` points wide at the default text size (widened with
// the text size, so every line of a chat starts its content at the same
// place), then the content, which takes the rest of the width and grows
// downwards. 13-point type. GUI thread only.
class CodeChatLine final : public QWidget {
    Q_OBJECT
public:
    CodeChatLine(const QString& name, const QColor& colour, double column, QWidget* content, QWidget* parent = nullptr);

    KitLabel* name() const { return m_name; }
    QWidget* content() const { return m_content; }

private:
    void sizeColumn();

    KitLabel* m_name;
    QWidget* m_content;
    double m_column;
};

// An agent's answer in a chat line: the text as Markdown in the chat style,
// folded after 24 blocks, with no pictures loaded.
QWidget* codeAnswerText(const QString& text, QWidget* parent = nullptr);
