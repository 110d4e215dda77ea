/*
 * Makes a new Markdown view on each call; without a parent, the caller owns it.
 */
#include "ui/ask/code_answer_text.h"

#include "ui/markdown/markdown_view.h"

QWidget* codeAnswerText(const QString& text, QWidget* parent)
{
    return new MarkdownView(text, 24, std::nullopt, true, parent);
}
