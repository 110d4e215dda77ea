/*
 * Builds the dropdown entries for editing or deleting one of the user's own texts, and the small
 * button that opens them. The constructor hands the dropdown a closure that calls items() for the
 * list. One anchor string, made from the id, ties the dropdown and the delete confirmation to the
 * same widget.
 */
#include "ui/replies/own_text_menu.h"

#include "ui/kit/confirm_anchor.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/icons.h"
#include "ui/kit/palette.h"
#include "ui/kit/text_size.h"
#include "ui/kit/tip_hover.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

// The ellipsis symbol, 11 points semibold in dark grey, in a 22 × 18 frame.
class EllipsisFace : public QWidget {
public:
    EllipsisFace() { setFixedSize(22, 18); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Icons::paint(
            painter, QRectF(rect()), QStringLiteral("ellipsis"), scaleFontSize(11), Palette::faint, QFont::DemiBold);
    }
};

}

QList<DropItem> OwnTextMenu::items(const OwnText& what, std::function<void()> onEdit, std::function<void()> onDelete)
{
    DropItem edit;
    edit.title = QStringLiteral("edit ") + what.noun();
    edit.action = std::move(onEdit);
    QList<DropItem> list{edit};
    // Where the text can't be deleted the list ends after the edit entry, and onDelete goes
    // unused.
    if (what.canDelete()) {
        DropItem remove;
        remove.title = QStringLiteral("delete");
        remove.separatorAbove = true;
        remove.action = std::move(onDelete);
        list.append(remove);
    }
    return list;
}

OwnTextMenu::OwnTextMenu(
    OwnText what, const QString& id, std::function<void()> onEdit, std::function<void()> onDelete, QWidget* parent)
    : QWidget(parent)
{
    const QString anchor = QStringLiteral("own-") + id;
    // The closure owns copies of `what` and both callbacks, so a list can be built after the
    // constructor has returned. Its captures are const, so items() receives copies of the
    // callbacks and they serve again for the next list.
    m_dropdown = new Dropdown(
        anchor, new EllipsisFace,
        [what, onEdit = std::move(onEdit), onDelete = std::move(onDelete)] { return items(what, onEdit, onDelete); },
        this);
    m_dropdown->setAlign(DropAlign::trailing);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_dropdown);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    confirmAnchor(m_dropdown, {anchor});
    // An ellipsis alone: its tip names it.
    attachTip(m_dropdown, QStringLiteral("Edit or delete"), std::nullopt, true);
}
