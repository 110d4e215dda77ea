"""Settings."""


def steps(walk):
    return [
        ("Reach the inbox", walk.reach_inbox),
        ("Settings", walk.section("ctrl+comma", [], "settings")),
    ]
