"""A pull request's page walked whole, as a person would: its conversation,
the files with a viewed mark and a line comment posted with a review, the
reviewer card and the triage pickers, the failure card of a failing check,
the conflict line of a pull request in conflict, and a merge."""

import time

from desktop import StepFailed, wait_for

# A comment written on a line of #17's diff, and the review it goes with.
LINE_NOTE = "Worth a test that edits a page twice within one second."
REVIEW_NOTE = "One note on the stamp."
# #17's description as the person rewrites it on its page.
DESCRIPTION = "Keeps each parsed header, keyed by its file's time and size."


def painted(walk, name):
    """The screen has its content: no loading line left, no error line."""
    for text in ("Loading", "Reading the log", "Couldn't", "went wrong"):
        for node in walk.tree.find_all(walk.root, None, text, contains=True):
            raise StepFailed("%s still shows %r" % (name, walk.tree.name(node)))
    walk.dump(name)
    walk.count(name)


def open_pull(walk, row, title):
    walk.app.key("ctrl+1")
    walk.press("list item", row, contains=True)
    walk.find("heading", title, contains=True)
    time.sleep(0.5)


def conversation(walk):
    open_pull(walk, "tidewater #17", "Cache parsed front matter between builds")
    for text in ("you: Parsing front matter was a third of an incremental build",
                 "cassia-m: Nice win. Does the cache survive a restart of the watcher"):
        walk.find("list item", text, contains=True)
    walk.find("push button", "checks ✓ 3/3")
    painted(walk, "conversation")


def description(walk):
    """#17's description rewritten through its own-text menu: the demo's
    GitHub keeps it, so the page opened anew reads the new words."""
    walk.press("push button", "Edit or delete")
    walk.press(None, "edit description")
    walk.find("push button", "save")
    walk.app.key("ctrl+a")
    walk.app.type(DESCRIPTION)
    walk.app.key("ctrl+Return")
    walk.find("list item", "you: " + DESCRIPTION, contains=True, timeout=20)
    open_pull(walk, "tidewater #23", "Keep the build cache on disk between runs")
    open_pull(walk, "tidewater #17", "Cache parsed front matter between builds")
    walk.find("list item", "you: " + DESCRIPTION, contains=True, timeout=20)
    painted(walk, "description-edited")


def files(walk):
    walk.app.key("d")
    walk.find("heading", "src/site.js, 5 added, 4 removed", contains=True)
    walk.press("heading", "src/pages/front-matter.js, 15 added, 0 removed", contains=True)
    walk.find("list item", "line 15 added: export function cachedFrontMatter(path, read) {")
    walk.find("list item", "line 16 added:", contains=True)
    # The review thread under line 18 is read as a row of the diff.
    walk.find("list item", "cassia-m: Is the size needed too?", contains=True)
    painted(walk, "files")


def viewed(walk):
    """The file's "viewed" box sits at the right end of its header, where a
    reader finds it as a check box named by its file, ticked once clicked."""
    import pyatspi
    box = walk.find("check box", "Viewed src/pages/front-matter.js")
    if box.getState().contains(pyatspi.STATE_CHECKED):
        raise StepFailed("the viewed box of an unviewed file is read as ticked")
    _, header_y, _, header_h = walk.tree.extents(walk.find("heading", "src/pages/front-matter.js", contains=True))
    _, y, _, h = walk.tree.extents(box)
    if not header_y <= y + h / 2 <= header_y + header_h:
        raise StepFailed("the viewed box is read outside its file's header")
    walk.press("check box", "Viewed src/pages/front-matter.js")
    walk.find("heading", "src/pages/front-matter.js, 15 added, 0 removed, viewed", contains=True)
    wait_for(lambda: walk.find("check box", "Viewed src/pages/front-matter.js").getState().contains(
        pyatspi.STATE_CHECKED) or None, "the viewed box read as ticked", timeout=5)
    painted(walk, "viewed")


def line_comment(walk):
    """A click on a line's gutter opens the composer; the comment goes with
    the review the reply box sends, and comes back from GitHub at its line."""
    row = walk.find("list item", "line 16 added:", contains=True)
    x, y, w, h = walk.tree.extents(row)
    walk.app.click_at(x + 12, y + 10)
    walk.find("text", "line 16", contains=True)
    walk.app.type(LINE_NOTE)
    walk.press("push button", "add to review")
    walk.find("label", "pending")
    walk.find("label", "1 line comment")
    walk.press("text", "reply", contains=True)
    walk.app.type(REVIEW_NOTE)
    walk.press_described("push button", "Submit review")
    # Sent with the review: nothing is pending any more.
    walk.gone("label", "1 line comment", timeout=20)
    if walk.tree.find_all(walk.root, "label", "pending"):
        raise StepFailed("the posted comment still shows as pending")
    walk.find("list item", "you: " + LINE_NOTE, timeout=20)
    painted(walk, "line-comment")


def focused_row(walk):
    import pyatspi
    for role in ("list item", "heading"):
        for node in walk.tree.find_all(walk.root, role):
            if node.getState().contains(pyatspi.STATE_FOCUSED):
                return node
    return None


def keyboard_row(walk):
    """The arrow keys walk the diff's rows; the page scrolls each clear of
    its faded bottom edge, above the reply box, where its ring shows whole."""
    header = "src/pages/front-matter.js"

    def folded():
        return any("folded" in walk.tree.name(node)
                   for node in walk.tree.find_all(walk.root, "heading", header, contains=True)) or None

    # A click on the file's header gives the diff the keyboard; the file ends unfolded.
    if not folded():
        walk.press("heading", header, contains=True)
        wait_for(folded, "the file to fold", timeout=5)
    walk.press("heading", header, contains=True)
    wait_for(lambda: not folded(), "the file to unfold", timeout=5)
    walk.find("list item", "line 15 added:", contains=True)
    reply_top = walk.tree.extents(walk.find("text", "reply", contains=True))[1]
    walk.app.key("Down")
    for step in range(24):
        walk.app.key("Down")
        time.sleep(0.5)  # the page's scroll
        row = focused_row(walk)
        if row is None:
            raise StepFailed("no row of the diff has the keyboard")
        _, y, _, h = walk.tree.extents(row)
        # The page fades its last 32 points, and the scroll area ends above the reply box's line.
        if y + h > reply_top - 32:
            walk.app.shot("keyboard-row-hidden")
            raise StepFailed("the keyboard's row %r sits in the faded edge above the reply box"
                             % walk.tree.name(row))
    painted(walk, "keyboard-row")


def reopen_files(walk):
    """#17's files on a page opened anew, the file of its threads unfolded
    (marked viewed, it opens folded)."""
    open_pull(walk, "tidewater #23", "Keep the build cache on disk between runs")
    open_pull(walk, "tidewater #17", "Cache parsed front matter between builds")
    walk.app.key("d")
    header = walk.find("heading", "src/pages/front-matter.js", contains=True)
    if "folded" in walk.tree.name(header):
        walk.press("heading", "src/pages/front-matter.js", contains=True)


def described_count(walk, text):
    return sum(1 for node in walk.tree.matching(walk.root, "push button") if walk.tree.description(node) == text)


def press_in_view(walk, text):
    """Scrolls the diff until the button whose tip is `text` sits clear above
    the reply box, then presses it."""
    x, reply_top, w, _ = walk.tree.extents(walk.find("text", "reply", contains=True))
    for _ in range(12):
        button = walk.described("push button", text, timeout=20)
        _, top, _, height = walk.tree.extents(button)
        if walk.tree.showing(button) and reply_top - 300 < top and top + height < reply_top - 40:
            walk.press_described("push button", text)
            return
        walk.app.scroll(x + w / 2, reply_top - 150, 2, down=top + height >= reply_top - 40)
        time.sleep(0.5)
    raise StepFailed("the button %r never came into view" % text)


def resolved_thread(walk):
    """A thread resolved on the diff folds to its summary and is still
    resolved when the page opens again; reopened, it is open again after
    another reload."""
    walk.press_described("push button", "Resolve the thread")
    walk.described("push button", "Show the resolved thread", timeout=20)
    reopen_files(walk)
    walk.described("push button", "Show the resolved thread", timeout=20)
    walk.dump("thread-resolved")
    walk.app.shot("thread-resolved")
    press_in_view(walk, "Show the resolved thread")
    press_in_view(walk, "Reopen the thread")
    wait_for(lambda: described_count(walk, "Resolve the thread") == 2 or None, "both threads open", timeout=20)
    reopen_files(walk)
    wait_for(lambda: described_count(walk, "Resolve the thread") == 2 or None, "both threads open after a reload",
             timeout=20)
    painted(walk, "thread-reopened")


def checks(walk):
    open_pull(walk, "quarry-cli #88", "Add --json output to `quarry jobs list`")
    walk.press("push button", "checks ✕ 1 failing")
    walk.find("push button", "← conversation")
    walk.find("label", "lint")
    walk.find("label", "failed")
    walk.find("label", "Run make lint")
    walk.find("label", "quarry/commands/jobs.py:20")
    walk.find("label", "E501 Line too long (106 > 100)")
    walk.find("label", "quarry/commands/jobs.py:20:101: E501 Line too long (106 > 100)", contains=True, timeout=20)
    walk.find("push button", "↻ re-run")
    painted(walk, "checks")


def conflict(walk):
    """A bot's pull request in conflict, found through the search palette."""
    walk.app.key("ctrl+k")
    walk.app.type("pinned")
    walk.find("list item", "Update pinned dependencies, pr, tidewater #22", contains=True)
    walk.app.key("Return")
    walk.find("heading", "Update pinned dependencies")
    walk.find("label", "Conflicts with main.")
    walk.find("push button", "resolve")
    painted(walk, "conflict")


def lead(walk):
    """The row under the title leads with who opened it, when, and from which
    branch into which."""
    for text in ("AUTHOR", "OPENED", "BRANCH", "front-matter-cache", "main"):
        walk.find("label", text)


def triage(walk):
    """A label ticked in the labels card is on the pull request once saved."""
    walk.press("push button", "labels: performance, cache")
    walk.find("dialog", "Labels on #17")
    # The card grows as the repository's labels arrive.
    walk.find("list item", "good first issue", contains=True)
    time.sleep(0.8)
    painted(walk, "triage-labels")
    # A reader hears the ticked labels as selected, the others as nothing.
    if not walk.tree.selected(walk.find("list item", "performance")):
        raise StepFailed("the ticked label performance is not read as selected")
    docs = walk.find("list item", "documentation, Docs, guides and examples")
    if walk.tree.selected(docs):
        raise StepFailed("the unticked label documentation is read as selected")
    walk.press("list item", "documentation, Docs, guides and examples")
    wait_for(lambda: walk.tree.selected(docs), "documentation read as selected once ticked", timeout=5)
    walk.press("push button", "save")
    walk.gone("dialog", "Labels on #17")
    walk.find("push button", "labels: performance, cache, documentation", timeout=20)
    painted(walk, "triage-saved")


def reviewer_card(walk):
    """Asking one more person for a review shows them as requested."""
    walk.press("push button", "reviewers:", contains=True)
    walk.find("dialog", "Reviewers for #17")
    walk.find("check box", "sol-ferreira")
    time.sleep(0.8)
    painted(walk, "reviewer-card")
    walk.press("check box", "dmitri-vale")
    walk.press("push button", "request")
    walk.gone("dialog", "Reviewers for #17")
    walk.find("push button", "dmitri-vale •", contains=True, timeout=20)
    painted(walk, "reviewer-asked")


def body_table(walk):
    """A description with a Markdown table: its rows and columns read as a table."""
    open_pull(walk, "tidewater #23", "Keep the build cache on disk between runs")
    body = walk.find("list item", "otterbyte: Stacked on #17", contains=True)
    x, y, w, _ = walk.tree.extents(body)
    walk.app.scroll(x + w / 2, y + 10, 3)
    time.sleep(0.5)
    walk.find(None, "After a watcher restart\t4.6 s\t0.7 s", contains=True)
    painted(walk, "body-table")


def merge(walk):
    open_pull(walk, "tidewater #17", "Cache parsed front matter between builds")
    walk.press_described("push button", "Merge into main")
    walk.find("dialog", "Merge #17 into main?")
    walk.find(None, "Merges on GitHub.", contains=True)
    painted(walk, "merge-card")
    walk.press_last("push button", "merge")
    walk.gone("dialog", "Merge #17 into main?")
    # Merged, it leaves the inbox, and the next row's page shows.
    walk.gone("list item", "Cache parsed front matter between builds, tidewater #17", contains=True, timeout=30)
    painted(walk, "merged")


def conflict_panel(walk):
    """"resolve" checks the branch out, merges main into it and lists the
    files in conflict; a side picked counts, and cancel leaves it as it was."""
    walk.press("push button", "resolve")
    walk.find("push button", "package-lock.json", timeout=60)
    walk.find("label", "this branch · ci/pinned-updates")
    painted(walk, "conflict-panel")
    walk.press("push button", "keep main's")
    walk.find("label", "1 of 1 picked", contains=True)
    painted(walk, "conflict-picked")
    walk.press("push button", "cancel", contains=True)
    walk.gone("push button", "keep main's")


def guarded(walk, run):
    """A step that fails must not leave its card or panel over the next one."""
    def step():
        try:
            run(walk)
        except Exception:
            walk.app.key("Escape")
            walk.app.key("Escape")
            raise
    return step


def showing(walk, role, text):
    return [node for node in walk.tree.find_all(walk.root, role, text) if walk.tree.showing(node)]


def stack_move(walk):
    """With #17 merged, #23 stacked on it moves onto main, and its page opened
    anew still reads main as the branch it merges into."""
    open_pull(walk, "tidewater #23", "Keep the build cache on disk between runs")
    walk.find("label", "front-matter-cache")
    walk.press("push button", "move onto main")
    walk.find("dialog", "Move #23 onto main?")
    walk.press_last("push button", "move")
    walk.find("alert", "Moved #23 onto main", contains=True, timeout=20)
    open_pull(walk, "lantern #44", "Rework the sampling window")
    open_pull(walk, "tidewater #23", "Keep the build cache on disk between runs")
    walk.find("label", "main", timeout=20)
    walk.gone("label", "front-matter-cache", timeout=20)
    painted(walk, "stack-moved")


def closed_header(walk):
    """Closed, #23 leaves the open rows; found under "closed", it reads as
    changed a moment ago in the header's full form, its labels beside their
    values (a closed pull request has no preview). Reopened, it is back among
    the open ones."""
    open_pull(walk, "tidewater #23", "Keep the build cache on disk between runs")
    preview = "preview tidewater-pr-23.pages.dev ↗"
    wait_for(lambda: showing(walk, "push button", preview) or None, "the preview's host in the header", timeout=10)
    walk.press("push button", "close")
    walk.find("alert", "Closed #23", contains=True, timeout=20)
    walk.gone("list item", "tidewater #23", contains=True, timeout=20)
    walk.press("page tab", "closed", contains=True)
    walk.press("list item", "tidewater #23", contains=True)
    walk.find("heading", "Keep the build cache on disk between runs", contains=True)
    wait_for(lambda: showing(walk, "label", "now") or None, "the header's time to read now", timeout=20)
    time.sleep(0.5)
    walk.app.shot("closed-header")
    if not showing(walk, "label", "updated"):
        raise StepFailed("closed, #23's header drops to its compact form")
    walk.press_described("push button", "Reopen #23")
    walk.gone("list item", "tidewater #23", contains=True, timeout=20)
    walk.press("page tab", "all", contains=True)
    walk.find("list item", "tidewater #23", contains=True, timeout=20)


def steps(walk):
    return [
        ("Reach the inbox", walk.reach_inbox),
        ("Conversation of a pull request", guarded(walk, conversation)),
        ("An edited description holds", guarded(walk, description)),
        ("Lead facts", guarded(walk, lead)),
        ("Triage", guarded(walk, triage)),
        ("Reviewer card", guarded(walk, reviewer_card)),
        ("Its files", guarded(walk, files)),
        ("A file marked viewed", guarded(walk, viewed)),
        ("A line comment posted", guarded(walk, line_comment)),
        ("The diff's keyboard row", guarded(walk, keyboard_row)),
        ("A resolved thread stays resolved, and reopened open", guarded(walk, resolved_thread)),
        ("Checks with a failure card", guarded(walk, checks)),
        ("A table in a description", guarded(walk, body_table)),
        ("Merge", guarded(walk, merge)),
        ("Conflict of a pull request", guarded(walk, conflict)),
        ("Conflict panel", guarded(walk, conflict_panel)),
        ("A stacked pull request moved onto main", guarded(walk, stack_move)),
        ("A closed pull request's header", guarded(walk, closed_header)),
    ]
