/*
 * Stacks a title, a message and a button in one column. The button creates nothing itself: it sets
 * the show-new-repo flag on Overlays, which MainWindowKeys also reads for the Changes keys.
 */
#include "app/no_repo_view.h"

#include "model/overlays.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/styled_button.h"

#include <QVBoxLayout>

NoRepoView::NoRepoView(Overlays& overlays, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("noRepo"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);
    // This stretch and the one at the end share the spare height, which keeps the column centred.
    column->addStretch();
    auto* title = new KitLabel(QStringLiteral("No repositories yet"),
        {.size = 28, .weight = QFont::Medium, .colour = Palette::text, .mono = false}, this);
    auto* message = new KitLabel(
        QStringLiteral("Your GitHub repositories show up here."), {.size = 13, .colour = Palette::dim}, this);
    auto* create = new StyledButton(
        QStringLiteral("New repository on GitHub →"), ProminentButtonStyle{.height = 34, .small = false}, this);
    create->setObjectName(QStringLiteral("newRepository"));
    // The view as context ends the connection with it.
    connect(create, &QAbstractButton::clicked, this, [&overlays] { overlays.setShowNewRepo(true); });
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addWidget(message, 0, Qt::AlignHCenter);
    column->addWidget(create, 0, Qt::AlignHCenter);
    column->addStretch();
}
