#pragma once

#include <QString>

class QWidget;

// An agent's answer in the chat style: the text as Markdown, folded after 24
// blocks, with no pictures loaded.
QWidget* codeAnswerText(const QString& text, QWidget* parent = nullptr);
