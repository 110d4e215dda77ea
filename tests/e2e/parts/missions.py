"""Missions: the screen and its rows, the demo's sample batch and its failed
item tried again, and a mission typed into the composer and run by the
demo's agent to its steps, a follow-up whose end comes as a desktop banner
while the person is in another window, the linter it asked to run allowed
in Settings and run when it goes on, a follow-up planned first and its plan
run, its pull request, and an answer long enough to fold."""

import subprocess
import time

from desktop import Notices, StepFailed, log, wait_for
from parts.settings import shown_on, stored

TASK = "Fix the broken links when a page title contains a slash"


# The row of the sample batch's item whose mission failed.
FAILED_ITEM = ("marginalia #7, Bump marked from 12.0.1 to 12.0.2, "
               "Claude Code stopped: the model was overloaded; try again in a while, failed")


def green_in(path, x, y, w, h):
    """Whether a region of a picture holds the added count's green."""
    out = subprocess.run(["/usr/bin/convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-fx", "g-r",
                          "-format", "%[fx:maxima]", "info:"], capture_output=True, text=True, check=True)
    return float(out.stdout.strip() or 0) > 0.25


def no_error_line(walk):
    for text in ("Couldn't", "failed", "went wrong"):
        found = [walk.tree.name(node) for node in walk.tree.find_all(walk.root, "label", text, contains=True)]
        if found:
            raise StepFailed("an error line: %r" % found[0])


def missions_screen(walk):
    walk.app.key("ctrl+2")
    walk.find("push button", "new batch", contains=True)
    walk.find("push button", "new mission", contains=True)
    walk.dump("missions")
    walk.count("missions")


def sample_batch(walk):
    """The demo's batch over the dependency updates, stopped yesterday: its
    row in the list, and its page with one row per pull request."""
    row = walk.find(None, "Read the changelog of each bump", contains=True)
    walk.app.click_at(*walk.tree.centre(row))
    time.sleep(1)
    for text in ("marginalia #9", "marginalia #7", "tidewater #22"):
        walk.find(None, text, contains=True)
    walk.find(None, "didn't merge", contains=True)
    walk.find(None, "pushed", contains=True)
    walk.find("list item", FAILED_ITEM)
    no_error_line(walk)
    walk.dump("batch")
    walk.count("batch")


def batch_retry(walk):
    """The item whose mission failed is tried again: its mission runs once
    more and the demo's agent answers for the bump."""
    walk.press("list item", FAILED_ITEM)
    walk.press("push button", "try again")
    walk.find(None, "stays within one minor release", contains=True, timeout=90)
    walk.gone("push button", "try again")
    walk.app.shot("batch-retried")
    walk.dump("batch-retried")
    walk.count("batch-retried")


def composer(walk):
    walk.app.key("ctrl+j")
    field = walk.find("text", "describe the outcome")
    picker = walk.described("push button", "Which repository the mission works in")
    if not walk.tree.name(picker).strip():
        raise StepFailed("the repository picker has no name")
    walk.app.type(TASK)
    time.sleep(0.5)
    walk.dump("composer")
    walk.count("composer")
    if not walk.tree.find_all(walk.root, "text", "describe the outcome"):
        return
    if field is None:
        raise StepFailed("no field")


def mission_steps(walk):
    """Ctrl+Return starts it; the demo's agent edits the slug and is refused
    the linter, and the page shows the answer, the changed files and the run."""
    walk.app.key("ctrl+Return")
    # The batch stays in the pane until the mission's row is chosen.
    walk.press("list item", TASK, contains=True)
    walk.find("label", "ready to review", timeout=60)
    walk.find("label", "1 run")
    walk.find("heading", "src/pages/slug.js", contains=True)
    walk.find("heading", "test/slug.test.js", contains=True)
    walk.find("label", "HISTORY")
    no_error_line(walk)
    walk.dump("mission")
    walk.count("mission")


def banners_on(walk):
    """Once the desktop shows notifications, Settings' "unavailable" line
    turns into the switch, on as the demo has it."""
    walk.notices = Notices(walk.app.desktop)
    walk.app.key("ctrl+comma")
    walk.find("label", "Open at login", timeout=20)
    walk.press("push button", "notifications")
    walk.find("label", "A banner when something new needs you.", timeout=10)
    if stored(walk, "notify.on") is not True or not shown_on(walk, "Desktop notifications", "banners-on"):
        raise StepFailed("desktop notifications are not on")
    walk.dump("banners-on")
    walk.count("banners-on")
    walk.app.key("ctrl+2")
    walk.press("list item", TASK, contains=True)


def follow_up(walk):
    """Sent, then the person turns to the inbox and to another window: the
    run's end comes as a banner, and its click brings the mission back."""
    field = walk.find("text", "Follow up: what next?")
    walk.app.click_at(*walk.tree.centre(field))
    walk.app.type("Does this clash with the open pull requests?")
    walk.app.key("ctrl+Return")
    walk.app.key("ctrl+1")
    walk.app.leave()
    banner = wait_for(lambda: next((shown for shown in walk.notices.shown()
                                    if shown["summary"] == "Mission ready to review"), None),
                      "the banner of the follow-up's end", timeout=60)
    if TASK not in banner["body"] or "files changed" not in banner["body"] or "default" not in banner["actions"]:
        raise StepFailed("the banner reads %r" % banner)
    log("  banner: %s | %s" % (banner["summary"], banner["body"].replace("\n", " | ")))
    walk.notices.click(banner)
    walk.find("text", "Follow up: what next?", timeout=20)
    walk.find("label", "2 runs")
    # A bare X server gives no window manager to bring the window forward:
    # the keyboard comes back as a person's click would bring it.
    walk.app.activate()
    walk.find("label", "ready to review", timeout=30)
    no_error_line(walk)
    walk.dump("follow-up")
    walk.count("follow-up")


def add_button_of(walk, row_name):
    """The centre of the "↵ add" button on the row named `row_name`."""
    _, top, _, height = walk.tree.extents(walk.find("list item", row_name))
    for button in walk.tree.find_all(walk.root, "push button", "↵ add"):
        x, y, w, h = walk.tree.extents(button)
        if top <= y + h / 2 <= top + height:
            return x + w / 2, y + h / 2
    raise walk.tree.StepFailed("no \"↵ add\" button on %r" % row_name)


def approval(walk):
    """The agent was refused the linter and asked for it: the person allows
    `npm run lint` for tidewater in Settings, as it says, and asks it to go
    on; the mission runs the linter and goes on."""
    walk.app.key("ctrl+comma")
    # Settings opens on the pane last shown: the notifications.
    walk.find("label", "A banner when something new needs you.", timeout=20)
    walk.press("push button", "missions")
    commands = walk.find("label", "Allowed commands")
    walk.app.click_at(*walk.tree.centre(commands))
    walk.app.key("Return")
    walk.find("list item", "+, npm run lint, suggested")
    walk.dump("allowed-commands")
    walk.count("allowed-commands")
    walk.app.click_at(*walk.tree.retried(lambda: add_button_of(walk, "+, npm run lint, suggested")))
    walk.gone("list item", "+, npm run lint, suggested")
    walk.find("label", "npm run lint")
    walk.find(None, "1 in tidewater", contains=True)
    walk.app.shot("allowed-commands")

    walk.app.key("ctrl+2")
    walk.press("list item", TASK, contains=True)
    field = walk.find("text", "Follow up: what next?")
    walk.app.click_at(*walk.tree.centre(field))
    walk.app.type("npm run lint is allowed now; go on.")
    walk.app.key("ctrl+Return")
    walk.find("label", "3 runs", timeout=60)
    walk.find("label", "ready to review", timeout=30)
    no_error_line(walk)
    walk.dump("approved")
    walk.count("approved")


def plan_first(walk):
    """A follow-up with "plan first" on: the agent answers with a plan and
    changes nothing; "Run the plan" carries it out."""
    # The switch is named by its words; its tip says what it does.
    walk.press_described("push button", "Ask for a plan before anything changes")
    walk.described("push button", "The agent plans first, and you say when to go ahead")
    field = walk.find("text", "Follow up: what next?")
    walk.app.click_at(*walk.tree.centre(field))
    walk.app.type("Add one more test case")
    walk.app.key("ctrl+Return")
    run = walk.find("push button", "Run the plan →", timeout=60)
    walk.find(None, "add a case for a title with two slashes", contains=True)
    walk.app.shot("follow-up-plan")
    walk.dump("follow-up-plan")
    walk.count("follow-up-plan")
    # Off again, so that later missions in tidewater start at once.
    walk.press_described("push button", "The agent plans first, and you say when to go ahead")
    walk.described("push button", "Ask for a plan before anything changes")
    walk.app.click_at(*walk.tree.centre(run))
    walk.find(None, "added a test case to test/slug.test.js", contains=True, timeout=60)
    walk.find("label", "5 runs")
    walk.find("label", "ready to review", timeout=30)
    no_error_line(walk)
    walk.dump("plan-run")
    walk.count("plan-run")


TITLES_TASK = "Give the address each title in data/titles.txt gets today"


def long_answer(walk):
    """An answer of some five hundred blocks shows its first 400 and folds the
    rest behind one button."""
    start_from_composer(walk, TITLES_TASK)
    walk.find("push button", "show 82 more ↓", timeout=60)
    walk.find("label", "no changes", timeout=30)
    walk.app.shot("long-answer")
    walk.dump("long-answer")
    walk.count("long-answer")
    # The fold is at the foot of the long answer: the wheel over the page brings it in.
    x, _ = walk.tree.centre(walk.find("label", "no changes"))
    for _ in range(20):
        _, y, _, h = walk.tree.extents(walk.find("push button", "show 82 more ↓"))
        if 0 < y and y + h < 900:
            break
        walk.app.scroll(x + 300, 600, 40)
    walk.press("push button", "show 82 more ↓")
    walk.gone("push button", "show 82 more ↓")
    walk.find(None, "Every title with a slash gets an address one folder too deep", contains=True)


def push(walk):
    """The page's action opens the pull request; it then opens with its
    files and a diff under them."""
    walk.press("push button", "Open pull request", contains=True)
    walk.dump("push-confirm")
    walk.press("push button", "open pull request")
    walk.press("push button", "View pull request", contains=True)
    walk.find("heading", TASK, contains=True, timeout=60)
    no_error_line(walk)
    walk.dump("pull-request")
    walk.count("pull-request")
    walk.dump("pushed")
    walk.count("pushed")


def pull_files(walk):
    """The pull request's files tab: its two files start folded, as several
    files do in the compact diff, and each unfolds to the lines the agent
    changed, which the demo's GitHub serves."""
    walk.app.key("d")
    walk.find("heading", "src/pages/slug.js, 2 added, 1 removed, folded")
    folded = walk.find("heading", "test/slug.test.js", contains=True)
    # A folded file's header shows its counts, the added one in green, to the eye as to a reader.
    time.sleep(0.5)
    x, y, w, h = walk.tree.extents(folded)
    if not green_in(walk.app.shot("pull-request-files-folded"), x, y, w, h):
        raise StepFailed("the folded file's header shows no counts")
    walk.press("heading", "src/pages/slug.js", contains=True)
    walk.find("heading", "src/pages/slug.js, 2 added, 1 removed")
    walk.find("list item", "line 3 added:", contains=True)
    no_error_line(walk)
    walk.dump("pull-request-files")
    walk.count("pull-request-files")


SETTINGS_TASK = "Move the site settings into a config file"


def start_from_composer(walk, task):
    """A mission typed into the composer on the missions screen, its row chosen."""
    walk.app.key("ctrl+2")
    walk.app.key("ctrl+j")
    walk.find("text", "describe the outcome")
    walk.app.type(task)
    walk.app.key("ctrl+Return")
    # The new mission shows on this screen: the toast doesn't point there.
    toast = walk.tree.name(walk.find("alert", "Mission started", contains=True, timeout=10))
    if "in Missions" in toast:
        raise StepFailed("sent from Missions, the toast still reads %r" % toast)
    walk.press("list item", task, contains=True)


def secret_push(walk):
    """A mission whose settings file holds a key of a live shape: the push
    confirmation names it and asks for the push anyway; the person cancels."""
    start_from_composer(walk, SETTINGS_TASK)
    walk.find("heading", "config/site.js", contains=True, timeout=60)
    walk.find("label", "ready to review", timeout=60)
    walk.press_described("push button", "Asks first")
    walk.find(None, "looks like a Stripe key", contains=True)
    walk.find("push button", "open pull request anyway")
    walk.dump("push-secret")
    walk.app.shot("push-secret")
    walk.count("push-secret")
    walk.app.key("Escape")


def steps(walk):
    return [
        ("Reach the inbox", walk.reach_inbox),
        ("Missions", lambda: missions_screen(walk)),
        ("A batch", lambda: sample_batch(walk)),
        ("A batch item tried again", lambda: batch_retry(walk)),
        ("The composer", lambda: composer(walk)),
        ("A mission's steps", lambda: mission_steps(walk)),
        ("Desktop banners on", lambda: banners_on(walk)),
        ("A follow-up, told by a banner", lambda: follow_up(walk)),
        ("Approval of a command", lambda: approval(walk)),
        ("A follow-up planned first", lambda: plan_first(walk)),
        ("The push to a pull request", lambda: push(walk)),
        ("The pull request's files", lambda: pull_files(walk)),
        ("A push held back for a secret", lambda: secret_push(walk)),
        ("An answer folded after 400 blocks", lambda: long_answer(walk)),
    ]
