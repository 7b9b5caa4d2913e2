#!/usr/bin/python3
"""The editor with a real Japanese input method: fcitx5 with Mozc, on an X server of its own.

With the input method switched on by its trigger key (Ctrl+Space), types "denwa", Space (conversion: 電話)
and Return (commit), then, in an emptied editor, "090-1234-5678" and Return. Reads what landed in the
editor through AT-SPI, as test_window_atspi does, prints the result row and the status bar for the second
line, and checks that the program is still running.

Then the paste that fcitx5's clipboard add-on stalls: a 3 MB text put on the clipboard by xclip, which the
add-on starts reading and never finishes, so that no other program gets it either. Ctrl+V in the editor
must end, with the message that the clipboard cannot be read, and leave the editor's text as it was.

fcitx5 and Mozc do not run as root. As root (as the suite runs in CI) the script copies the program, its
reader and its dll folder into a temporary folder, hands that folder to the user "nobody" and runs again as
that user (setpriv): no account is made or changed. Everything of the run (X server, session bus, window
manager, fcitx5 and its Mozc server, the settings of each) lives in that folder and ends with the run.

    ime_mozc.py ZARN_TEL [CANDIDATES.png]

With CANDIDATES.png it also takes a picture of the screen with Mozc's candidate window open.
Prints "SKIP: why" and exits 0 where a part is not installed.
"""
import glob
import importlib.util
import os
import pwd
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_editor  # noqa: E402  (its AT-SPI helpers; same folder)
from atspi_editor import fail, skip, wait_for  # noqa: E402

COMMANDS = ("xvfb-run", "Xvfb", "xauth", "dbus-daemon", "dbus-send", "openbox", "fcitx5", "fcitx5-remote", "xdotool",
            "setpriv", "xclip")
SHOT_COMMANDS = ("xwd", "xwdtopnm", "pnmtopng")
MOZC_ADDON = "/usr/share/fcitx5/addon/mozc.conf"
QT_FCITX_PLUGIN = "platforminputcontexts/libfcitx5platforminputcontextplugin.so"
# Only what typing into a Qt window on X11 needs, so that fcitx5 is ready sooner, and the clipboard add-on
# (on by default for every user), which is what stalls a large paste.
FCITX_ADDONS = "xcb,dbus,dbusfrontend,classicui,keyboard,mozc,clipboard"
# What the editor says when the clipboard's owner does not hand over its text (kClipboardUnreadable).
CLIPBOARD_UNREADABLE = "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの内容を読み取れません"
STALLED_PASTE_LINES = 230000  # 3.2 MB of "090-1234-5678\n"; 1 MB goes through
MARK = "ZARN_IME_RUN"  # in the environment of every process of a run, so that leftovers can be found
USER = "nobody"

FCITX_PROFILE = """[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
"""
FCITX_CONFIG = """[Hotkey/TriggerKeys]
0=Control+space
"""


def qt_plugin_folders():
    try:
        found = subprocess.run(["qtpaths6", "--query", "QT_INSTALL_PLUGINS"], capture_output=True, text=True,
                               timeout=30).stdout.strip()
    except (OSError, subprocess.TimeoutExpired):
        found = ""
    return ([found] if found else []) + glob.glob("/usr/lib/*/qt6/plugins")


def check_installed(shot):
    for command in COMMANDS + (SHOT_COMMANDS if shot else ()):
        if shutil.which(command) is None:
            skip(command + " is not installed")
    if not os.path.exists(MOZC_ADDON):
        skip("fcitx5-mozc is not installed")
    if not any(os.path.exists(os.path.join(folder, QT_FCITX_PLUGIN)) for folder in qt_plugin_folders()):
        skip("fcitx5-frontend-qt6 (Qt 6's fcitx5 input context) is not installed")
    if importlib.util.find_spec("pyatspi") is None:
        skip("python3-pyatspi is not installed")
    if not any(os.path.exists(path) for path in atspi_editor.BUS_LAUNCHERS):
        skip("at-spi2-core is not installed")


def copy_program(program, folder):
    """The program, its reader and its dll folder, where the run's user can reach them whatever the
    permissions of the build folder."""
    source = os.path.dirname(os.path.abspath(program))
    os.makedirs(folder)
    for name in (os.path.basename(program), "zarn_tel_reader"):
        if os.path.exists(os.path.join(source, name)):
            shutil.copy2(os.path.join(source, name), folder)
    if os.path.isdir(os.path.join(source, "dll")):
        shutil.copytree(os.path.join(source, "dll"), os.path.join(folder, "dll"))
    return os.path.join(folder, os.path.basename(program))


def copy_scripts(folder):
    """This script and the one whose helpers it uses; returns the copy of this one."""
    os.makedirs(folder)
    here = os.path.dirname(os.path.abspath(__file__))
    for name in (os.path.basename(__file__), "atspi_editor.py"):
        shutil.copy2(os.path.join(here, name), folder)
    return os.path.join(folder, os.path.basename(__file__))


def give_to(user, top):
    for folder, folders, files in os.walk(top):
        for name in [folder] + [os.path.join(folder, entry) for entry in folders + files]:
            os.lchown(name, user.pw_uid, user.pw_gid)


def outer(program, shot):
    """Runs the typing part under an X server of its own, as an ordinary user."""
    check_installed(shot)
    with tempfile.TemporaryDirectory(prefix="zarn-ime-") as top:
        command = [shutil.which("xvfb-run"), "-a", "-s", "-screen 0 1280x1024x24",
                   sys.executable, copy_scripts(os.path.join(top, "scripts")), "--inner", top]
        inner_shot = os.path.join(top, "candidates.png") if shot else ""
        if os.geteuid() == 0:
            try:
                user = pwd.getpwnam(USER)
            except KeyError:
                skip("no user %s to run the input method as" % USER)
            program = copy_program(program, os.path.join(top, "bin"))
            give_to(user, top)
            command = ["setpriv", "--reuid=%d" % user.pw_uid, "--regid=%d" % user.pw_gid, "--clear-groups"] + command
        env = dict(os.environ, TMPDIR=top)
        status = subprocess.call(command + [program, inner_shot], env=env, cwd=top)
        if status == 0 and shot:
            shutil.copyfile(inner_shot, shot)
            print("candidate window: " + shot)
        return status


# ---- the run itself, as the ordinary user, inside xvfb-run ----

class Run:
    """The processes of one run and their shared environment."""

    def __init__(self, top):
        self.top = top
        home = os.path.join(top, "home")
        runtime = os.path.join(top, "run")
        os.makedirs(os.path.join(home, ".config", "fcitx5"), exist_ok=True)
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        with open(os.path.join(home, ".config", "fcitx5", "profile"), "w") as profile:
            profile.write(FCITX_PROFILE)
        with open(os.path.join(home, ".config", "fcitx5", "config"), "w") as config:
            config.write(FCITX_CONFIG)
        env = {key: value for key, value in os.environ.items()
               if key not in ("QT_IM_MODULE", "GTK_IM_MODULE", "XMODIFIERS", "DBUS_SESSION_BUS_ADDRESS", "LC_ALL")}
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
                   XDG_RUNTIME_DIR=runtime, LANG=japanese_locale())
        env[MARK] = top
        self.env = env
        self.processes = []

    def start(self, command, log, **extra):
        process = subprocess.Popen(command, env=dict(self.env, **extra), stdin=subprocess.DEVNULL,
                                   stdout=open(os.path.join(self.top, log), "w"), stderr=subprocess.STDOUT)
        self.processes.append(process)
        return process

    def start_bus(self):
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env=self.env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, text=True,
                               stderr=open(os.path.join(self.top, "dbus.log"), "w"))
        self.processes.append(bus)
        ready, _, _ = select.select([bus.stdout], [], [], 30)
        address = bus.stdout.readline().strip() if ready else ""
        if not address:
            fail("the session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address  # for pyatspi in this process

    def output(self, *command):
        try:
            return subprocess.run(command, env=self.env, capture_output=True, text=True, timeout=20).stdout.strip()
        except subprocess.TimeoutExpired:
            return ""

    def keys(self, *keys):
        subprocess.run(["xdotool", "key", "--delay", "80"] + list(keys), env=self.env, timeout=60, check=True)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "80", text], env=self.env, timeout=60, check=True)

    def fcitx_on_bus(self):
        """Asked of the bus itself: fcitx5-remote would have the bus start a second fcitx5 of its own."""
        return "boolean true" in self.output(
            "dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus.NameHasOwner", "string:org.fcitx.Fcitx5")

    def ime_state(self):
        """fcitx5's state of the focused input: "0" none, "1" input method off, "2" on."""
        return self.output("fcitx5-remote")

    def end(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
        for process in self.processes:
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        # Mozc's server is fcitx5's child and may outlive it; it carries the run's mark.
        for pid in marked_processes(self.top):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass


def japanese_locale():
    listed = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    return "ja_JP.UTF-8" if any(name.lower() in ("ja_jp.utf8", "ja_jp.utf-8") for name in listed) else "C.UTF-8"


def marked_processes(top):
    mark = ("%s=%s" % (MARK, top)).encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open("/proc/%s/environ" % entry, "rb") as environ:
                if mark in environ.read().split(b"\0"):
                    found.append(int(entry))
        except OSError:
            continue
    return found


def status_texts(pyatspi, app):
    bar = pyatspi.findDescendant(app, lambda node: node.getRole() == pyatspi.ROLE_STATUS_BAR)
    if bar is None:
        return "(no status bar)"
    names = [node.name for node in pyatspi.findAllDescendants(bar, lambda node: bool(node.name.strip()))]
    return " | ".join(names)


def first_row(table):
    cells = table.queryTable()
    if cells.nRows < 1:
        return "(no row)"
    return " | ".join(cells.getAccessibleAt(0, column).name for column in range(cells.nColumns))


def switch_on(run):
    """The trigger key, pressed again if the window had not taken it yet."""
    for _ in range(3):
        run.keys("ctrl+space")
        end = time.monotonic() + 10
        while time.monotonic() < end:
            if run.ime_state() == "2":
                return
            time.sleep(0.2)
    fail("Ctrl+Space did not switch the input method on (fcitx5-remote says %s)" % run.ime_state())


def empty_editor(run, editor):
    run.keys("ctrl+a", "Delete")
    wait_for("an empty editor", lambda: atspi_editor.editor_text(editor) == "", 30)


def as_ascii_number(text):
    """A number as typed, from what the input method committed: full-width digits and a dash of any kind."""
    dashes = {"\u2212", "\u30fc", "\u2010", "\u2011", "\u2012", "\u2013", "\u2014", "\u2015", "\uff0d"}
    return "".join("-" if char in dashes else unicodedata.normalize("NFKC", char) for char in text)


def candidates_shot(run, editor, path):
    """Mozc's candidate window opens on the second Space of a conversion."""
    empty_editor(run, editor)
    run.type("denwa")
    run.keys("space", "space")
    # The window is fcitx5's own and not on the accessibility bus: seen on the screen or not at all.
    wait_for("Mozc's candidate window",
             lambda: run.output("xdotool", "search", "--onlyvisible", "--class", "fcitx"), 30)
    time.sleep(0.5)  # its first paint
    with open(path, "wb") as picture:
        dump = subprocess.Popen(["xwd", "-root", "-silent"], env=run.env, stdout=subprocess.PIPE)
        pnm = subprocess.Popen(["xwdtopnm"], stdin=dump.stdout, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        png = subprocess.Popen(["pnmtopng"], stdin=pnm.stdout, stdout=picture)
        dump.stdout.close()
        pnm.stdout.close()
        if png.wait(60) != 0 or pnm.wait(60) != 0 or dump.wait(60) != 0:
            fail("no picture of the screen")
    run.keys("Escape", "Escape")


def watching(process, probe):
    """probe, failing at once when the program has ended instead of waiting for the time to run out."""
    def checked():
        if process.poll() is not None:
            fail("the program ended (status %s) while the input method was used" % process.returncode)
        return probe()
    return checked


def start_program(run, program, pyatspi):
    """The program, its dictionaries loaded and its editor's input context known to fcitx5."""
    wait_for("fcitx5 on the session bus", run.fcitx_on_bus, 60)
    process = run.start([program], "zarn_tel.log", QT_IM_MODULE="fcitx", QT_QPA_PLATFORM="xcb",
                        QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    app = wait_for("the program on the accessibility bus",
                   watching(process, lambda: atspi_editor.application_of(pyatspi, process.pid)))
    editor = wait_for("an editable text named " + atspi_editor.EDITOR_NAME, watching(process, lambda: atspi_editor.find(
        pyatspi, app, {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY}, atspi_editor.EDITOR_NAME)))
    information = wait_for("a text named " + atspi_editor.INFORMATION_NAME, watching(process, lambda: atspi_editor.find(
        pyatspi, app, {pyatspi.ROLE_TEXT}, atspi_editor.INFORMATION_NAME)))
    wait_for("the first load", watching(process, lambda: information.queryText().characterCount > 0))
    table = wait_for("a table named " + atspi_editor.RESULT_TABLE_NAME, watching(process, lambda: atspi_editor.find(
        pyatspi, app, {pyatspi.ROLE_TABLE}, atspi_editor.RESULT_TABLE_NAME)))
    wait_for("the editor's input context in fcitx5", watching(process, lambda: run.ime_state() in ("1", "2")), 60)
    return process, app, editor, table


def message_box_text(pyatspi, app):
    """The texts of an open message box of the program (its labels), or ""."""
    box = pyatspi.findDescendant(app, lambda node: node.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT))
    if box is None:
        return ""
    labels = pyatspi.findAllDescendants(box, lambda node: node.getRole() == pyatspi.ROLE_LABEL)
    return " ".join(label.name for label in labels)


def stalled_paste(run, process, pyatspi, app, editor):
    """A 3 MB clipboard that fcitx5's clipboard add-on stalls: the paste ends with the message."""
    run.keys("ctrl+space")  # the input method off again: the editor's own keys
    empty_editor(run, editor)
    run.keys("k", "e", "p", "t")
    wait_for("the typed text", watching(process, lambda: atspi_editor.editor_text(editor) == "kept"), 30)
    path = os.path.join(run.top, "large.txt")
    with open(path, "w") as large:
        large.write("090-1234-5678\n" * STALLED_PASTE_LINES)
    owner = run.start(["xclip", "-quiet", "-selection", "clipboard", "-i", path], "xclip.log")
    time.sleep(2)  # the add-on sees the new owner and starts reading
    started = time.monotonic()
    run.keys("ctrl+v")
    text = wait_for("a message after the paste", watching(process, lambda: message_box_text(pyatspi, app)), 120)
    took = time.monotonic() - started
    print("paste of %d bytes with fcitx5's clipboard add-on: after %.1f s the window says: %s"
          % (os.path.getsize(path), took, text))
    if CLIPBOARD_UNREADABLE not in text:
        fail("the message is not the clipboard's: " + text)
    run.keys("Return")
    wait_for("the message box closed", watching(process, lambda: not message_box_text(pyatspi, app)), 30)
    if atspi_editor.editor_text(editor) != "kept":
        fail("the editor's text changed after the failed paste")
    owner.terminate()


def drive(run, program, shot):
    import pyatspi
    process, app, editor, table = start_program(run, program, pyatspi)
    text = lambda: atspi_editor.editor_text(editor)  # noqa: E731
    switch_on(run)

    run.type("denwa")
    run.keys("space", "Return")
    wait_for("電話 committed into the editor", watching(process, lambda: text() == "電話"), 30)
    print("denwa Space Return: the editor reads %s" % text())

    empty_editor(run, editor)
    run.type("090-1234-5678")
    run.keys("Return")
    wait_for("the whole number committed",
             watching(process, lambda: as_ascii_number(text()) == "090-1234-5678"), 30)
    committed = text()
    if committed == "090-1234-5678":
        fail("the number reached the editor as typed, not through the input method")
    code_points = " ".join("U+%04X" % ord(char) for char in committed)
    print("090-1234-5678 Return: the editor reads %s (%s)" % (committed, code_points))
    wait_for("the committed line in the result table", watching(process, lambda: committed in first_row(table)), 30)
    print("result row: %s" % first_row(table))
    print("status bar: %s" % status_texts(pyatspi, app))

    if shot:
        candidates_shot(run, editor, shot)
    stalled_paste(run, process, pyatspi, app, editor)
    watching(process, lambda: True)()


def print_logs(top):
    for name in ("zarn_tel.log", "fcitx5.log"):
        path = os.path.join(top, name)
        if os.path.exists(path):
            with open(path, errors="replace") as log:
                lines = log.readlines()[-15:]
            print("--- last lines of %s:\n%s" % (name, "".join(lines)), end="")


def inner(top, program, shot):
    run = Run(top)
    try:
        run.start_bus()
        run.start(["openbox"], "openbox.log")
        run.start(["fcitx5", "-D", "--disable", "all", "--enable", FCITX_ADDONS], "fcitx5.log")
        drive(run, program, shot)
    except BaseException as error:
        if not isinstance(error, SystemExit) or error.code:
            print_logs(top)
        raise
    finally:
        run.end()
    print("PASS")
    return 0


def main():
    if len(sys.argv) >= 2 and sys.argv[1] == "--inner":
        if len(sys.argv) != 5:
            fail("usage: ime_mozc.py --inner FOLDER ZARN_TEL SHOT")
        return inner(sys.argv[2], sys.argv[3], sys.argv[4])
    if len(sys.argv) not in (2, 3):
        fail("usage: ime_mozc.py ZARN_TEL [CANDIDATES.png]")
    started = time.monotonic()
    status = outer(sys.argv[1], sys.argv[2] if len(sys.argv) == 3 else "")
    print("took %.1f s" % (time.monotonic() - started))
    return status


if __name__ == "__main__":
    sys.exit(main())
