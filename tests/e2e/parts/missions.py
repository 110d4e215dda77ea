"""Missions: the list of agents' work."""


def steps(walk):
    return [
        ("Reach the inbox", walk.reach_inbox),
        ("Missions", walk.section("ctrl+2", [], "missions")),
    ]
