/*
 * Builds a row of two text buttons: "show me" only emits showRequested and leaves the rest to
 * whoever is connected, while "ignore" calls the review directly.
 */
#include "ui/changes/review_pane_finding_row.h"

#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"

#include <QHBoxLayout>
#include <QPointer>

namespace {

PlainButton* textButton(const QString& text, QWidget* parent)
{
    auto* button = new PlainButton(0, 0, 0, parent);
    button->add(new KitLabel(text, {.size = 12, .colour = Palette::dim}));
    button->setText(text);
    return button;
}

}

ReviewPaneFindingRow::ReviewPaneFindingRow(WorkingCopy&, SelfReview& review, const SelfReview::Finding& finding,
    bool, const ChangesServices&, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    PlainButton* show = textButton(QStringLiteral("show me"), this);
    connect(show, &QAbstractButton::clicked, this, &ReviewPaneFindingRow::showRequested);
    row->addWidget(show);
    PlainButton* ignore = textButton(QStringLiteral("ignore"), this);
    // The handler keeps a copy of the id and a guarded pointer instead of the constructor's
    // references, so a click after the review is destroyed does nothing.
    connect(ignore, &QAbstractButton::clicked, this, [review = QPointer(&review), id = finding.id] {
        if (review)
            review->ignore(id);
    });
    row->addWidget(ignore);
    row->addStretch(1);
}
