"""An issue's page: its conversation, and a reply typed and posted."""

import time

from parts.pull import painted

REPLY = "A dash it is; I'll change the slug and add a test for titles with slashes."


def conversation(walk):
    walk.app.key("ctrl+1")
    walk.press("list item", "#19 Broken links", contains=True)
    walk.find("heading", "Broken links when a page title contains a slash", contains=True)
    for text in ("cassia-m: A page titled `Input/Output`", "you: Confirmed. The slug should replace the slash",
                 "otterbyte: A dash matches what the tag pages already do."):
        walk.find("list item", text, contains=True)
    painted(walk, "issue")


def reply(walk):
    walk.press("text", "reply", contains=True)
    walk.app.type(REPLY)
    walk.find("text", "reply", contains=True)
    walk.app.key("ctrl+Return")
    # Posted and read back: the count of comments grows from three to four,
    # and the box empties.
    walk.find("label", "4", timeout=20)
    walk.find("text", "reply…", timeout=20)
    time.sleep(0.5)
    painted(walk, "issue-reply")


def own_comment(walk):
    """The person's own comment edited in place and saved, then one of theirs
    deleted: the demo's GitHub keeps both, so the page reloads with them."""
    walk.press("push button", "Edit or delete")
    walk.press(None, "edit comment")
    walk.find("push button", "save")
    walk.app.key("ctrl+a")
    walk.app.type("Confirmed. A dash it is.")
    walk.app.key("ctrl+Return")
    walk.find("list item", "you: Confirmed. A dash it is.", contains=True, timeout=20)
    painted(walk, "issue-comment-edited")
    walk.press("push button", "Edit or delete")
    walk.press(None, "delete")
    walk.find("dialog", "Delete your comment?")
    walk.press("push button", "delete")
    # One of the person's two comments goes: the count is back to three.
    walk.find("label", "3", timeout=20)
    painted(walk, "issue-comment-deleted")


def reload_issue(walk, tab):
    """Opens #19's page anew from the inbox's `tab`, as a person comes back to it."""
    walk.app.key("ctrl+1")
    walk.press("page tab", tab, contains=True)
    walk.press("list item", "#19 Broken links", contains=True)
    walk.find("heading", "Broken links when a page title contains a slash", contains=True)


def close_and_reopen(walk):
    """Closed from its page, the issue is still closed when its page opens
    again, and reopened, still open: the demo's GitHub keeps its state."""
    walk.press_described("push button", "Close #19")
    # Closed, it leaves the inbox's open rows.
    walk.gone("list item", "#19 Broken links", contains=True, timeout=20)
    reload_issue(walk, "closed")
    walk.described("push button", "Reopen #19", timeout=20)
    painted(walk, "issue-closed")
    walk.press_described("push button", "Reopen #19")
    # Reopened, it leaves the closed rows for the open ones.
    walk.gone("list item", "#19 Broken links", contains=True, timeout=20)
    reload_issue(walk, "all")
    walk.described("push button", "Close #19", timeout=20)
    painted(walk, "issue-reopened")


def steps(walk):
    return [
        ("Reach the inbox", walk.reach_inbox),
        ("Conversation of an issue", lambda: conversation(walk)),
        ("A reply posted", lambda: reply(walk)),
        ("Own comment edited and deleted", lambda: own_comment(walk)),
        ("Closed and reopened", lambda: close_and_reopen(walk)),
    ]
