"""A pull request and an issue, opened from the inbox by pointer and by keys."""

# The page's way to its checks tab: the status strip's checks button.
PULL_TABS = ("checks",)


def pull_request_from_the_keyboard(walk):
    """Opens the inbox's first conversation with "j" and Return, as a person
    at the keyboard would, and finds the page's tabs and reply box."""
    import time
    walk.app.key("ctrl+1")
    walk.find("list item", None)
    walk.app.key("j")
    walk.app.key("Return")
    time.sleep(1.5)
    walk.dump("pull-request")
    for tab in PULL_TABS:
        walk.find("push button", tab, contains=True)
    walk.find("text", "reply…")
    walk.count("pull-request")


def steps(walk):
    return [
        ("Reach the inbox", walk.reach_inbox),
        ("A pull request", walk.open_row("tidewater #17", "Cache parsed front matter between builds", "pull")),
        ("An issue", walk.open_row("#19 Broken links", "Broken links when a page title contains a slash", "issue")),
        ("A pull request from the keyboard", lambda: pull_request_from_the_keyboard(walk)),
    ]
