/*
 * Checks where the keyboard focus goes around a sheet's life. A host window gives one of its
 * buttons the focus, opens a sheet over it and waits until the focus lies inside the sheet. A test
 * then dismisses the sheet, looks at the focus at once, and waits for the sheet to be deleted.
 */
#include "ui/kit/centred_sheet.h"

#include "support/wait.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace centred_sheet_ui_test {

// A window with two buttons, either of which opens a sheet whose panel
// takes the keys once it shows.
struct Host {
    QWidget window;
    QPushButton* first = new QPushButton(QStringLiteral("first"), &window);
    QPushButton* opener = new QPushButton(QStringLiteral("opener"), &window);

    Host()
    {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(first);
        column->addWidget(opener);
        window.resize(600, 400);
        window.show();
        QApplication::setActiveWindow(&window);
        // Qt reports a focus widget only while a window of the application is active, so focus
        // checks made earlier would prove nothing.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    CentredSheet* open(QWidget* focused)
    {
        focused->setFocus();
        auto* panel = new QWidget;
        auto* column = new QVBoxLayout(panel);
        column->addWidget(new QLineEdit);
        auto* sheet = new CentredSheet(panel, &window);
        sheet->settle();
        EXPECT_TRUE(waitUntil([sheet] { return sheet->isAncestorOf(QApplication::focusWidget()); }));
        return sheet;
    }
};

TEST(CentredSheetTest, LeavingHandsTheKeysBackToTheControlThatHadThemWhenItCame)
{
    Host host;
    // Both buttons take a turn, so a sheet that handed the focus to one fixed control would fail.
    for (QPushButton* opener : {host.opener, host.first}) {
        SCOPED_TRACE(opener->text().toStdString());
        QPointer<CentredSheet> sheet = host.open(opener);
        sheet->dismiss();
        EXPECT_EQ(QApplication::focusWidget(), opener);
        // The QPointer turns null by itself once the sheet is deleted.
        EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    }
}

TEST(CentredSheetTest, AnOpenerGoneMeanwhileIsLeftAlone)
{
    Host host;
    QPointer<CentredSheet> sheet = host.open(host.opener);
    host.opener->hide();
    sheet->dismiss();
    EXPECT_NE(QApplication::focusWidget(), host.opener);
    EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); }));
}

} // namespace centred_sheet_ui_test
} // namespace
