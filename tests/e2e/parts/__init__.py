"""The walk's parts: each starts the application on a fresh home and walks
one area as a person would. A part is a module with `steps(walk)`, which
returns its steps as (name, callable) pairs in order."""

NAMES = ("first_run", "menu", "inbox", "pull", "issue", "missions", "code", "actions", "changes", "settings", "agent_answer", "keyboard")
