/*
 * Strips a plain text field down to its text and lets its height follow the number of visual
 * lines, up to a limit.
 */
#include "ui/kit/bare_text_field.h"

#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/thin_scroll_bar.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

void makeBareTextField(QPlainTextEdit& field, double fontSize)
{
    field.setFrameStyle(QFrame::NoFrame);
    field.setFont(monoFont(fontSize));
    setBareTextColours(field);
    field.viewport()->setAutoFillBackground(false);
    field.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A long text scrolls: a thin bar on the dark card, not the platform's light one.
    useThinScrollBar(field.verticalScrollBar());
    // growWithLines counts only lines and slack, so a document margin would take height from the
    // text.
    field.document()->setDocumentMargin(0);
    field.setTabChangesFocus(true);
    field.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void setBareTextColours(QWidget& field)
{
    // Changes a copy of the field's palette, so the other colour roles stay as they were.
    QPalette colours = field.palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, Palette::text);
    colours.setColor(QPalette::PlaceholderText, Palette::faint);
    field.setPalette(colours);
}

void growWithLines(QPlainTextEdit& field, int maxLines, int slack)
{
    QPlainTextEdit* edit = &field;
    const auto fit = [edit, maxLines, slack] {
        // A plain text document measures its height in visual lines at the field's width.
        const double lines = std::max(1.0, edit->document()->documentLayout()->documentSize().height());
        edit->setVerticalScrollBarPolicy(lines > maxLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        const double shown = std::min(lines, double(maxLines));
        // With 8 lines, a limit of 5, a spacing of 17.5 and a slack of 4, the height is 88 + 4 =
        // 92 and the rest scrolls.
        edit->setFixedHeight(int(std::ceil(shown * QFontMetricsF(edit->font()).lineSpacing())) + slack);
    };
    // Bound to the layout the document has now, so a document set later would not be followed.
    QObject::connect(edit->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, edit, fit);
    fit();
}
