/*
 * Makes small views in shared styles for the shell's rows and bars; they come without a parent,
 * and the caller places them.
 */
#include "ui/shell/shell_text.h"

#include "ui/kit/bare_box.h"
#include "ui/kit/fonts.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/spinner.h"
#include "ui/kit/text_size.h"

#include <QBoxLayout>

namespace ShellText {

KitLabel* mono(const QString& text, double size, const QColor& colour, QFont::Weight weight)
{
    return new KitLabel(text, {size, weight, colour});
}

Spinner* spinner(double size, const QColor& colour)
{
    auto* spinner = new Spinner;
    spinner->setForegroundRole(QPalette::WindowText);
    QPalette colours = spinner->palette();
    colours.setColor(QPalette::WindowText, colour);
    spinner->setPalette(colours);
    // Run once now and again whenever the text-size level changes; with the spinner as context,
    // the connection ends when it is destroyed.
    const auto applyFont = [spinner, size] { spinner->setFont(monoFont(size)); };
    applyFont();
    QObject::connect(&TextSize::shared(), &TextSize::indexChanged, spinner, applyFont);
    return spinner;
}

void setShown(QWidget* view, bool shown)
{
    // Qt keeps a widget hidden by hide() hidden even when its parent appears. Without a parent
    // that explicit mark is cleared instead, so the layout that takes the view in later can show
    // it.
    if (!shown)
        view->hide();
    else if (view->parentWidget())
        view->show();
    else
        view->setAttribute(Qt::WA_WState_ExplicitShowHide, false);
}

QWidget* row(int spacing, const QList<QWidget*>& views)
{
    auto* holder = new QWidget;
    auto* layout = bareRow(holder, spacing);
    for (QWidget* view : views)
        layout->addWidget(view, 0, Qt::AlignVCenter);
    holder->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return holder;
}

}
