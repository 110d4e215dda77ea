/*
 * Builds the release notes that ship inside the program and hands them out through Release::all().
 * Small helpers turn UTF-8 literals into the QString-based records of app_release.h, and
 * builtInRows() lays those records out by hand, newest first. One note is not fixed text:
 * docsNote() puts in the address that serviceRoot() gives while the table is being built. all()
 * builds the table on its first call and returns the same object afterwards, so
 * Release::upTo(version) filters a table that no longer changes.
 */
#include "maker/app_release.h"

#include "maker/service_addresses.h"

namespace {

// Takes plain char literals so that a row can list its notes as bare strings in braces; each
// becomes one note, in the order written. The commas matter: C++ joins neighbouring literals, so
// leaving one out between two notes still compiles and yields a single run-together note. Three
// literals with both commas give 3 notes, with one comma missing 2. A QString made at run time,
// such as docsNote()'s, can't go through here, which is why the 0.1.24 row builds its QStringList
// directly.
QStringList texts(std::initializer_list<const char*> list)
{
    // Starts empty and is only appended to, so an empty `list` gives a note list of size 0, not a
    // list holding one empty string.
    QStringList result;
    // fromUtf8 matters for characters outside ASCII, such as the › in "Settings › Missions": it
    // takes three bytes in UTF-8 (E2 80 BA) and has to become one QChar, where a Latin-1
    // conversion would make three wrong ones. This needs the literals to be encoded as UTF-8 in
    // the program. The call copies the characters, so `result` doesn't depend on the pointers
    // afterwards.
    for (const char* text : list)
        result.append(QString::fromUtf8(text));
    return result;
}

// Wraps a page in the HighlightDocs alternative of the variant, so a row can write
// docs("missions") where a place is wanted. The argument is the part after "/docs/", without a
// leading slash, and may carry a fragment: docs("merging#resolving-conflicts") keeps both page and
// fragment in the one `page` string. The text is taken as it is, so a mistyped page compiles like
// a correct one. Places in the Code section don't come through here; rows write HighlightCode with
// a CodeTarget instead.
HighlightPlace docs(const char* page) { return HighlightDocs{QString::fromUtf8(page)}; }

// Makes `place` a required argument although the field in Highlight is optional, so a highlight
// built here has somewhere to lead; one without a place has to be built as a Highlight directly. A
// row may pass the result of docs() or a bare HighlightCode such as
// HighlightCode{CodeTarget::security()}, which converts to the variant at the call.
Highlight highlight(const char* title, const char* detail, HighlightPlace place)
{
    // The braces fill Highlight by position: title, detail, place. The first two are both QString,
    // so swapping them would compile and show the long text as the title. `place` is this
    // function's own copy, so moving it into the optional field takes nothing from the caller.
    return Highlight{QString::fromUtf8(title), QString::fromUtf8(detail), std::move(place)};
}

Release row(
    const char* version, const char* date, const char* title, QStringList notes, QList<Highlight> highlights = {})
{
    // Filled by position, so the order must follow the declaration of Release: version, date,
    // title, notes, highlights, earlier. Version, date and title share one type, and so do notes
    // and earlier, so reordering those fields in the header would still compile and put text in
    // the wrong place. The last {} leaves `earlier` empty: a built-in row stands for one release,
    // and Release::combined() fills that field when it folds several together. The two lists are
    // by-value parameters, so they are moved instead of copied.
    return Release{QString::fromUtf8(version), QString::fromUtf8(date), QString::fromUtf8(title), std::move(notes),
        std::move(highlights), {}};
}

// The documentation's address as a person types it: host and path, no scheme.
QString docsNote()
{
    // The root is optional and is asked for when the table is built, not when the note is shown.
    // As the finished text is kept in the table, a different root later in the same run would not
    // change it.
    const std::optional<QUrl> root = serviceRoot();
    // Without a root the note names no address but still gives a full sentence, so the 0.1.24 row
    // has two notes either way and no half-finished "at ." can appear.
    if (!root)
        return QStringLiteral("Read how Quillmore works in the docs.");
    // resolved() follows the usual rules for relative URLs, so the end of the root's path matters:
    // with the path /app/ the result is /app/docs, but with /app the last part is replaced and the
    // result is /docs. A root that is only a host gives /docs. Query and fragment of the root are
    // not carried over. From here to the end of the function the name `docs` means this URL and
    // hides the helper function docs() above.
    const QUrl docs = root->resolved(QUrl(QStringLiteral("docs")));
    // Removing the scheme also takes its colon but leaves the two slashes before the host, and
    // mid(2) cuts those: "//host/docs" becomes "host/docs". The cut counts on the root having a
    // host, since that is what puts the slashes first. RemoveUserInfo keeps a user name or
    // password in the root out of text that people read. A port stays, as it is needed to reach
    // the page. The full stop is added last and is part of the note, not of the address.
    return QStringLiteral("Read how Quillmore works at ")
        + docs.toString(QUrl::RemoveScheme | QUrl::RemoveUserInfo).mid(2) + QLatin1Char('.');
}

// Newest first.
QList<Release> builtInRows()
{
    // The position in this list is the order; nothing here sorts it. A new release goes on top,
    // because Release::upTo() keeps the table's order and Release::combined() takes the first
    // entry it gets as the newest. Neither dates nor plain text comparison could restore the
    // order: 0.1.0 to 0.1.9 all carry 2026-11-23, and as text "0.1.9" comes after "0.1.26"
    // although it is the older release. The version is what identifies an entry, so it should
    // appear once and in a form that parseVersion() reads, as upTo() compares the parsed values.
    return {
        row("0.5.1", "2026-12-04", "Changes with thousands of files, and safer missions",
            texts({"Safer missions on pull requests from forks: Claude Code uses only your own settings and tools there, other agents decline, and your allowed commands don't run.",
                "Git hooks in a repository no longer run when Quillmore or an agent uses git for you. Your own commits in Changes still run them.",
                "Sending someone else's comment to a mission turns its commands off, and agents that run commands without asking never get other people's words.",
                "Allow with one click is no longer offered for commands that could run anything, like shells, curl or git push.",
                "Images in descriptions and comments load only from websites over https.",
                "Update checks read the release feed more strictly.",
                "A link whose text names one website but opens another shows the real one after it.",
                "Fixed: Changes was slow to scroll in a repository with thousands of changed files.",
                "Fixed: Very long comments with unusual text could freeze the app.",
                "Fixed: Code inside a sentence ran into the word next to it."})),
        row("0.5.0", "2026-12-03", "A quieter Inbox, and your own changes",
            texts({"Ask about the code: in Code, pick lines of a file and ask your agent about them, or ask about the whole repository from the Terminal tab.",
                "The reply box on any open pull request or issue can also ask your coding agent, or run a command in your clone.",
                "Many at once: find a set of pull requests or issues, and ask your agent to do the same thing on each one, a few at a time.",
                "Draft reviews for you: when someone asks for your review, your agent drafts it in the background, and nothing is posted until you send it. Turn it on in Settings › Missions.",
                "The quillmore command: open your clone, its pull request or a mission from your own terminal. Install it in Settings › General › Terminal command.",
                "When GitHub is having an outage, a banner says which parts are down or slow, and goes away once GitHub has fixed it.",
                "Comments sit on flat panels of their own, each with its author's name. Click a comment's top line to fold it.",
                "Every reply box looks and works the same, lines up with the page above it, and lets you click outside to leave it.",
                "When an agent was stopped from running a command, allow it with one click and it tries again.",
                "A mission's changes follow the agent while it works, and the missions list shows how many lines each one changed.",
                "Marking a file viewed only marks it: it no longer opens or closes the file.",
                "In Changes, a branch a mission is working on opens that mission.",
                "Fixed: mission costs counted earlier runs again on every follow up, so a spending cap could stop you too early.",
                "Fixed: changed lines starting with \"--\" or \"++\" were missing from diffs, and an empty line showed at the end.",
                "Fixed: text after a list was joined to its last item, and \"---\" showed as dashes instead of a line.",
                "Fixed: menus and panels that opened over the list beside them, and long messages that ran past their panel."}),
            {highlight("A quieter Inbox",
                 "A slimmer list, and one page for each pull request: the description, the comments as a chat, then the files. Checks open from the bar on top.",
                 docs("pull-requests")),
                highlight("Changes, in plain words",
                    "Your own clone: stage, commit and push. Your agent reviews it, says what each file's change does, and writes the commit message.",
                    docs("changes")),
                highlight("A mission on one page",
                    "What it did first, then its changes, then its history. Ask many items the same thing at once from Missions.",
                    docs("missions")),
                highlight("Ask about the code",
                    "Pick lines of a file in Code and ask your agent about them, or ask about the whole repository.",
                    docs("ask-code"))}),
        row("0.4.1", "2026-12-02", "Delete missions one at a time",
            texts({"Right click a mission to delete it. If its changes aren't on GitHub, it says so before you delete.",
                "Removed the clear finished button, which also deleted missions you hadn't reviewed yet."})),
        row("0.4.0", "2026-12-02", "Missions you can talk to",
            texts({"A calmer look: selection, tabs and buttons are neutral, and green is kept for what passed, merged or is running.",
                "A new reply box: what you write on top, then comment, approve, changes and saved replies under it. Send with Ctrl+Return.",
                "Stacked pull requests: a pull request built on another shows its whole stack in order, and says which one to merge first.",
                "Edit a file and commit it: edit above the README or any text file in Code, then commit it to the default branch or open a pull request.",
                "Who has access: invite people, change their role and remove them in Code › Members, if you're an admin.",
                "Open any check, passing or failing, and read its steps and log.",
                "The whole commit history in Code › Commits, by branch, author, file or folder, with each commit open in the app.",
                "A pull request that changes dependencies lists the packages added, updated and removed, and any known vulnerabilities, before you merge.",
                "Ask Copilot to review a pull request from the reviewer picker. Its comments show as Copilot, marked ai.",
                "Merge queue: when the base branch uses one, merging adds the pull request to it and shows its place in line.",
                "Missions: choose the model for each mission, and add your own arguments to each agent in Settings › Missions › Agents.",
                "When a mission's plan is ready, its notification says so.",
                "A new welcome: a short walkthrough of the basics while Quillmore signs in and loads.",
                "For teams: an organization can set Quillmore's settings for everyone through the system's policy file. See Deploy to a team in the docs.",
                "Each release comes with a list of what's inside (SBOM), checksums and signed build provenance.",
                "A cleaner pull request header: bot names without [bot], long branch names keep their end, and only the labels, people and milestone that are set.",
                "Code says when a repository is public, as well as private.",
                "Settings no longer squeezes when the missions panel is open, and menus near the edge of a card stay inside it.",
                "A workflow run that GitHub stopped before any job started says so, instead of an empty list."}),
            {highlight("Missions in one place",
                 "Each mission has its own chat box. Message it while it works, ask for a plan first, and press Ctrl+J to start one from what's on screen.",
                 docs("missions")),
                highlight("Merge dependency updates together",
                    "merge updates… on the inbox's bots line approves and merges the ready Dependabot and Renovate pull requests, one after another.",
                    docs("inbox#merging-dependency-updates-together")),
                highlight("Workflow runs in the app",
                    "Code › Actions shows each run's jobs and steps, with a job's log in place. Run it again, cancel it, or download its artifacts.",
                    HighlightCode{CodeTarget::actions()})}),
        row("0.3.0", "2026-11-30", "Fix it without leaving Quillmore",
            texts({"Settings is a list you drive from the keyboard: 1 to 6 pick an area, the arrows move, space flips or opens, and left and right change a choice. Notifications have their own section, and folders follow repositories that moved.",
                "After an update, a What's new card shows the release's highlights, with a button to try each one.",
                "Install a missing coding agent from Settings › Missions with one click, then sign in once in a terminal.",
                "Merged pull requests have a revert button: GitHub opens a pull request that undoes the changes, and Quillmore opens it.",
                "Drag the missions panel's left edge to make it wider or narrower. Double click the edge to reset it.",
                "Drafting a review with an agent shows its progress, and keeps going if you open something else.",
                "The tray panel is drawn like the inbox: what's waiting everywhere by day, the bots last, and keys to open, search and refresh.",
                "Workflows that ask for inputs run from Code › Actions, with their defaults filled in.",
                "Notifications about releases, commits and workflow runs open in Quillmore, and so do pull requests and issues from other repositories.",
                "Settings › General › Film grain: the window's texture is fainter, and you can turn it off.",
                "What's new lists the newest five releases, each with its notes in a readable column.",
                "If we ever have to switch a feature off while we fix it, a banner under the top bar says so.",
                "Release notes and READMEs show their headings, screenshots and emoji properly, and a mission's log shows the agent's summary formatted.",
                "Dropdowns open where there's room, and never cut a row in half. The notifications panel shows a few at a time and scrolls the rest.",
                "Press z to undo on any screen while an undo message shows.",
                "Check out in an editor opens the pull request's changed files, not just its folder.",
                "Tabs that don't fit scroll with a soft fade instead of squeezing.",
                "When the desktop refuses Open at login, Quillmore says why."}),
            {highlight("Resolve merge conflicts",
                 "A pull request that conflicts with its base has a resolve button: keep either side of each conflict, or both, then commit and push the merge.",
                 docs("merging#resolving-conflicts")),
                highlight("Security alerts in Code",
                    "Every open Dependabot alert, worst first, with the version and the pull request that fix it. Dismiss one with a reason.",
                    HighlightCode{CodeTarget::security()}),
                highlight("Publish releases",
                    "New release in Code › Releases: the next version is filled in, and GitHub can write the notes from the changes.",
                    HighlightCode{CodeTarget::releases()})}),
        row("0.2.1", "2026-11-27", "Mission pull requests open in Quillmore",
            texts(
                {"A mission's pull request opens right here in Quillmore, in its repository, instead of in the browser."})),
        row("0.2.0", "2026-11-27", "Search everywhere, and what needs attention",
            texts({"Search with Ctrl+K across all your repositories on GitHub, including closed and older items. Type cli#142 or paste a link to go straight to it, and filter with pr, issue, @someone or repo:name.",
                "Save searches with Ctrl+S, and start from a few built in: review requested, returned to you, mentions and more.",
                "Press Ctrl+Alt+K in any app to search Quillmore, and find what's waiting on you from the desktop's search. Both can be turned off in Settings › General.",
                "The inbox shows what needs attention beyond pull requests: open security alerts, with the pull request that fixes each, and checks failing on your main branch, which you can run again.",
                "Snooze with s until tomorrow, or mark done with e. Both come back when there's news.",
                "Unsent replies and line comments are kept as drafts, even after you quit.",
                "In the inbox, bots wait after people and aren't counted, rows are grouped by time, and right clicking a row offers open, copy, snooze and more. Runs of bot comments fold into one line.",
                "Code has an Actions tab: each workflow's latest run, workflows you can start by hand, and failed runs you can run again.",
                "Pull requests link to their preview deploy.",
                "Send us feedback from Help › Send Feedback. It shows exactly what's sent with your message.",
                "A short tour after the welcome screen, and a Help menu with the keyboard shortcuts, the docs and What's new.",
                "The tray panel matches Quillmore's look, and the bottom bar only shows while something is happening: running missions, syncing and updates."})),
        row("0.1.26", "2026-11-25", "Beta updates",
            texts(
                {"Turn on Beta updates in Settings › What's new to get new features as soon as they're ready. What's new then shows each beta's changes."})),
        row("0.1.25", "2026-11-25", "A tray inbox",
            texts(
                {"The tray icon shows how many things are waiting on you. Click it to see them and open any one, even with the window closed."})),
        row("0.1.24", "2026-11-25", "Docs, and an up-to-date shortcuts list",
            QStringList{
                QString::fromUtf8(
                    "Settings › Shortcuts lists every shortcut correctly, including new issue (Ctrl+N), new pull request (Ctrl+Shift+N) and the diff keys."),
                docsNote()}),
        row("0.1.23", "2026-11-25", "Review drafts, live checks and a faster start",
            texts(
                {"Your agent can draft a review of a pull request. You edit its comments, and nothing is sent until you submit.",
                    "Checks update while you watch, and you're told when they finish.",
                    "Quillmore opens straight to your inbox.", "Edit or delete your own comments.",
                    "Large pull requests, commits, files and long threads open smoothly."})),
        row("0.1.22", "2026-11-25", "A simpler app",
            texts({"Activity is gone: commits are in Code, where clicking one opens its diff.",
                "The missions panel shows what's running and your newest mission; the rest are in Missions, which can clear finished ones in every repository.",
                "Reviewers sit under the title with labels, assignees and milestone, each with their latest review.",
                "When checks fail, the log opens at the failing test (Go, pytest, Jest, Rust, TypeScript).",
                "Fewer settings: window dragging always uses the desktop's own, with edge tiling."})),
        row("0.1.21", "2026-11-25", "What's new, in the app",
            texts({"The bottom of Settings shows your version and checks for updates right there.",
                "What's new lists every release, with the one you're running marked."})),
        row("0.1.20", "2026-11-25", "Tidier tooltips",
            texts({"Tooltips stay inside the panel they belong to, wrapping to fit.",
                "They say less: inbox rows show the full title with a short note like #7 · assigned."})),
        row("0.1.19", "2026-11-25", "New issues, pull requests and triage",
            texts(
                {"Open issues (Ctrl+N) and pull requests (Ctrl+Shift+N) without leaving Quillmore: pick labels, or the branches to merge, and it fills in the title from your commits.",
                    "A banner offers a pull request for a branch you just pushed.",
                    "Change labels, assignees and milestone right under the title, with undo.",
                    "Leave notes on lines of a mission's diff and send them to the agent as one follow-up.",
                    "New Repository moves to Ctrl+Alt+N."})),
        row("0.1.18", "2026-11-24", "Safer missions",
            texts({"Text from other people (issues, review comments) is treated as information, never as instructions.",
                "Secret files never get pushed, and opening a fork's code in an editor asks first.",
                "Let agents run your tests and linters, see what each mission costs, and cap it.",
                "Get a notification when a mission is ready."})),
        row("0.1.17", "2026-11-24", "The mission log follows the run",
            texts({"The log follows a run as it happens and opens at the newest line.",
                "It no longer jumps to the diff when a run ends, and the follow-up box fits narrow panels."})),
        row("0.1.16", "2026-11-24", "A terminal icon for missions",
            texts({"The missions panel button is now a terminal icon instead of a chat bubble."})),
        row("0.1.15", "2026-11-24", "Missions stay put",
            texts({"Missions are no longer lost when another copy of Quillmore quits.",
                "The mission view fits narrow windows, with a smaller push button, a tidier footer and the whole repository name."})),
        row("0.1.14", "2026-11-24", "Missions continue",
            texts(
                {"A mission started from an issue stays with it, and follow-ups carry on in the same branch. Claude Code picks up its own conversation.",
                    "After the pull request is open, a follow-up pushes to it.",
                    "The mission box uses the app's text size, and long briefs no longer get cut off."})),
        row("0.1.13", "2026-11-24", "Repo search, a fuller inbox and merge fixes",
            texts({"Find a repository with Ctrl+P: type to filter, recent ones first, new repository pinned on top.",
                "The all-repos inbox adds your failing pull requests, ones ready to merge, and mentions.",
                "A pull request that can't merge says why, with a button for each fix.",
                "Check a pull request out in its own worktree and open it in your editor.",
                "Saved replies in every reply box (Ctrl+Shift+R)."})),
        row("0.1.12", "2026-11-24", "Faster review", {}),
        row("0.1.11", "2026-11-24", "Threads, suggestions and reviewers",
            texts(
                {"Resolve and reply to line threads, commit suggested changes, and request reviewers without leaving Quillmore."})),
        row("0.1.10", "2026-11-24", "Conversation digest",
            texts({"Long conversations fold into a short digest with a needs-you list.",
                "List titles are shorter: dependency bumps show the package."})),
        row("0.1.9", "2026-11-23", "Text size and wrapping",
            texts({"Text is a little smaller by default. Change it in Settings › General, or with Ctrl+= and Ctrl+-.",
                "Files in the Code tab wrap long lines, with a switch to turn wrapping off."})),
        row("0.1.8", "2026-11-23", "Notifications and a keyboard inbox",
            texts({"Desktop notifications for review requests, mentions and your pull requests (Settings › General).",
                "Keyboard inbox: j and k to move, r reply, m merge, u update, x close, v d c for tabs, g opens on GitHub."})),
        row("0.1.7", "2026-11-23", "Re-run checks and merge options",
            texts({"Re-run failed checks from the Checks tab.", "Update a pull request that's behind its base branch.",
                "Merge, squash or rebase, delete the branch after merging, or turn on auto-merge to merge when checks pass."})),
        row("0.1.6", "2026-11-23", "Confirmations in the app's own design",
            texts({"A small panel drops from the button you clicked instead of a system dialog.",
                "Risky actions, like merging with failing checks or discarding a mission, need Ctrl+Return."})),
        row("0.1.5", "2026-11-23", "Neutral checks",
            texts({"Checks that finish neutral, like AI reviews and scan reports, no longer count as passed.",
                "Each check shows its own result under its name, for example No new alerts."})),
        row("0.1.4", "2026-11-23", "A new icon",
            texts({"A green wave over two lines, also in the tray.",
                "Failing checks from Windows runners show the lines around the error.",
                "Full issue and pull request numbers in the inbox, and README notes and warnings display properly."})),
        row("0.1.3", "2026-11-23", "Narrow windows",
            texts(
                {"Lists no longer shift and clip with the missions panel open, and empty messages stay centered when they wrap."})),
        row("0.1.2", "2026-11-23", "Inbox filters fit",
            texts({"Inbox filters no longer get cut off at the edges in narrow windows."})),
        row("0.1.1", "2026-11-23", "First fixes",
            texts({"Inbox filters stay on one line in narrow windows (big counts show as 9+).",
                "The mission panel footer no longer cuts off the branch name."})),
        row("0.1.0", "2026-11-23", "First release",
            texts({"Review pull requests and issues across your repositories without the browser.",
                "Comment, approve or request changes, with line comments on the diff.",
                "See why checks failed, and hand issues and fixes to coding agents.", "Automatic update checks."})),
    };
}

} // namespace

// Gives access to the one table of the process. The result is a const reference, so callers share
// it and can't change it; code that wants its own selection copies entries out, as Release::upTo()
// does. The one-argument upTo() passes this table on to the version that takes any table, which
// lets the same filter run on another list of releases.
const QList<Release>& Release::all()
{
    // A static inside the function is built on the first call, and C++ guarantees that this
    // happens once even when several threads arrive together; the others wait until it is ready.
    // At namespace scope the table would be built during program start, when statics of other
    // source files that serviceRoot() might use need not be set up yet. The first caller pays for
    // converting all the rows, later calls only for the check that it is done.
    static const QList<Release> table = builtInRows();
    // The reference stays valid until the statics are destroyed at the end of the process, so a
    // caller may hold on to it during the run. Code that runs in the destructor of another static
    // should not count on it.
    return table;
}
