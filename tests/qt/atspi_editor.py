#!/usr/bin/python3
"""The program as a screen reader meets it, through AT-SPI on a real X server.

Starts the built zarn_tel on its own session bus with Qt's accessibility bridge on, finds the input
editor by its name the way Orca would, types a number into it through AT-SPI's keyboard synthesis,
and reads the text back through the editor's text interface and the result table. It also walks the
whole tree, on every page, for a push button, check box, text field, table or page tab without a name,
and for a nameless object of no known role. With the focus moved by Tab and the arrow keys, the events a
screen reader gets leave one object focused at a time (in a list, the cell the keys move), and a result
cell does not repeat the caution under the list as its description.

    atspi_editor.py ZARN_TEL

Run under Xvfb (xvfb-run). Prints "SKIP: why" and exits 0 where the AT-SPI parts are not installed.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

EDITOR_NAME = "電話番号リスト"
PAGES_NAME = "ページ"
RESULT_TABLE_NAME = "結果"
INFORMATION_NAME = "ﾊﾞｰｼﾞｮﾝ情報"
TYPED = "090-1204-5678"
SECOND = "080-1234-5678"
CAUTION_START = "結果は"
BUS_LAUNCHERS = ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher")


def skip(why):
    print("SKIP: " + why)
    sys.exit(0)


def fail(why):
    print("FAIL: " + why)
    sys.exit(1)


def wait_for(what, probe, seconds=90.0):
    """probe() until it returns something true; fails naming `what` when the time is up. The default is
    generous: a sanitizer build on a busy machine takes many seconds to start and show itself."""
    end = time.monotonic() + seconds
    while True:
        found = probe()
        if found:
            return found
        if time.monotonic() > end:
            fail("timed out waiting for " + what)
        time.sleep(0.2)


def in_own_session_bus():
    """Runs this script again inside a session bus of its own, where the accessibility bus starts on demand."""
    if os.environ.get("ZARN_ATSPI_OWN_BUS") == "1":
        return
    runner = shutil.which("dbus-run-session")
    if runner is None:
        skip("dbus-run-session is not installed")
    if not any(os.path.exists(path) for path in BUS_LAUNCHERS):
        skip("at-spi2-core is not installed")
    env = dict(os.environ, ZARN_ATSPI_OWN_BUS="1")
    sys.exit(subprocess.call([runner, "--", sys.executable, os.path.abspath(__file__)] + sys.argv[1:], env=env))


def start_program(program, home):
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
               HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"))
    return subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def application_of(pyatspi, pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:  # an application that went away while listed
            continue
    return None


def find(pyatspi, root, roles, name):
    return pyatspi.findDescendant(root, lambda node: node.getRole() in roles and node.name == name)


def unnamed_controls(pyatspi, app):
    must_be_named = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
                     pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_PAGE_TAB}
    # Table cells are many and are named by their texts; their headers are checked, their rows are not.
    return ["%s under %s" % (node.getRoleName(), node.parent.name or node.parent.getRoleName())
            for node in pyatspi.findAllDescendants(app, lambda node: node.getRole() in must_be_named
                                                   and not node.name.strip())]


def nameless_unknowns(pyatspi, app):
    """Objects a screen reader can say nothing of: no name and no known role (a splitter's grip was one)."""
    return ["under %s" % (node.parent.name or node.parent.getRoleName())
            for node in pyatspi.findAllDescendants(app, lambda node: node.getRole() == pyatspi.ROLE_UNKNOWN
                                                   and not node.name.strip())]


def pump(seconds):
    """Lets the events that came in be delivered to the listeners, for `seconds`."""
    from gi.repository import GLib
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.05)


class FocusRecord:
    """What a screen reader learns of the focus from the events alone: the objects last told focused."""

    def __init__(self, pyatspi):
        self.pyatspi = pyatspi
        self.focused = []
        self.listener = self.heard
        pyatspi.Registry.registerEventListener(self.listener, "object:state-changed:focused")

    def heard(self, event):
        source = event.source
        self.focused = [node for node in self.focused if node != source]
        if event.detail1:
            self.focused.append(source)

    def names(self):
        return ["%s %s" % (node.getRoleName(), node.name) for node in self.focused]


def live_focused(pyatspi, app):
    """The objects that report "focused" when asked now."""
    def focused(node):
        node.clearCache()
        return node.getState().contains(pyatspi.STATE_FOCUSED)
    return pyatspi.findAllDescendants(app, focused)


def press(pyatspi, keysym):
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)


TAB, DOWN, UP = 0xff09, 0xff54, 0xff52


def check_focus_walk(pyatspi, app, record, caution):
    """Tab from the editor to the page tabs and on to the result list, then the arrow keys in the list."""
    def step(keysym, what, expected_role, expected_name=None):
        press(pyatspi, keysym)
        def settled():
            pump(0.2)
            heard = record.focused
            return (len(heard) == 1 and heard[0].getRole() == expected_role
                    and (expected_name is None or heard[0].name == expected_name))
        wait_for("the focus on %s (heard: %s)" % (what, ", ".join(record.names())), settled, 10)
        focused = record.focused[0]
        live = live_focused(pyatspi, app)
        # A list reports itself focused along with its current cell, as Qt's lists do; nothing else may.
        extra = [node for node in live if node != focused
                 and not (focused.getRole() == pyatspi.ROLE_TABLE_CELL and node == focused.parent)]
        if focused not in live or extra:
            fail("on %s, focused: %s" % (what, ", ".join("%s %s" % (n.getRoleName(), n.name) for n in live)))
        if focused.getRole() == pyatspi.ROLE_TABLE_CELL and focused.description == caution:
            fail("cell %s reads the caution as its description" % focused.name)
        print("%s: focused %s %s (%s)" % (what, focused.getRoleName(), focused.name, focused.description))
        return focused

    step(TAB, "the page tabs", pyatspi.ROLE_PAGE_TAB, RESULT_TABLE_NAME)
    first = step(TAB, "the result list", pyatspi.ROLE_TABLE_CELL)
    second = step(DOWN, "the second row", pyatspi.ROLE_TABLE_CELL)
    third = step(DOWN, "the third row", pyatspi.ROLE_TABLE_CELL)
    step(UP, "the second row again", pyatspi.ROLE_TABLE_CELL, second.name)
    if len({first.name, second.name, third.name}) != 3:
        fail("the arrow keys did not move between the rows")


def editor_text(editor):
    text = editor.queryText()
    return text.getText(0, text.characterCount)


def type_into(pyatspi, editor, text):
    """Keys to the editor: AT-SPI's keyboard synthesis (XTEST underneath), xdotool where that cannot type a string."""
    editor.queryComponent().grabFocus()
    time.sleep(0.3)
    try:
        pyatspi.Registry.generateKeyboardEvent(0, text, pyatspi.KEY_STRING)
    except Exception:
        if shutil.which("xdotool") is None:
            skip("AT-SPI cannot synthesise a string here and xdotool is not installed")
        subprocess.check_call(["xdotool", "type", "--delay", "20", text])


def check_every_page(pyatspi, app):
    tabs = wait_for("the page tabs", lambda: pyatspi.findDescendant(
        app, lambda node: node.getRole() == pyatspi.ROLE_PAGE_TAB_LIST))
    # The tab list keeps its own name whichever tab is in front (Qt's took the name of that tab).
    if tabs.name != PAGES_NAME:
        fail("the page tab list reads %r, not %r" % (tabs.name, PAGES_NAME))
    # The tab bar's scroll buttons follow the tabs.
    for tab in [tabs.getChildAtIndex(index) for index in range(tabs.childCount)]:
        if tab.getRole() != pyatspi.ROLE_PAGE_TAB:
            continue
        tab.queryAction().doAction(0)  # the tab's press: its page comes to the front
        wait_for("page " + tab.name, lambda: tab.getState().contains(pyatspi.STATE_SELECTED), 5)
        if tabs.name != PAGES_NAME:
            fail("with page %s in front the page tab list reads %r" % (tab.name, tabs.name))
        unnamed = unnamed_controls(pyatspi, app)
        if unnamed:
            fail("unnamed on page %s: %s" % (tab.name, ", ".join(unnamed)))
        unknown = nameless_unknowns(pyatspi, app)
        if unknown:
            fail("nameless objects of no known role on page %s: %s" % (tab.name, ", ".join(unknown)))
        print("page %s: every control named" % tab.name)
    # The result page in front again, for the keys that follow.
    tabs.getChildAtIndex(0).queryAction().doAction(0)


def main():
    if len(sys.argv) != 2:
        fail("usage: atspi_editor.py ZARN_TEL")
    in_own_session_bus()
    try:
        import pyatspi
    except ImportError:
        skip("python3-pyatspi is not installed")

    # The registry answers first: a program that starts while the accessibility bus is still coming up
    # was seen, now and then on a busy machine, never to show itself on it.
    wait_for("the accessibility registry", lambda: pyatspi.Registry.getDesktop(0).childCount >= 0, 30)
    with tempfile.TemporaryDirectory() as home:
        program = start_program(sys.argv[1], home)
        try:
            app = wait_for("the program on the accessibility bus", lambda: application_of(pyatspi, program.pid))
            editor = wait_for("an editable text named " + EDITOR_NAME,
                              lambda: find(pyatspi, app, {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY}, EDITOR_NAME))
            # The dictionaries load once the window is on screen, writing the information page.
            information = wait_for("a text named " + INFORMATION_NAME,
                                   lambda: find(pyatspi, app, {pyatspi.ROLE_TEXT}, INFORMATION_NAME))
            wait_for("the first load", lambda: information.queryText().characterCount > 0)
            type_into(pyatspi, editor, TYPED)
            wait_for("the typed text in the editor", lambda: editor_text(editor) == TYPED, 30)
            print("editor %s reads %s" % (editor.name, editor_text(editor)))

            table = find(pyatspi, app, {pyatspi.ROLE_TABLE}, RESULT_TABLE_NAME)
            if table is None:
                fail("no table named " + RESULT_TABLE_NAME)
            cells = table.queryTable()
            wait_for("the typed number in the result table",
                     lambda: cells.nRows == 1 and cells.getAccessibleAt(0, 1).name == TYPED, 10)
            print("table %s row 1: %s | %s" % (table.name, cells.getAccessibleAt(0, 0).name,
                                               cells.getAccessibleAt(0, 1).name))
            check_every_page(pyatspi, app)

            # Two lines more (a line without a result, another carrier), typed after the first.
            for keysym, text in ((0xff0d, None), (None, "abc"), (0xff0d, None), (None, SECOND)):
                if keysym is not None:
                    press(pyatspi, keysym)
                else:
                    pyatspi.Registry.generateKeyboardEvent(0, text, pyatspi.KEY_STRING)
                time.sleep(0.2)
            wait_for("three rows in the result table", lambda: cells.nRows == 3, 10)
            caution = pyatspi.findDescendant(
                app, lambda node: node.getRole() == pyatspi.ROLE_LABEL and node.name.startswith(CAUTION_START))
            if caution is None:
                fail("no caution under the list")
            record = FocusRecord(pyatspi)
            editor.queryComponent().grabFocus()
            pump(0.5)
            check_focus_walk(pyatspi, app, record, caution.name)
        finally:
            program.terminate()
            try:
                program.wait(10)
            except subprocess.TimeoutExpired:
                program.kill()
                program.wait()
    print("PASS")


if __name__ == "__main__":
    main()
