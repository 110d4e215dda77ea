"""The inbox as a person walks it: its tabs and single keys, the done and
snoozed sections and z, the attention strip and its panels, recent pushes,
the search palette, the new-repository panel, bulk merge of dependency
updates, an issue filed from the new-thread panel, and the loading view of a
repository whose list comes late."""

import time

from desktop import StepFailed, deviation, wait_for


def first_rows(walk):
    """The all tab's first two rows, top down, as (title, "repo #n"): which
    come first depends on the hour, since the tab groups its rows by day and
    in the hours after midnight the demo's rows fall on both sides of it."""
    shown = []
    for node in walk.tree.find_all(walk.root, "list item"):
        try:
            x, y, _, _ = walk.tree.extents(node)
            if x < 500:
                shown.append((y, walk.tree.name(node).split(", ")))
        except NotImplementedError:  # a row made anew while the list was read
            continue
    shown.sort(key=lambda row: row[0])
    if len(shown) < 2:
        raise StepFailed("the tab all lists fewer than two rows")
    return [tuple(parts[:2]) for _, parts in shown[:2]]


def settle(walk, name):
    time.sleep(0.8)  # fades
    walk.dump(name)
    walk.count(name)


def rows(walk, at_least, name):
    items = [node for node in walk.tree.find_all(walk.root, "list item") if walk.tree.name(node).strip()]
    if len(items) < at_least:
        raise StepFailed("%s lists %d rows, fewer than %d" % (name, len(items), at_least))
    return items


def painted(walk, node, name):
    path = walk.app.shot(name)
    x, y, w, h = walk.tree.extents(node)
    if deviation(path, x, y, max(w, 1), max(h, 1)) < 0.02:
        raise StepFailed("%s paints as an empty fill" % name)


def page_title(walk, title):
    walk.find("heading", title, contains=True)


def gone(walk, role, name):
    walk.gone(role, name, contains=True, timeout=5)


def all_tab(walk):
    walk.app.key("ctrl+1")
    walk.find("page tab", "all")
    rows(walk, 8, "the tab all")
    walk.find("list item", "Cache parsed front matter between builds", contains=True)
    walk.first, walk.second = first_rows(walk)
    page_title(walk, walk.first[0])
    painted(walk, walk.find("list item", walk.first[0], contains=True), "inbox-first-row")
    settle(walk, "inbox-all")


def keys_j_k(walk):
    walk.app.key("j")
    page_title(walk, walk.second[0])
    walk.app.key("k")
    page_title(walk, walk.first[0])
    settle(walk, "inbox-keys")


def keys_e_s(walk):
    walk.app.key("e")
    walk.find("push button", "1 done")
    page_title(walk, walk.second[0])
    walk.app.key("s")
    walk.find("push button", "1 snoozed")
    settle(walk, "inbox-done-snoozed")


def tabs(walk):
    expected = {"waiting": 2, "pulls": 3, "issues": 1, "closed": 1}
    for tab, at_least in expected.items():
        walk.press("page tab", tab)
        time.sleep(0.6)
        rows(walk, at_least, "the tab " + tab)
        walk.app.shot("inbox-tab-" + tab)
        settle(walk, "inbox-tab-" + tab)
    walk.press("page tab", "all")


def inbox_rows(walk):
    """The inbox list's rows that show, top down (the list stands left of the page)."""
    shown = []
    for node in walk.tree.find_all(walk.root, "list item"):
        try:
            x, y, _, _ = walk.tree.extents(node)
        except NotImplementedError:  # a row made anew while the list was read
            continue
        if x < 500 and walk.tree.name(node).strip():
            shown.append((y, node))
    return [node for _, node in sorted(shown, key=lambda row: row[0])]


def shorter_under_selection(walk):
    """The selection on the last row of all, then the pulls, a shorter list:
    the rows go from under the selection while the accessibility bridge is on
    (the walk starts the application with it always on, and reads it), and
    the application lives on to show the pulls."""
    walk.app.key("ctrl+alt+1")
    walk.find("page tab", "all")
    # j stops at the last row; more presses than rows get there.
    for _ in range(30):
        walk.app.key("j")

    def last_selected():
        shown = inbox_rows(walk)
        return shown if shown and walk.tree.selected(shown[-1]) else None
    every = wait_for(last_selected, "the last row of the tab all selected", timeout=10)
    walk.app.key("ctrl+alt+3")
    time.sleep(1)
    if walk.app.process.poll() is not None:
        raise StepFailed("quillmore ended (%s) as the list shrank under its selection" % walk.app.process.returncode)

    def shorter():
        shown = inbox_rows(walk)
        return shown if 0 < len(shown) < len(every) else None
    wait_for(shorter, "the tab pulls, shorter than all", timeout=10)
    walk.find("page tab", "pulls")
    settle(walk, "inbox-shorter-under-selection")
    walk.app.key("ctrl+alt+1")
    wait_for(lambda: len(inbox_rows(walk)) >= len(every), "the tab all again", timeout=10)
    for _ in range(30):
        walk.app.key("k")


def open_panel(walk, line, check):
    walk.press("push button", line, contains=True)
    check()


def attention(walk):
    # The strip makes its rows anew when it opens, the header among them.
    walk.press("push button", "needs attention", contains=True)
    walk.find("push button", "main is failing", contains=True)
    painted(walk, walk.find("push button", "needs attention", contains=True), "attention-header")
    walk.find("push button", "security alert", contains=True)
    settle(walk, "attention-open")

    def checks_panel():
        walk.find("push button", "✕ test", contains=True, timeout=4)
        walk.find(None, "failing on main", contains=True, timeout=4)
        painted(walk, walk.find("push button", "✕ lint", contains=True, timeout=4), "attention-checks-panel")
        settle(walk, "attention-checks")
    open_panel(walk, "main is failing", checks_panel)
    walk.app.key("Escape")
    gone(walk, "push button", "✕ test")

    def security_panel():
        walk.find("push button", "all alerts", contains=True, timeout=4)
        settle(walk, "attention-security")
        walk.app.shot("attention-security-panel")
    open_panel(walk, "5 security alerts, tidewater", security_panel)
    walk.app.key("Escape")
    gone(walk, "push button", "all alerts")
    walk.press("push button", "needs attention", contains=True)
    gone(walk, "push button", "main is failing")


def recent_pushes(walk):
    walk.press("page tab", "waiting")
    walk.find("label", "pushed", contains=True)
    walk.find("label", "sitemap-priorities")
    settle(walk, "recent-pushes")
    walk.press("push button", "open pr")
    walk.find("label", "gh pr create", contains=True)
    walk.find("push button", "Open pull request", contains=True)
    settle(walk, "recent-push-new-pull")
    walk.press("push button", "cancel")
    gone(walk, "label", "gh pr create")
    walk.press("page tab", "all")


def palette(walk):
    walk.app.key("ctrl+k")
    walk.find("text", "gh search")
    settle(walk, "palette")
    walk.app.type("cache")
    walk.find("list item", "Cache parsed front matter between builds", contains=True)
    walk.find("list item", "Keep the build cache on disk between runs", contains=True)
    painted(walk, walk.find("list", None), "palette-hits")
    settle(walk, "palette-typed")
    # Waiting hits come in the inbox's order, which moves with the hour (see
    # first_rows): step down to the one to open.
    # The inbox's own list shows the same pull request: the hits are the list
    # that holds both.
    hit_list = next(node.parent for node in walk.tree.find_all(walk.root, "list item",
                                                               "Keep the build cache on disk between runs", True)
                    if any("Cache parsed front matter" in walk.tree.name(n)
                           for n in walk.tree.find_all(node.parent, "list item")))
    hits = sorted(walk.tree.find_all(hit_list, "list item"), key=lambda n: walk.tree.extents(n)[1])
    target = next(i for i, n in enumerate(hits) if "Cache parsed front matter" in walk.tree.name(n))
    for _ in range(target):
        walk.app.key("Down")
    walk.app.key("Return")
    gone(walk, "text", "gh search")
    page_title(walk, "Cache parsed front matter between builds")


def new_repository(walk):
    walk.app.key("ctrl+alt+n")
    walk.find("label", "gh repo create", contains=True)
    walk.find("text", "name")
    walk.app.type("tidewater-themes")
    walk.press("push button", "public")
    settle(walk, "new-repository")
    walk.press("push button", "cancel")
    gone(walk, "label", "gh repo create")


def to_the_end(walk, down=True):
    """Scrolls the inbox's list to its end, where the hidden section is, or
    back to its start."""
    x, y, w, h = walk.tree.extents(walk.find("page tab", "all"))
    walk.app.scroll(x + 100, y + 300, 15, down)


def hidden_section(walk):
    """The footer's "done" opens the hidden section under the list; a click
    on a hidden row brings it back into the inbox."""
    walk.press("push button", "1 done")
    to_the_end(walk)
    walk.find("heading", "done")
    hidden = walk.find("list item", "done, " + walk.first[0], contains=True)
    settle(walk, "inbox-hidden-done")
    walk.app.click_at(*walk.tree.centre(hidden))
    gone(walk, "push button", "1 done")
    to_the_end(walk, down=False)
    walk.find("list item", ", ".join(walk.first), contains=True)
    walk.press("push button", "1 snoozed")
    to_the_end(walk)
    walk.find("heading", "snoozed")
    walk.find("list item", "zz, " + walk.second[0], contains=True)
    settle(walk, "inbox-hidden-snoozed")
    walk.press("push button", "1 snoozed")
    gone(walk, "heading", "snoozed")


def undo_done(walk):
    """z, while the message of a done shows, takes it back."""
    to_the_end(walk, down=False)
    walk.press("list item", walk.first[0], contains=True)
    page_title(walk, walk.first[0])
    walk.app.key("e")
    walk.find("push button", "1 done")
    walk.app.key("z")
    gone(walk, "push button", "1 done")
    walk.find("list item", ", ".join(walk.first), contains=True)
    settle(walk, "inbox-undo")


def bulk_merge(walk):
    """The bots' header offers to merge their dependency updates; the panel
    checks them, and approving merges the ticked ones."""
    # The palette's hit may have opened under another tab, by the hour.
    walk.press("page tab", "all")
    walk.press("push button", "4 bots")
    time.sleep(0.5)
    to_the_end(walk)
    walk.find("list item", "Update pinned dependencies, tidewater #22", contains=True)
    time.sleep(0.8)  # the list's scroll comes to rest
    header = walk.find("heading", "bots 4")
    # The header's "merge…" button sits at its right end.
    x, y, w, h = walk.tree.extents(header)
    walk.app.click_at(x + w - 30, y + h / 2)
    walk.find("label", "gh pr merge --approve", contains=True)
    walk.find("label", "ready to merge", contains=True, timeout=30)
    settle(walk, "bulk-merge")
    walk.press("push button", "Approve and merge", contains=True)
    walk.find("label", "merged", contains=True, timeout=60)
    settle(walk, "bulk-merge-done")
    walk.press_last("push button", "close")
    gone(walk, "label", "gh pr merge --approve")
    # Merged, the updates leave the list; the one in conflict stays.
    gone(walk, "list item", "vite, marginalia #8")
    walk.find("list item", "typescript, marginalia #9", contains=True)
    settle(walk, "bulk-merged")


ISSUE = "Watch mode misses pages added to a new folder"
ISSUE_BODY = ("A page saved under a folder made after `tidewater watch` started is not rebuilt; "
              "restarting the watcher picks it up.")


def new_issue(walk):
    """The list's "+" opens the new-thread panel for an issue; the issue
    it files opens once GitHub has it."""
    walk.app.key("ctrl+1")
    walk.press("push button", "New issue or pull request in tidewater")
    walk.press("list item", "new issue", contains=True)
    walk.find("label", "gh issue create", contains=True)
    walk.press("text", "title")
    walk.app.type(ISSUE)
    walk.press("text", "body")
    walk.app.type(ISSUE_BODY)
    settle(walk, "new-issue")
    walk.app.shot("new-issue-panel")
    walk.press("push button", "Open issue", contains=True)
    gone(walk, "label", "gh issue create")
    page_title(walk, ISSUE)
    # Filed a moment ago, however long the demo has run: the page and its row say so.
    walk.find("label", "just now")
    row = walk.find("list item", ISSUE, contains=True)
    if not walk.tree.name(row).endswith(", now"):
        raise StepFailed("the new issue's row reads %r, not filed now" % walk.tree.name(row))
    settle(walk, "new-issue-opened")

def switch_to(walk, name):
    walk.app.key("ctrl+p")
    time.sleep(0.6)
    walk.app.type(name)
    time.sleep(0.4)
    walk.app.key("Return")


def late_list(walk):
    """A repository whose list comes late (the demo fails its first read and
    holds the next): the inbox shows what it reads, under that repository's
    name, until the list comes."""
    switch_to(walk, "driftwood")
    walk.find("label", "fetching pull requests and issues", contains=True, timeout=10)
    walk.find("label", "~/driftwood")
    walk.find("label", " $ gh inbox list")
    for action in ("refresh", "github"):
        walk.find("push button", action, contains=True)
    walk.app.shot("inbox-idle")
    walk.dump("inbox-idle")
    walk.gone("label", "fetching pull requests and issues", contains=True, timeout=30)
    walk.find("push button", "juniper-hale / driftwood")
    switch_to(walk, "tidewater")
    walk.find("push button", "juniper-hale / tidewater", timeout=20)
    walk.find("list item", "tidewater", contains=True)


def guarded(walk, run):
    """A step that fails must not leave its panel open over the next one."""
    def step():
        try:
            run(walk)
        except Exception:
            walk.app.key("Escape")
            walk.app.key("Escape")
            walk.app.key("ctrl+1")
            raise
    return step


def steps(walk):
    return [
        ("Reach the inbox", walk.reach_inbox),
        ("Inbox › all", guarded(walk, all_tab)),
        ("Inbox keys j and k", guarded(walk, keys_j_k)),
        ("Inbox keys e and s", guarded(walk, keys_e_s)),
        ("Done and snoozed", guarded(walk, hidden_section)),
        ("Undo after done", guarded(walk, undo_done)),
        ("Inbox tabs", guarded(walk, tabs)),
        ("A shorter list under the selection", guarded(walk, shorter_under_selection)),
        ("Attention strip and panels", guarded(walk, attention)),
        ("Recent pushes", guarded(walk, recent_pushes)),
        ("Search palette", guarded(walk, palette)),
        ("New repository", guarded(walk, new_repository)),
        ("Bulk merge", guarded(walk, bulk_merge)),
        ("New issue", guarded(walk, new_issue)),
        ("A list that comes late", guarded(walk, late_list)),
    ]
