/*
 * Fills a dropdown with saved replies and carries out what is picked there. The constructor wraps
 * the text getter and setter in an Actions value, and a closure calls items() with the current
 * text and replies when the dropdown wants its entries. entryTitle() shortens a reply for the
 * list, while insert() works out the text that goes back through the setter. The typed text isn't
 * stored here, so each step reads it afresh. The replies and overlays are captured by reference
 * and must outlive these closures.
 */
#include "ui/replies/saved_replies_button.h"

#include "core/text_cutting.h"
#include "model/overlays.h"
#include "pulls/replies/saved_replies.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/palette.h"
#include "ui/kit/text_size.h"
#include "ui/kit/tip_hover.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

// A speech bubble with two lines of text, 12 points in grey, in a 26 × 24
// frame.
class BubbleFace : public QWidget {
public:
    BubbleFace() { setFixedSize(26, 24); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double side = scaleFontSize(12);
        const QRectF box(QPointF(width() / 2.0 - side / 2, height() / 2.0 - side / 2 - 0.5), QSizeF(side, side * 0.8));
        QPainterPath bubble;
        bubble.addRoundedRect(box, side * 0.2, side * 0.2);
        QPainterPath tail;
        tail.moveTo(box.left() + side * 0.22, box.bottom() - 0.5);
        tail.lineTo(box.left() + side * 0.2, box.bottom() + side * 0.25);
        tail.lineTo(box.left() + side * 0.48, box.bottom() - 0.5);
        QPen pen(Palette::dim, 1.2);
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.drawPath(bubble.united(tail));
        const double inset = side * 0.25;
        for (const double at : {0.36, 0.6}) {
            const double y = box.top() + box.height() * at;
            painter.drawLine(QPointF(box.left() + inset, y), QPointF(box.right() - inset * (at > 0.5 ? 1.6 : 1), y));
        }
    }
};

}

QString SavedRepliesButton::entryTitle(const QString& reply)
{
    const QStringList lines = reply.split(u'\n', Qt::SkipEmptyParts);
    // Leading line breaks have fallen away: "\nThanks" gives "Thanks". A reply of line breaks
    // alone leaves no lines, so the reply itself stands in.
    const QString first = lines.isEmpty() ? reply : lines.first();
    const QString cut = cutToCharacters(first, 40, 39);
    // A cut title already ends in an ellipsis, so it returns before a second one could be added
    // for further lines.
    if (cut != first)
        return cut;
    return reply.contains(u'\n') ? first + QStringLiteral(" …") : first;
}

QString SavedRepliesButton::insert(const QString& text, const QString& reply)
{
    // Trimming first keeps old line breaks from widening the gap: "Hi\n" and "Thanks" become "Hi",
    // one blank line and "Thanks".
    const QString typed = text.trimmed();
    return typed.isEmpty() ? reply : typed + QStringLiteral("\n\n") + reply;
}

QList<DropItem> SavedRepliesButton::items(const QString& text, const QStringList& replies, const Actions& actions)
{
    QList<DropItem> list;
    const QString typed = text.trimmed();
    if (!typed.isEmpty() && !replies.contains(typed)) {
        DropItem save;
        save.title = QStringLiteral("+ save what's typed");
        save.pinned = true;
        save.action = actions.saveTyped;
        list.append(save);
    }
    for (const QString& reply : replies) {
        DropItem entry;
        entry.title = entryTitle(reply);
        // Holds the whole reply, including what entryTitle() left out.
        entry.keywords = reply;
        // The action outlives the loop, so it copies the reply. The test inside is needed because
        // calling an empty std::function throws.
        entry.action = [insert = actions.insert, reply] {
            if (insert)
                insert(reply);
        };
        list.append(entry);
    }
    // With nothing saved, a disabled line fills the gap, and the edit entry after it still leads
    // to the settings.
    if (replies.isEmpty()) {
        DropItem none;
        none.title = QStringLiteral("No saved replies yet");
        none.disabled = true;
        list.append(none);
    }
    DropItem edit;
    edit.title = QStringLiteral("edit saved replies…");
    edit.separatorAbove = true;
    edit.action = actions.editReplies;
    list.append(edit);
    return list;
}

SavedRepliesButton::SavedRepliesButton(const QString& id, std::function<QString()> text,
    std::function<void(const QString&)> setText, SavedReplies& replies, Overlays& overlays,
    std::function<void()> openSettings, QWidget* parent)
    : QWidget(parent)
{
    Actions actions;
    // text() runs when an entry is picked, not when the list is made, so the reply joins what the
    // box holds at that moment.
    actions.insert = [text, setText](const QString& reply) { setText(insert(text(), reply)); };
    actions.saveTyped = [text, &replies, &overlays] {
        replies.add(text());
        overlays.showToast(QStringLiteral("Saved the reply"));
    };
    actions.editReplies = std::move(openSettings);
    // The closure copies `actions`, so all three have to be set before this.
    m_dropdown = new Dropdown(
        id, new BubbleFace, [text, &replies, actions] { return items(text(), replies.all(), actions); }, this);
    m_dropdown->setUp(true);
    m_dropdown->setAlign(DropAlign::trailing);
    m_dropdown->setWidth(340);
    m_dropdown->setFilter(QStringLiteral("find a saved reply…"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_dropdown);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_dropdown->setFocusPolicy(Qt::TabFocus);
    attachTip(m_dropdown, QStringLiteral("Saved replies"), QStringLiteral("Ctrl+Shift+R"), true);
}

void SavedRepliesButton::setOpenRequest(int request) { m_dropdown->setOpenRequest(request); }
