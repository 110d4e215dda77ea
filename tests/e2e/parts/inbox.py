"""The inbox: its rows, as a screen reader and a pointer find them."""


def steps(walk):
    return [
        ("Reach the inbox", walk.reach_inbox),
        ("Inbox", walk.section("ctrl+1", [], "inbox")),
    ]
