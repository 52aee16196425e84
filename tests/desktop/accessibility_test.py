"""Reads the running program through AT-SPI, as a screen reader would: the
windows' roles and names, the log's name and the lines a search adds to it,
the status bar's text after a search and that it is told of it, the find
bar's field and what it found, the names of the log's context menu's
entries, the status bar while a search waits for its first folder, the
sources dialog's group, buttons and which row of its list is focused, and
the About window's link, opened by its action. Exits with 1 after naming every check that failed.

    accessibility_test.py OPENED_FILE   (where the browser stand-in writes)
"""
import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

failures = []
WORK = os.path.dirname(sys.argv[1])


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)


def wait_for(find, seconds=10):
    """Waits for find to give something, taking in the events that arrive
    meanwhile."""
    for _ in range(int(seconds * 5)):
        while GLib.MainContext.default().iteration(False):
            pass
        found = find()
        if found:
            return found
        time.sleep(0.2)
    return None


def application():
    return next((app for app in pyatspi.Registry.getDesktop(0) if app and app.name == "zwirnel"), None)


def find(accessible, role, name=None):
    for child in accessible:
        if child is None:
            continue
        if child.getRoleName() == role and (name is None or child.name == name):
            return child
        found = find(child, role, name)
        if found:
            return found
    return None


def windows(app, role):
    return [window for window in app if window.getRoleName() == role and window.getState().contains(pyatspi.STATE_SHOWING)]


def press(accessible):
    accessible.queryAction().doAction(0)
    time.sleep(0.5)


def activate_window(title):
    """Asks the window manager to activate the window of that title and
    waits until it has."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + re.escape(title) + "$"],
                           capture_output=True, text=True, check=True).stdout.split()
    subprocess.run(["xdotool", "windowactivate", "--sync", found[0]], check=True)


def menu_command(main, menus_right, commands_down):
    """Opens a command of the menu bar with the mouse and keys, as a modal
    window would hold an action call until it closes."""
    x, y, _, _ = main.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdotool = ["xdotool"]
    subprocess.run(xdotool + ["mousemove", str(x + 15), str(y + 8), "click", "1"], check=True)
    time.sleep(0.4)
    for key in ["Right"] * menus_right + ["Down"] * commands_down + ["Return"]:
        subprocess.run(xdotool + ["key", key], check=True)
        time.sleep(0.2)
    time.sleep(0.6)


app = wait_for(application)
check(app is not None, "the program is on the accessibility bus")
if app is None:
    sys.exit(1)
main = wait_for(lambda: next(iter(windows(app, "frame")), None))
check(main is not None and main.name.endswith("Zwirnel 1.0.2.0"), "the main window is a frame named by its caption")

check(find(main, "popup menu", "Hilfe") is not None, "the \"?\" menu is named \"Hilfe\"")
help_entry = find(main, "menu item", "Hilfe")
check(help_entry is not None and help_entry.childCount == 1 and help_entry[0].name == "Hilfe",
      "the menu bar's \"?\" entry is read as \"Hilfe\" and holds its menu")
log = find(main, "text", "Protokoll")
check(log is not None, "the log is a text named \"Protokoll\"")
inserted = []
pyatspi.Registry.registerEventListener(
    lambda event: inserted.append(event.any_data) if event.source == log else None, "object:text-changed:insert")
status = find(main, "status bar")
announced = []
pyatspi.Registry.registerEventListener(
    lambda event: announced.append(event.source.name) if event.source == status else None,
    "object:property-change:accessible-name")
press(find(main, "menu item", "Suchen"))
check(status is not None and wait_for(lambda: "Fertig." in status.name, 20), "the status bar reads \"Fertig.\" after a search")
check(wait_for(lambda: any("Fertig." in name for name in announced), 5),
      "a screen reader is told when the status bar changes")
check(wait_for(lambda: "Fertig.\n" in "".join(inserted), 5), "the lines a search adds to the log are read out")

selections = []
pyatspi.Registry.registerEventListener(
    lambda event: selections.append(event.type) if event.source == log else None, "object:text-selection-changed")
# Keys go to the window that has the X server's focus: make it the main
# window's, and the log's within it, before the first key.
activate_window(main.name)
log.queryComponent().grabFocus()
check(wait_for(lambda: log.getState().contains(pyatspi.STATE_FOCUSED), 5), "the log takes the focus")
for key in ["ctrl+Home", "shift+Right", "Right"]:
    subprocess.run(["xdotool", "key", key], check=True)
    time.sleep(0.3)
check(wait_for(lambda: len(selections) >= 2, 5),
      f"a screen reader hears a selection made and one taken away by keys ({len(selections)} heard)")

for key in ["ctrl+f"]:
    subprocess.run(["xdotool", "key", key], check=True)
    time.sleep(0.3)
subprocess.run(["xdotool", "type", "--delay", "50", "Fertig"], check=True)
field = wait_for(lambda: find(main, "text", "Im Protokoll finden:"), 5)
check(field is not None and field.getState().contains(pyatspi.STATE_FOCUSED),
      "the find field has the focus and is named by its label")
found_state = wait_for(lambda: find(main, "alert"), 5)
check(found_state is not None and wait_for(lambda: found_state.name.startswith("1 von "), 5),
      f"the find bar's count is an alert a screen reader speaks ({found_state.name if found_state else None!r})")
if found_state is not None:
    # Each key tells a screen reader what was found once, when it changed,
    # and not at all when it stayed ("Fertig." is in the log once).
    heard = []
    pyatspi.Registry.registerEventListener(
        lambda event: heard.append(event.source.name) if event.source == found_state else None,
        "object:property-change:accessible-name")
    before = found_state.name
    for key in ["period", "BackSpace", "x", "BackSpace", "BackSpace"]:
        wait_for(lambda: False, 0.6)
        heard.clear()
        subprocess.run(["xdotool", "key", key], check=True)
        wait_for(lambda: False, 0.6)
        now = found_state.name
        check(heard == ([now] if now != before else []),
              f"after {key}, a screen reader hears what was found once if it changed ({before!r} to {now!r}: {heard!r})")
        before = now
subprocess.run(["xdotool", "type", "--delay", "50", "xyz"], check=True)
check(found_state is not None and wait_for(lambda: found_state.name == "Nicht gefunden", 5),
      "a screen reader hears \"Nicht gefunden\"")
subprocess.run(["xdotool", "key", "Escape"], check=True)
check(wait_for(lambda: log.getState().contains(pyatspi.STATE_FOCUSED), 5), "Escape gives the focus back to the log")

# The results window: Ctrl+E opens it; its table is a tree table with the
# German column names, one row a group and its members below it, each
# cell's text as shown; the summary above it is heard when it changes.
subprocess.run(["xdotool", "key", "ctrl+e"], check=True)
results = wait_for(lambda: next((w for w in windows(app, "dialog") if w.name.startswith("Ergebnisse")), None))
check(results is not None, "Ctrl+E opens the results window, a dialog whose name begins with \"Ergebnisse\"")
if results is not None:
    table = find(results, "tree", "Gruppen")
    check(table is not None, "the results are a tree named \"Gruppen\", read as a table")
    if table is not None:
        grid = table.queryTable()
        headers = [grid.getColumnHeader(column).name for column in range(grid.nColumns)]
        check(headers == ["Name", "Ordner", "Größe", "Geändert", "Inhalt"], f"the columns are read by name ({headers})")
        group = grid.getAccessibleAt(0, 0)
        check(group is not None and group.name.lower() == "gleich.txt (3 dateien)",
              f"the group's row is read as shown ({group.name if group else None!r})")
    summary = find(results, "label")
    heard = []
    pyatspi.Registry.registerEventListener(
        lambda event: heard.append(event.source.name) if summary is not None and event.source == summary else None,
        "object:property-change:accessible-name")
    check(summary is not None and summary.name.startswith("1 Gruppe, 3 Dateien"),
          f"the summary counts the groups and files ({summary.name if summary else None!r})")
    activate_window(results.name)
    subprocess.run(["xdotool", "key", "alt+f"], check=True)
    subprocess.run(["xdotool", "type", "--delay", "50", "xyz"], check=True)
    check(wait_for(lambda: any(name.startswith("0 von 1 Gruppen") for name in heard), 5),
          f"a screen reader hears the summary change with the filter ({heard[-1:] if heard else None})")
    subprocess.run(["xdotool", "key", "alt+F4"], check=True)
    time.sleep(0.5)
    activate_window(main.name)

# The log's context menu on a report line, opened by the Menu key: a
# popup, which a screen reader meets through the entry that takes the focus;
# each entry is read by its name alone, without its shortcut after a tab.
focused_entries = []
pyatspi.Registry.registerEventListener(
    lambda event: focused_entries.append(event.source)
    if event.detail1 == 1 and event.source.getRoleName() == "menu item" else None, "object:state-changed:focused")
for key in ["ctrl+End", "Up", "Up", "Up", "Menu", "Down"]:
    subprocess.run(["xdotool", "key", key], check=True)
    time.sleep(0.3)
entry = wait_for(lambda: next(iter(focused_entries), None), 5)
popup = entry.parent if entry is not None else None
entries = [item.name for item in popup if item is not None and item.getRoleName() == "menu item"] if popup else []
check(all("\t" not in name for name in entries) and "Kopieren" in entries and "Pfad kopieren" in entries,
      f"the context menu's entries are read by their names alone ({entries!r})")
subprocess.run(["xdotool", "key", "Escape"], check=True)
time.sleep(0.3)

# The same line's file moved to the trash from its menu (v), confirmed by
# the button's access key, the message closed: the line's description
# tells a screen reader what became of its file.
for key in ["Menu", "v", "alt+v", "Return"]:
    subprocess.run(["xdotool", "key", key], check=True)
    time.sleep(0.5)
check(wait_for(lambda: log.description == "In den Papierkorb verschoben", 5),
      f"the line of a file moved to the trash is described so ({log.description!r})")

# A search whose first folder (the first source) does not answer: the
# status bar says at once that a search runs, not "Fertig." of the search
# before.
open(os.environ["ZWIRNEL_GATE"], "w").close()
subprocess.run(["xdotool", "key", "--clearmodifiers", "alt+z"], check=True)
time.sleep(0.3)
subprocess.run(["xdotool", "key", "s"], check=True)
check(wait_for(lambda: "Suche läuft." in status.name, 5),
      f"while the first folder waits, the status bar says that a search runs ({status.name!r})")
heard_before = len(announced)
wait_for(lambda: False, 2)  # the mark turns meanwhile, its field unread
told_again = [name for name in announced[heard_before:] if name == status.name]
check(not told_again, f"a screen reader is not told the same status again as the mark turns ({len(told_again)} times)")
os.remove(os.environ["ZWIRNEL_GATE"])
check(wait_for(lambda: "Fertig." in status.name, 20), "the search ends once the folder answers")

menu_command(main, 1, 0)
sources = wait_for(lambda: next(iter(windows(app, "dialog")), None))
check(sources is not None, "the sources dialog is a dialog")
if sources is not None:
    group = find(sources, "panel", "Datenquellen (Verzeichnisse )")
    check(group is not None, "the group box is read with its caption")
    check(find(sources, "list", "Datenquellen (Verzeichnisse )") is not None, "the sources list is named by its group")
    check(group is not None and any(relation.getRelationType() == pyatspi.RELATION_LABEL_FOR
                                    for relation in group.getRelationSet()), "the group says it labels the list")
    for name in ("Ordner hinzufügen", "Ordner entfernen"):
        check(find(sources, "push button", name) is not None, f"a button is named \"{name}\"")
    sources_list = find(sources, "list", "Datenquellen (Verzeichnisse )")

    def rows_with(state):
        return [row.name for row in (sources_list or []) if row is not None and row.getState().contains(state)]

    check(wait_for(lambda: rows_with(pyatspi.STATE_FOCUSED) == rows_with(pyatspi.STATE_SELECTED) == [WORK + "/baum/langsam"], 5),
          f"the list's focused row is its selected one ({rows_with(pyatspi.STATE_FOCUSED)!r})")
    subprocess.run(["xdotool", "key", "Tab"], check=True)
    check(wait_for(lambda: find(sources, "push button", "Ordner hinzufügen").getState().contains(pyatspi.STATE_FOCUSED), 5)
          and rows_with(pyatspi.STATE_FOCUSED) == [],
          f"Tab on to \"+\": no row of the list is read as focused ({rows_with(pyatspi.STATE_FOCUSED)!r})")
    press(find(sources, "push button", "Abbrechen"))

menu_command(main, 2, 0)
about = wait_for(lambda: next(iter(windows(app, "dialog")), None))
check(about is not None, "the About window is a dialog")
if about is not None:
    check(find(about, "frame") is None and find(about, "panel") is not None,
          "the About window's panel is read as a panel, not as a window")
    link = find(about, "link")
    check(link is not None and link.name == "https://www.kalmir.example/", "the home page is a link named by its address")
    if link is not None:
        press(link)
        opened = wait_for(lambda: open(sys.argv[1]).read() if os.path.exists(sys.argv[1]) else "", 5)
        check(opened == "https://www.kalmir.example/\n", "the link's action opens the home page")
    press(find(about, "push button", "Schließen"))

sys.exit(1 if failures else 0)
