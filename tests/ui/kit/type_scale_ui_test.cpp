#include "ui/kit/fonts.h"
#include "ui/kit/text_size.h"
#include "ui/kit/type_scale.h"

#include <gtest/gtest.h>

namespace {
namespace type_scale_ui_test {

class TypeScaleFonts : public ::testing::Test {
protected:
    ~TypeScaleFonts() override { TextSize::shared().setIndex(TextSize::defaultIndex); }
};

// A named style draws what the primitive it stands for draws, in its face and
// weight, and its size follows the shared text-size level.
TEST_F(TypeScaleFonts, FollowTheTextSizeInTheirFaceAndWeight)
{
    struct Row {
        const char* name;
        QFont font;
        QFont expected;
        double nominal;
        QFont::Weight weight;
    };
    for (int level = 0; level < int(TextSize::levels.size()); ++level) {
        TextSize::shared().setIndex(level);
        const Row rows[] = {
            {"body", TypeScale::body.font(), monoFont(12.5), 12.5, QFont::Normal},
            {"body medium", TypeScale::body.font(QFont::Medium), monoFont(12.5, QFont::Medium), 12.5, QFont::Medium},
            {"caption demibold", TypeScale::caption.font(QFont::DemiBold), monoFont(11, QFont::DemiBold), 11,
                QFont::DemiBold},
            {"title", TypeScale::title.font(), plainFont(22, QFont::Medium), 22, QFont::Medium},
            {"title normal", TypeScale::title.font(QFont::Normal), plainFont(22), 22, QFont::Normal},
            {"symbol", TypeScale::symbol.font(), plainFont(10), 10, QFont::Normal},
        };
        for (const Row& row : rows) {
            EXPECT_EQ(row.font, row.expected) << row.name << " at level " << level;
            // Points at 72 per inch of the scaled size in pixels at 96.
            EXPECT_DOUBLE_EQ(row.font.pointSizeF(), scaleFontSize(row.nominal, level) * 72.0 / 96.0)
                << row.name << " at level " << level;
            EXPECT_EQ(row.font.weight(), row.weight) << row.name << " at level " << level;
        }
    }
}

}
}
