"""Changes: the person's own clone."""


def steps(walk):
    return [
        ("Reach the inbox", walk.reach_inbox),
        ("Changes", walk.section("ctrl+4", [], "changes")),
    ]
