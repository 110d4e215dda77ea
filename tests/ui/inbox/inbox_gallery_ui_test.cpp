// Renders the inbox's lists and the menu-bar panel into PNG files under the
// build folder (ui-snapshots/inbox/, or QUILLMORE_SNAPSHOT_DIR), for a person
// to look at.

#include "ui/inbox/conversation_list.h"
#include "ui/inbox/conversations_screen.h"
#include "ui/inbox/list_entries.h"
#include "ui/inbox/menu_bar_list.h"
#include "ui/inbox/search_sheet.h"

#include "inbox/inbox.h"
#include "palette/search_palette.h"
#include "root/app_model.h"
#include "model/navigation.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"
#include "support/manual_clock.h"
#include "support/records.h"
#include "ui/kit/palette.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace inbox_gallery_ui_test {

// Returns an absolute folder that exists by the time save writes to it. An unset or empty
// QUILLMORE_SNAPSHOT_DIR falls back to a folder beside the directory of the test binary, so the
// default does not depend on the working directory.
QString snapshotFolder()
{
    const QString chosen = qEnvironmentVariable("QUILLMORE_SNAPSHOT_DIR");
    const QString folder =
        chosen.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../ui-snapshots/inbox") : chosen;
    QDir().mkpath(folder);
    return QDir(folder).absolutePath();
}

// Shows the widget and lets pending events run first, so layout and posted updates are done before
// it is painted. The ASSERT only leaves this helper: after a failed write the calling test is
// marked failed but goes on to its next picture.
void save(QWidget& widget, const QString& name)
{
    widget.show();
    QApplication::processEvents();
    // The image has twice the widget's size in pixels and a device pixel ratio of 2, so painting
    // still uses widget coordinates. A 420 by 1600 list becomes an 840 by 3200 PNG.
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Palette::sheet);
    // DrawChildren alone leaves out the widget's own window background, so the sheet colour filled
    // in above is what shows behind the content.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    ASSERT_TRUE(image.save(snapshotFolder() + u'/' + name + QStringLiteral(".png")));
}

// A fixed time keeps the ages in the pictures the same from run to run. Each widget has to be
// given this time, or a clock moved to it, for its ages to fit the demo items.
const QDateTime now = QDateTime(QDate(2026, 1, 14), QTime(12, 0), Qt::UTC);

// Fifty waiting items: every reason, people and bots, of every age.
QList<InboxItem> demoItems()
{
    const QStringList titles{"Fix flaky login test on CI", "Bump lodash from 4.17.20 to 4.17.21",
        "feat(ui): new sidebar with pinned repositories", "Crash when opening an empty diff",
        "Add release notes for 2.4", "Bump the npm_and_yarn group across 1 directory with 3 updates",
        "Docs: explain the waiting order", "Slow scrolling in long conversations"};
    const QStringList repos{"octo/site", "octo/api", "acme/tidewater", "acme/infrastructure-configuration"};
    const QList<qint64> ages{300, 5000, 30000, 90000, 300000, 900000, 5000000};
    QList<InboxItem> items;
    for (int i = 0; i < 50; ++i) {
        // Every third item is an issue and the rest are pull requests. The number 100 + i is
        // different for each item, so no two share an id even where the repository repeats.
        Conversation c = (i % 3 == 0) ? Records::issue(repos[i % 4], 100 + i) : Records::pull(repos[i % 4], 100 + i);
        c.title = titles[i % titles.size()];
        // Each fifth item, starting at i = 4, comes from a bot, which makes ten bots and forty
        // people's items. The other authors follow i % 4.
        c.author = i % 5 == 4 ? QStringLiteral("dependabot[bot]") : QStringList{"ann", "bob", "me", "cat"}[i % 4];
        // Eight items in a row share one base age, and subtracting i as well keeps all times
        // distinct. For i = 10 the base is ages[1], so the item was updated 5010 seconds before
        // now.
        c.updated = now.addSecs(-ages[(i / 8) % ages.size()] - i).toString(Qt::ISODate);
        c.draft = i == 7;
        if (i == 9)
            c.state = QStringLiteral("closed");
        items << InboxItem{c, InboxReason(i % 8)};
    }
    // Moves the bots behind the people. The sort must be stable to keep the newest-first order
    // inside both halves, because the comparison ignores age. Positions shift as a result:
    // items[4] is the one made at i = 5, since i = 4 is a bot.
    std::stable_sort(items.begin(), items.end(), [](const InboxItem& a, const InboxItem& b) {
        return !a.item.author.endsWith(QStringLiteral("[bot]")) && b.item.author.endsWith(QStringLiteral("[bot]"));
    });
    return items;
}

// Builds the list input for the tab of all repositories, with reasons looked up by item id. The
// list must be empty or hold at least two items, because the second one becomes the selection.
ListInput allTab(const QList<InboxItem>& items)
{
    ListInput input;
    input.tab = ListTab::all;
    input.now = now;
    input.me = QStringLiteral("me");
    for (const InboxItem& item : items) {
        input.list << item.item;
        input.reasons.insert(item.id(), item.reason);
    }
    if (!items.isEmpty())
        input.selected = items[1].item;
    return input;
}

TEST(InboxGallery, Snapshots)
{
    const QList<InboxItem> items = demoItems();
    ListInput input = allTab(items);
    input.showBots = true;
    input.drafts = {items[3].id()};
    // items[4] has number 105 and sits in octo/api, as does number 101, so the row is drawn as
    // stacked on a pull request of its own repository.
    input.stackBases = {{items[4].id(), 101}};

    ConversationList list;
    list.resize(420, 1600);
    list.setEntries(listEntries(input), now, false);
    save(list, QStringLiteral("inbox-50"));

    ConversationList empty;
    empty.resize(420, 400);
    empty.setEntries({}, now, true);
    save(empty, QStringLiteral("inbox-empty"));

    // Four rows stay visible and three others are hidden. Those without a wake time count as done
    // and the one with a date as snoozed, so opening the done kind should list two of the three.
    ListInput hidden = allTab(items.mid(0, 4));
    hidden.hidden = {items[10].item, items[11].item, items[12].item};
    hidden.hiddenEntries = {{items[10].id(), HiddenItem{std::nullopt, {}}},
        {items[11].id(), HiddenItem{now.addDays(1), {}}}, {items[12].id(), HiddenItem{std::nullopt, {}}}};
    hidden.showHidden = HiddenKind::done;
    ConversationList hiddenList;
    hiddenList.resize(420, 500);
    hiddenList.setEntries(listEntries(hidden), now, false);
    save(hiddenList, QStringLiteral("inbox-hidden-open"));

    ManualClock clock;
    // The model keeps using the clock it gets by pointer, so the clock is declared first and
    // destroyed last. The panel below takes references into the model and comes after it for the
    // same reason.
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    model.session().setMe(Records::user(QStringLiteral("me")));
    // Without this flag the panel would show its loading line instead of the items.
    model.inbox().setEverywhereLoaded(true);
    MenuBarList panel(model.inbox(), model.session(), model.repositories(), {});
    panel.setNow([] { return now; });
    panel.setItems(items);
    // The width is fixed before adjustSize, so only the height follows the content.
    panel.setFixedWidth(380);
    panel.adjustSize();
    save(panel, QStringLiteral("menu-bar-panel"));
}

// The whole screen and the search palette, from one model at the gallery's time.
class InboxScreenGallery : public testing::Test {
protected:
    InboxScreenGallery()
    {
        // Moves the manual clock from its own start time to the gallery's time. The screens read
        // this clock, so their ages then agree with those built into demoItems.
        clock.advance(clock.now().msecsTo(now));
        model.session().setMe(Records::user(QStringLiteral("me")));
        model.repositories().setRepos(
            {Records::repo(QStringLiteral("octo/site")), Records::repo(QStringLiteral("octo/api"))});
        model.repositories().setSelectedRepo(QStringLiteral("octo/site"));
        model.repositories().setConversationsLoaded(true);
        model.navigation().setListTab(ListTab::all);
    }

    // Makes a screen without a parent, which the caller owns and must delete before the fixture
    // goes, since the screen is built on references to the model and the clock.
    ConversationsScreen* screen()
    {
        auto* made = new ConversationsScreen(model.inbox(), model.repositories(), model.navigation(), model.session(),
            model.overlays(), model.opener(), model.missions(), clock, model.attention(), model.bulkMerge(),
            model.featureGate(), Records::repo(QStringLiteral("octo/site")));
        made->resize(1100, 760);
        return made;
    }

    // Must stay above the model, which is given its address while being constructed.
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
};

TEST_F(InboxScreenGallery, Snapshots)
{
    // Loaded but without items, so the first picture shows the empty state and not the loading
    // one. The inner scope destroys that screen before the inbox is filled.
    model.inbox().setEverywhereLoaded(true);
    {
        std::unique_ptr<ConversationsScreen> empty(screen());
        save(*empty, QStringLiteral("screen-empty"));
    }
    const QList<InboxItem> items = demoItems();
    model.inbox().setAllWaiting(items);
    // One item is hidden for good and one until tomorrow, giving one of each hidden kind. This
    // comes after setAllWaiting so that the items are there to hide.
    model.inbox().hide(items[2].item, std::nullopt);
    model.inbox().hide(items[5].item, now.addDays(1));
    {
        std::unique_ptr<ConversationsScreen> full(screen());
        save(*full, QStringLiteral("screen-50"));
        full->toggleHidden(HiddenKind::done);
        // The hidden section follows the ordinary rows, so the list is scrolled to its end to
        // bring the section into the picture.
        full->listView()->verticalScrollBar()->setValue(full->listView()->verticalScrollBar()->maximum());
        save(*full, QStringLiteral("screen-hidden-open"));
    }

    QList<Conversation> threads;
    // The first six items were made at i = 0, 1, 2, 3, 5 and 6, and only i = 0 falls on octo/site.
    // The palette therefore gets one local thread, whose title matches the query "fix".
    for (const InboxItem& item : items.mid(0, 6))
        if (item.item.repo == QLatin1String("octo/site"))
            threads << item.item;
    model.repositories().setConversations(threads);
    SearchPalette& palette = model.searchPalette();
    SearchSheet sheet(palette, model.inbox(), model.overlays(), clock);
    palette.setQuery(QStringLiteral("fix"));
    // The remote result and its finished state are set by hand, so the picture needs no answer
    // from a server. The long repository name and title show how the sheet copes with little room.
    Conversation remote = Records::pull(QStringLiteral("hubot/a-very-long-repository"), 4242);
    remote.title = QStringLiteral("Fix the release script on Windows runners");
    remote.updated = now.addDays(-3).toString(Qt::ISODate);
    palette.setRemote({remote});
    palette.setRemoteState(SearchPalette::RemoteState::done);
    palette.setSel(1);
    sheet.adjustSize();
    save(sheet, QStringLiteral("search-palette"));
}

} // namespace inbox_gallery_ui_test
} // namespace
