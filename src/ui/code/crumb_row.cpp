/*
 * Builds the path trail once, in the constructor: a button for the repository, then a slash and a
 * piece for each part that crumbPieces finds in the path. The click callbacks hold the page by
 * reference, so the page must outlive the row. Another path needs a new row.
 */
#include "ui/code/crumb_row.h"

#include "code/crumbs.h"
#include "code/repo_detail.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/type_scale.h"

#include <QHBoxLayout>

namespace {

constexpr double crumbSize = TypeScale::body.size;

PlainButton* crumbButton(const QString& title, const QString& name, std::function<void()> action, QWidget* parent)
{
    auto* button = new PlainButton(0, 0, 0, parent);
    button->setObjectName(name);
    button->setText(title);
    button->setCursor(Qt::PointingHandCursor);
    auto* label = new KitLabel(title, {.size = crumbSize, .weight = QFont::Medium, .colour = Palette::text});
    button->add(label);
    // The label is the context of this connection, so the callback goes when the label does.
    QObject::connect(button, &PlainButton::hoverChanged, label,
        [label](bool hover) { label->setColour(hover ? Palette::soft : Palette::text); });
    QObject::connect(button, &QAbstractButton::clicked, button, std::move(action));
    return button;
}

} // namespace

CrumbRow::CrumbRow(RepoDetail& page, const QString& path, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("crumbRow"));
    auto* row = bareRow(this, 6);
    row->addWidget(crumbButton(
        page.repo().name, QStringLiteral("crumbRoot"), [&page] { page.goToRoot(); }, this));
    const QStringList pieces = crumbPieces(path);
    for (int i = 0; i < pieces.size(); ++i) {
        row->addWidget(new KitLabel(QStringLiteral("/"), {.size = crumbSize, .colour = Palette::faint}, this));
        // With three pieces, i = 0 and i = 1 become buttons named crumb:0 and crumb:1, and i = 2
        // becomes the label. Each callback owns a copy of the list, which is gone from here by the
        // time of a click.
        if (i + 1 < pieces.size()) {
            row->addWidget(crumbButton(
                pieces[i], QStringLiteral("crumb:%1").arg(i), [&page, pieces, i] { page.openCrumb(pieces, i); }, this));
        } else {
            auto* last = new KitLabel(pieces[i],
                {.size = crumbSize, .weight = QFont::Medium, .colour = Palette::text, .elide = Qt::ElideMiddle}, this);
            last->setObjectName(QStringLiteral("crumbLast"));
            row->addWidget(last, 1);
        }
    }
    // The last label already stretches; without one, this spacer takes the spare width and keeps
    // the root button at the left.
    row->addStretch(pieces.isEmpty() ? 1 : 0);
}
