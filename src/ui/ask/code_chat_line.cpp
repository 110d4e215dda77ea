#include "ui/ask/code_chat_line.h"

#include "ui/kit/kit_label.h"
#include "ui/kit/text_size.h"
#include "ui/markdown/markdown_view.h"

#include <QHBoxLayout>

#include <cmath>

CodeChatLine::CodeChatLine(const QString& name, const QColor& colour, double column, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_name(new KitLabel(name, {.size = 13, .colour = colour}, this))
    , m_content(content)
    , m_column(column)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_name, 0, Qt::AlignTop | Qt::AlignLeft);
    m_content->setParent(this);
    row->addWidget(m_content, 1, Qt::AlignTop);
    sizeColumn();
    connect(&TextSize::shared(), &TextSize::indexChanged, this, &CodeChatLine::sizeColumn);
}

void CodeChatLine::sizeColumn()
{
    const double scale = scaleFontSize(13) / 13;
    m_name->setFixedWidth(int(std::ceil(m_column * scale)));
}

QWidget* codeAnswerText(const QString& text, QWidget* parent)
{
    return new MarkdownView(text, 24, std::nullopt, true, parent);
}
