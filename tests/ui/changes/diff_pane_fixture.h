/*
 * Gives diff pane tests a model with the services built on it, clicks at painted areas, numbered
 * text, and a wording setting that is removed again after each test.
 */
#pragma once

#include "changes/changes_services.h"
#include "root/app_model.h"
#include "platform/defaults.h"
#include "ui/changes/hunk_document.h"
#include "support/changes_screen_fixture.h"

#include <QScrollBar>
#include <QTest>

// A clone with its working copy (CloneFixture), the application's state
// objects the Changes panes take, and clicks into a pane's painted document.
class DiffPaneFixture : public ChangesScreenFixture {
protected:
    ~DiffPaneFixture() override { Defaults::shared().remove(QStringLiteral("code.showCommands")); }

    static void setGitWording(bool on) { Defaults::shared().set(QStringLiteral("code.showCommands"), on); }

    static void click(HunkDocument& document, const QRect& area)
    {
        // An area that was not found is empty, and its center would click somewhere unrelated.
        ASSERT_FALSE(area.isEmpty());
        QTest::mouseMove(document.viewport(), area.center());
        QTest::mouseClick(document.viewport(), Qt::LeftButton, {}, area.center());
    }

    // Lines "line 1" … "line n".
    static QByteArray numbered(int n, int changed = 0, const QByteArray& replacement = {})
    {
        QByteArray text;
        for (int i = 1; i <= n; ++i)
            text += i == changed ? replacement + '\n' : "line " + QByteArray::number(i) + '\n';
        return text;
    }

    // Must stay declared before services, which is initialized from the model's objects.
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    ChangesServices services{model.overlays(), model.changesRequests(), model.session(), model.repositories(),
        model.navigation(), model.missions(), model.compose(), model.opener(), clock, model.reviewDrafts()};
};
