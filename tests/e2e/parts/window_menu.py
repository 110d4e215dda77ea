"""The window's own menu as the code builds it: its menus and their entries in
order, read from src/app/app_menus.cpp, so that the walk's key paths follow
the code and a menu reordered or an entry added without a check fails
loudly instead of opening the wrong thing."""

import os
import re

from desktop import ROOT, StepFailed

SOURCE = os.path.join(ROOT, "src", "app", "app_menus.cpp")
SECTIONS_SOURCE = os.path.join(ROOT, "src", "model", "app_section.cpp")

MENU = re.compile(r"(?:QMenu\*\s+)?(\w+)\s*=\s*addMenu\(QStringLiteral\(\"([^\"]+)\"\)\)")
ENTRY = re.compile(r"(?:(\w+)\s*=\s*)?add\((\w+),\s*(.+?),\s*(?:QKeySequence|ShellShortcuts::)")
# Titles that change with the state: the walk names them by their first form.
TOGGLES = {"m_sidebar": "Hide Sidebar", "m_missionPanel": "Show Missions Panel"}


def _capitalised(raw):
    return raw[:1].upper() + raw[1:]


def _section_titles(code):
    found = re.search(r"QList<AppSection>\s+sections\s*\{([^}]*)\}", code)
    if not found:
        raise StepFailed("the Go menu's sections are no longer listed where the walk reads them")
    return [_capitalised(name) for name in re.findall(r"AppSection::(\w+)", found.group(1))]


def _tab_titles():
    with open(SECTIONS_SOURCE) as source:
        code = source.read()
    found = re.search(r"QList<ListTab> allListTabs\(\)\s*\{\s*return\s*\{([^}]*)\}", code)
    if not found:
        raise StepFailed("allListTabs() is no longer written as the walk reads it")
    return ["All Repositories" if name == "all" else _capitalised(name)
            for name in re.findall(r"ListTab::(\w+)", found.group(1))]


def _titles(variable, expression, code):
    literal = re.fullmatch(r"QStringLiteral\(\"([^\"]+)\"\)", expression)
    if literal:
        return [literal.group(1)]
    if expression == "title(section)":
        return _section_titles(code)
    prefixed = re.fullmatch(r"QStringLiteral\(\"([^\"]+)\"\)\s*\+\s*title\(tab\)", expression)
    if prefixed:
        return [prefixed.group(1) + tab for tab in _tab_titles()]
    if expression == "QString()" and variable in TOGGLES:
        return [TOGGLES[variable]]
    raise StepFailed("the walk can't read the menu entry %r of app_menus.cpp" % expression)


def read_menus():
    """[(menu title, [entry titles in order])] as the constructor builds them.
    Separators take no key press and are left out."""
    with open(SOURCE) as source:
        code = source.read()
    body = code[code.index("AppMenus::AppMenus"):code.index("QAction* AppMenus::action")]
    menus, by_variable = [], {}
    for line in body.splitlines():
        menu = MENU.search(line)
        if menu:
            entries = []
            menus.append((menu.group(2), entries))
            by_variable[menu.group(1)] = entries
            continue
        entry = ENTRY.search(line)
        if entry:
            variable, menu_variable, expression = entry.groups()
            if menu_variable not in by_variable:
                raise StepFailed("an entry of app_menus.cpp is added to %r, a menu the walk doesn't know"
                                 % menu_variable)
            by_variable[menu_variable].extend(_titles(variable, expression.strip(), body))
    if not menus:
        raise StepFailed("the walk found no menus in app_menus.cpp")
    return menus


def key_path(menus, title):
    """The keys that choose `title` in the window's menu, freshly opened with
    nothing active: Down to its menu, Right into it (on its first entry),
    then Down to the entry."""
    for index, (_, entries) in enumerate(menus):
        if title in entries:
            return ["Down"] * (index + 1) + ["Right"] + ["Down"] * entries.index(title)
    raise StepFailed("no menu entry %r" % title)
