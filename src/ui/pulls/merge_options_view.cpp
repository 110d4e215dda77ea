/*
 * Builds a column of merge controls and keeps them in step with one shared choice object. Data
 * runs in a circle: a click calls a setter on the choice, the choice's change signal runs the
 * function bound to it, and that function writes the checked state back into the widget. The
 * method segments are also refreshed directly after a click. Which controls exist is settled once,
 * in the constructor, so the segment list stays empty and the row pointers stay null for whatever
 * was left out.
 */
#include "ui/pulls/merge_options_view.h"

#include "pulls/merge_choice.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/fonts.h"
#include "ui/kit/key_focus_ring.h"
#include "ui/kit/palette.h"
#include "ui/kit/segment_style.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr double rowGap = 8;
constexpr double segmentGap = 4;
constexpr double boxSize = 12;
constexpr double boxGap = 8;
constexpr double textSize = TypeScale::detail.size;

// A ticked or empty box, drawn as the symbol of a `side`-point font would be.
void paintBox(QPainter& painter, const QRectF& area, double side, bool checked, const QColor& colour)
{
    // The edge is rounded to a whole number: a side of 12 gives 9.84, so the box is 10 wide. The
    // radius, the tick and the stroke below are fractions of it and scale along.
    const double edge = std::round(side * 0.82);
    const QRectF box(area.center().x() - edge / 2, area.center().y() - edge / 2, edge, edge);
    const double radius = edge * 0.22;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!checked) {
        painter.setPen(QPen(colour, 1.2));
        painter.setBrush(Qt::NoBrush);
        // The inset of 0.6 is half the pen's 1.2, so the outline stays inside the box and an empty
        // box is as large as a ticked one.
        painter.drawRoundedRect(box.adjusted(0.6, 0.6, -0.6, -0.6), radius, radius);
    } else {
        QPainterPath tick;
        tick.moveTo(box.left() + edge * 0.26, box.top() + edge * 0.52);
        tick.lineTo(box.left() + edge * 0.44, box.top() + edge * 0.70);
        tick.lineTo(box.left() + edge * 0.76, box.top() + edge * 0.32);
        QPainterPath plate;
        plate.addRoundedRect(box, radius, radius);
        // Subtraction works on areas, so the open tick line is first widened into a shape, 1.4
        // across for an edge of 10.
        QPainterPathStroker stroker;
        stroker.setWidth(edge * 0.14);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        // The tick is cut out of the plate and not drawn on it, so the background shows through
        // and one colour is enough.
        painter.fillPath(plate.subtracted(stroker.createStroke(tick)), colour);
    }
    painter.restore();
}

// A plain button: a box and a text, ticked while checked.
class CheckRow final : public QAbstractButton {
public:
    CheckRow(const QString& text, QWidget* parent)
        : QAbstractButton(parent)
    {
        setText(text);
        setCheckable(true);
        // With a fixed policy the size hint is the row's real size, so it has to cover all that
        // paintEvent draws.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setFocusPolicy(Qt::TabFocus);
        keepKeyFocusRing(this);
        followTextSize(this);
    }

    QSize sizeHint() const override
    {
        // Uses the same font, box side and gap as paintEvent; a change to one must be made in the
        // other, or the text is cut off. Both sizes round up for the same reason.
        const QFontMetricsF metrics(monoFont(textSize));
        const double side = scaleFontSize(boxSize);
        return {int(std::ceil(side + boxGap + metrics.horizontalAdvance(text()))),
            int(std::ceil(std::max(metrics.height(), side)))};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const double side = scaleFontSize(boxSize);
        paintBox(
            painter, QRectF(0, 0, side, height()), side, isChecked(), isChecked() ? Palette::bright : Palette::faint);
        painter.setFont(monoFont(textSize));
        painter.setPen(isChecked() ? Palette::soft : Palette::dim);
        painter.drawText(
            QRectF(side + boxGap, 0, width() - side - boxGap, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

    // The choice decides the tick: a click only asks for the other state.
    void nextCheckState() override { }
};

}

QString MergeOptionsView::methodTip(const QString& method)
{
    if (method == u"merge")
        return QStringLiteral("Keep every commit, plus a merge commit");
    if (method == u"squash")
        return QStringLiteral("Combine the commits into one");
    if (method == u"rebase")
        return QStringLiteral("Replay the commits on top, no merge commit");
    return method;
}

MergeOptionsView::MergeOptionsView(
    MergeChoice& choice, QStringList methods, bool offerAuto, std::optional<QString> branch, QWidget* parent)
    : QWidget(parent)
{
    auto* column = bareColumn(this, int(rowGap));
    column->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // A single method leaves nothing to choose, so no segments are made for it.
    if (methods.size() >= 2) {
        auto* row = new QHBoxLayout;
        row->setSpacing(int(segmentGap));
        for (const QString& method : methods) {
            auto* segment = new StyledButton(method, SegmentStyle{}, this);
            segment->setObjectName(QStringLiteral("method-") + method);
            segment->setCheckable(true);
            attachTip(segment, methodTip(method));
            row->addWidget(segment, 0, Qt::AlignVCenter);
            m_methodButtons.append(segment);
        }
        row->addStretch(1);
        column->addLayout(row);
        // A click toggles a checkable button by itself; the choice decides.
        const auto showMethod = [this, &choice] {
            for (StyledButton* segment : m_methodButtons) {
                // The segment's text doubles as the method's key, here and in the click handler,
                // so a prettier label would break both the comparison and the value that is set.
                const bool on = segment->text() == choice.method();
                segment->setStyle(SegmentStyle{on});
                segment->setChecked(on);
            }
        };
        for (StyledButton* segment : m_methodButtons) {
            connect(segment, &QAbstractButton::clicked, this, [segment, &choice, showMethod] {
                choice.setMethod(segment->text());
                // Clicking the segment that is already chosen makes Qt untick it while the method
                // stays the same. This call ticks it again without relying on a change signal.
                showMethod();
            });
        }
        bind(this, &choice, &MergeChoice::methodChanged, showMethod);
    }

    if (offerAuto) {
        auto* row = new CheckRow(QStringLiteral("wait for checks, then merge"), this);
        row->setObjectName(QStringLiteral("autoMerge"));
        attachTip(row, QStringLiteral("Merges once required checks pass"));
        // The new state is worked out from the choice and not from the row, which does not toggle
        // itself. The tick moves only when the choice reports the change.
        connect(row, &QAbstractButton::clicked, &choice, [&choice] { choice.setAutoMerge(!choice.autoMerge()); });
        bind(this, &choice, &MergeChoice::autoMergeChanged, [row, &choice] {
            row->setChecked(choice.autoMerge());
            row->update();
        });
        column->addWidget(row, 0, Qt::AlignLeft);
        m_autoRow = row;
    }

    // Only the presence of a value counts here: a branch that is set but empty would still get its
    // row.
    if (branch) {
        auto* row = new CheckRow(QStringLiteral("delete branch after merging"), this);
        row->setObjectName(QStringLiteral("deleteBranch"));
        attachTip(
            row, QStringLiteral("Deletes ") + *branch + QStringLiteral(" on GitHub once it's merged"), std::nullopt);
        // Having the choice as the receiver ends the connection when either the row or the choice
        // is destroyed.
        connect(row, &QAbstractButton::clicked, &choice, [&choice] { choice.setDeleteBranch(!choice.deleteBranch()); });
        bind(this, &choice, &MergeChoice::deleteBranchChanged, [row, &choice] {
            row->setChecked(choice.deleteBranch());
            row->update();
        });
        column->addWidget(row, 0, Qt::AlignLeft);
        m_deleteRow = row;
    }
}
