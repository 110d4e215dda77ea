// The merge options inside a merge confirmation: which rows show, what a
// click writes into the choice, the tips, and pictures of the panel.

#include "ui/pulls/merge_options_view.h"

#include "pulls/merge_choice.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/segment_style.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/tip_hover.h"
#include "ui/pulls/pulls_snapshot.h"

#include "support/case_name.h"

#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace merge_options_view_ui_test {

// Empty when the control holds no tip. The control itself must not be null.
QString tipOf(QWidget* control)
{
    const auto* tip = control->findChild<TipHover*>();
    return tip ? tip->text() : QString();
}

struct RowsCase {
    const char* name;
    QStringList methods;
    bool offerAuto;
    // With nullopt there is no branch to delete, and the delete row stays away.
    std::optional<QString> branch;
    // The number of method buttons expected. A single method leaves nothing to choose, so it
    // counts as 0 and not 1.
    qsizetype segments;
    bool autoRow;
    bool deleteRow;
};

class MergeOptionsRowsTest : public ::testing::TestWithParam<RowsCase> { };

TEST_P(MergeOptionsRowsTest, ShowOnlyWhatIsOffered)
{
    const RowsCase& c = GetParam();
    // The first method offered is the one chosen at the start. The fallback would apply to an
    // empty list, which none of the cases has.
    MergeChoice choice(c.methods.value(0, "merge"), false, false);
    MergeOptionsView view(choice, c.methods, c.offerAuto, c.branch);
    EXPECT_EQ(view.methodButtons().size(), c.segments);
    EXPECT_EQ(view.autoRow() != nullptr, c.autoRow);
    EXPECT_EQ(view.deleteRow() != nullptr, c.deleteRow);
}

// The second case keeps the rules apart: with one method the segments go, while the auto and
// delete rows stay.
INSTANTIATE_TEST_SUITE_P(Rows, MergeOptionsRowsTest,
    ::testing::Values(RowsCase{"everything", {"merge", "squash", "rebase"}, true, "feature/x", 3, true, true},
        RowsCase{"oneMethod", {"squash"}, true, "feature/x", 0, true, true},
        RowsCase{"methodsOnly", {"merge", "rebase"}, false, std::nullopt, 2, false, false},
        RowsCase{"nothing", {"merge"}, false, std::nullopt, 0, false, false}),
    CaseName());

TEST(MergeOptionsView, ClicksWriteIntoTheChoiceAndTheControlsFollowIt)
{
    MergeChoice choice("merge", false, false);
    // The view works on this very choice object and not on a copy, as the clicks below are read
    // back from it. The choice is declared first, so it outlives the view.
    MergeOptionsView view(choice, {"merge", "squash", "rebase"}, true, QStringLiteral("feature/x"));
    // The buttons follow the order of the methods given: 0 is merge, 1 is squash and 2 is rebase.
    const auto segments = view.methodButtons();
    EXPECT_TRUE(segments[0]->isChecked());

    QTest::mouseClick(segments[2], Qt::LeftButton);
    EXPECT_EQ(choice.method(), "rebase");
    EXPECT_FALSE(segments[0]->isChecked());
    EXPECT_TRUE(segments[2]->isChecked());
    EXPECT_EQ(segments[2]->look().label, Palette::bright);
    EXPECT_EQ(segments[0]->look().label, Palette::dim);

    // A plain checkable button would switch off on its second click. One method has to stay
    // chosen, so this click must change nothing.
    QTest::mouseClick(segments[2], Qt::LeftButton);
    EXPECT_TRUE(segments[2]->isChecked()) << "clicking the chosen method keeps it chosen";

    // The two rows are switches, independent of each other: auto is clicked twice and ends off,
    // delete is clicked once and stays on.
    QTest::mouseClick(view.autoRow(), Qt::LeftButton);
    QTest::mouseClick(view.deleteRow(), Qt::LeftButton);
    EXPECT_TRUE(choice.autoMerge());
    EXPECT_TRUE(choice.deleteBranch());
    EXPECT_TRUE(view.autoRow()->isChecked());
    QTest::mouseClick(view.autoRow(), Qt::LeftButton);
    EXPECT_FALSE(choice.autoMerge());
    EXPECT_FALSE(view.autoRow()->isChecked());

    // Now the other direction: the choice is changed in code and the view, already built, has to
    // follow. Delete is still on from the click above, so setting it to false is a real change.
    choice.setMethod("squash");
    choice.setDeleteBranch(false);
    EXPECT_TRUE(segments[1]->isChecked());
    EXPECT_FALSE(view.deleteRow()->isChecked());
}

TEST(MergeOptionsView, EveryControlSaysWhatItDoes)
{
    MergeChoice choice("merge", false, false);
    // The fourth method is one the view has no sentence for, so its tip falls back to the method's
    // own name.
    MergeOptionsView view(choice, {"merge", "squash", "rebase", "fast-forward"}, true, QStringLiteral("feature/x"));
    const QStringList tips{tipOf(view.methodButtons()[0]), tipOf(view.methodButtons()[1]),
        tipOf(view.methodButtons()[2]), tipOf(view.methodButtons()[3])};
    EXPECT_EQ(tips,
        (QStringList{"Keep every commit, plus a merge commit", "Combine the commits into one",
            "Replay the commits on top, no merge commit", "fast-forward"}));
    EXPECT_EQ(tipOf(view.autoRow()), "Merges once required checks pass");
    // The branch name appears in the tip alone; the row's text is worded for whatever branch it
    // is.
    EXPECT_EQ(tipOf(view.deleteRow()), "Deletes feature/x on GitHub once it's merged");
    EXPECT_EQ(view.autoRow()->text(), "wait for checks, then merge");
    EXPECT_EQ(view.deleteRow()->text(), "delete branch after merging");
}

// The look is worked out from the on flag and the pointer's state alone, so no widget is needed to
// check it. The label goes from dim through soft to bright, and the fill from transparent through
// white at 0.05 to white at 0.10.
TEST(SegmentStyleLook, BrightensWhenOnAndUnderThePointerButNotWhenPressed)
{
    const ButtonLook off = SegmentStyle{false}.look({});
    const ButtonLook hovered = SegmentStyle{false}.look({.hovered = true});
    const ButtonLook on = SegmentStyle{true}.look({});
    EXPECT_EQ(off.label, Palette::dim);
    EXPECT_EQ(hovered.label, Palette::soft);
    EXPECT_EQ(on.label, Palette::bright);
    EXPECT_EQ(off.fill.alpha(), 0);
    EXPECT_EQ(hovered.fill, Palette::white(0.05));
    EXPECT_EQ(on.fill, Palette::white(0.10));
    EXPECT_EQ(on.outline, Palette::white(0.12));
    EXPECT_EQ(hovered.outline, Palette::white(0.06));
    EXPECT_EQ(on.height, 24);
    EXPECT_EQ(on.paddingX, 9);
    EXPECT_EQ(on.fontSize, 11.5);
    // Pressing a segment that is on leaves its fill at white 0.10.
    EXPECT_EQ(SegmentStyle{true}.look({.pressed = true}).fill, on.fill);
}

// A confirmation's text above the options, as the page words it.
QWidget* confirmation(MergeOptionsView* options, const QString& question)
{
    // Created without a parent. The card it is handed to adds it to a layout and so becomes its
    // owner, and the options view goes with the column.
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(new KitLabel(question, KitLabel::Style{.size = 13, .colour = Palette::bright}));
    options->setParent(column);
    layout->addWidget(options);
    return column;
}

TEST(MergeOptionsGallery, Pictures)
{
    // Declared before the card, so it is destroyed after the card and the view inside that still
    // refers to it.
    MergeChoice full("squash", false, true);
    auto* everything =
        new MergeOptionsView(full, {"merge", "squash", "rebase"}, true, QStringLiteral("feature/stack-3"));
    PullsSnapshot::Card fullCard(confirmation(everything, QStringLiteral("Merge #42 into main?")));
    fullCard.resize(420, 10);
    PullsSnapshot::save(fullCard, "merge_options_all");

    // The second picture reuses the same view. The changes are made on the choice, so the picture
    // also shows that the controls followed.
    full.setAutoMerge(true);
    full.setDeleteBranch(false);
    full.setMethod("rebase");
    // Sent by hand to the merge segment while rebase is chosen, so one picture holds both a
    // hovered segment and one that is on.
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QApplication::sendEvent(everything->methodButtons()[0], &enter);
    PullsSnapshot::save(fullCard, "merge_options_auto_hovered");

    // One method and no auto merge leave the delete row as the only control in the picture.
    MergeChoice one("squash", false, false);
    auto* single = new MergeOptionsView(one, {"squash"}, false, QStringLiteral("fix/typo"));
    PullsSnapshot::Card singleCard(confirmation(single, QStringLiteral("Merge #7 into main?")));
    singleCard.resize(420, 10);
    PullsSnapshot::save(singleCard, "merge_options_one_method");
}

} // namespace merge_options_view_ui_test
} // namespace
