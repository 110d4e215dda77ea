/*
 * Builds the checklist's rows from a shared label style and height, and sets the look of a
 * toggle's box. The functions keep no state: the caller holds on to the box it passed to
 * checklistToggle and hands it to setChecklistBox on each change.
 */
#include "ui/onboarding/checklist_row.h"

#include "ui/kit/bare_box.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/type_scale.h"
#include "ui/shell/shell_text.h"

#include <QBoxLayout>

namespace {

constexpr int rowHeight = 30;
constexpr int minimumGap = 16;

KitLabel* labelText(const QString& label)
{
    auto* text = ShellText::mono(label, TypeScale::body.size, Palette::dim);
    text->setObjectName(QStringLiteral("label"));
    return text;
}

}

QWidget* checklistRow(const QString& label, QWidget* value)
{
    // Made without a parent, so the caller must place it; the value becomes the row's child
    // through the layout.
    auto* row = new QWidget;
    row->setFixedHeight(rowHeight);
    QHBoxLayout* layout = bareRow(row, 0);
    layout->addWidget(labelText(label));
    // The fixed spacing keeps the least gap while the stretch takes up the rest.
    layout->addSpacing(minimumGap);
    layout->addStretch(1);
    layout->addWidget(value);
    return row;
}

PlainButton* checklistToggle(const QString& label, KitLabel* box)
{
    auto* row = new PlainButton(0, 0, rowHeight);
    row->add(labelText(label));
    row->addStretch(minimumGap);
    row->add(box);
    row->setCursor(Qt::PointingHandCursor);
    row->setAccessibleName(label);
    return row;
}

void setChecklistBox(KitLabel* box, bool on)
{
    // Both texts have three characters, so a monospaced box keeps its width.
    box->setText(on ? QStringLiteral("[x]") : QStringLiteral("[ ]"));
    box->setColour(on ? Palette::text : Palette::faint);
}
