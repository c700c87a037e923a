#!/usr/bin/env python3
"""Drives the real program in a real X server against the bundled demo forum.

Usage: whole_program_test.py PROGRAM DEMO_FORUM

The demo forum listens on a free port and the program is pointed at it with --forum, so runs
in other build trees do not meet. Clicks go to the places the window's control table gives. With
SCREENSHOT_DIR set, the window at start, maximised, after a cancelled load, with page 12345 of
a large board and with a hostile title's tooltip, and the copy box, are saved there, and so are
page 1 with the columns after the author's scrolled into view at the default size and maximised
(details-default.png, details-maximised.png) and the next run's page 1 with its visited thread
(visited.png). The program's memory between runs goes to a temporary folder. The rows the
program must list come from the demo forum's own data (--dump-threads, --dump-search), never
from reading its pages with copies of the program's patterns.
"""
import http.server
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


PROGRAM, DEMO_FORUM = sys.argv[1], sys.argv[2]
PORT = free_port()
FORUM = "http://127.0.0.1:%d" % PORT
CAPTION = "澄舟论坛源码分享"

# Client-area centres of the controls the test uses at the window's laid-out size: container
# place + control place + half size.
JUMP_BUTTON = (408 + 105 + 22, 8 + 21 + 14)      # 按钮1 "跳转到" in 分组框1
LISTING_PAGE_BOX = (408 + 153 + 22, 8 + 21 + 14)  # 编辑框1 in 分组框1
KEYWORD_BOX = (3 + 4 + 51, 8 + 25 + 14)          # 编辑框2 in 分组框2
SEARCH_BUTTON = (3 + 109 + 21, 8 + 25 + 14)      # 按钮4 "搜索" in 分组框2
SEARCH_PAGE_BOX = (3 + 256 + 22, 8 + 22 + 16)    # 编辑框3 in 分组框2
FIRST_ROW = (150, 94 + 34)                       # 超级列表框1, below its header
FIRST_TITLE = (40 + 85, 94 + 34)                 # the title cell of the first row
# The note (透明标签1) and the centre of "取消" (64 x 25, over the right end of the progress
# bar) measured from the window's bottom right corner, which the bar keeps its distance to when
# the window grows.
NOTE_FROM_BOTTOM = (11 + 1, 430 - 413)
CANCEL_FROM_BOTTOM_RIGHT = (720 - 676, 430 - 413)
ROW_HEIGHT = 20                                  # WenQuanYi Micro Hei's height, and 4 pixels
NUMBER_HEADER = (3 + 20, 94 + 10)                # the header of 序号, the list's first column
SCREENSHOT_DIR = os.environ.get("SCREENSHOT_DIR")

def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(what, probe, seconds=10.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = probe()
        if value:
            return value
        time.sleep(0.05)
    fail("timed out waiting for " + what)


def port_answers(port):
    with socket.socket() as s:
        return s.connect_ex(("127.0.0.1", port)) == 0


class Session:
    """Xvfb with openbox, the demo forum and the program, stopped in reverse order."""

    def __init__(self, workdir):
        self.workdir = workdir
        self.processes = []
        self.env = None

    def start_all(self):
        read_end, write_end = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                    "-nolisten", "tcp"], pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as display:
            self.env = dict(os.environ, DISPLAY=":" + display.readline().strip())
        self.start(["openbox"])
        # Searches follow one another faster than the forum's stock interval allows.
        self.forum = self.start([DEMO_FORUM, "--port", str(PORT), "--quiet",
                                 "--no-search-interval"])
        wait_for("the demo forum", lambda: port_answers(PORT))
        # The user's default browser: a stub that records what it is asked to open.
        stubs = os.path.join(self.workdir, "bin")
        os.mkdir(stubs)
        self.opened = os.path.join(self.workdir, "opened.txt")
        self.browser_fails = os.path.join(self.workdir, "no-browser")
        with open(os.path.join(stubs, "xdg-open"), "w") as stub:
            stub.write('#!/bin/sh\n[ -e "' + self.browser_fails + '" ] && exit 3\n'
                       'printf "%s\\n" "$*" >> "' + self.opened + '"\n')
        os.chmod(os.path.join(stubs, "xdg-open"), 0o755)
        self.env["PATH"] = stubs + os.pathsep + self.env["PATH"]
        self.env.pop("QT_QPA_PLATFORM", None)
        # The program remembers between runs in these folders, never in the user's own.
        self.env["XDG_CONFIG_HOME"] = os.path.join(self.workdir, "config")
        self.env["XDG_STATE_HOME"] = os.path.join(self.workdir, "state")
        self.program = self.start([PROGRAM, "--forum", FORUM])
        # The window shows once the first page has been fetched; a loaded machine takes a while.
        self.window = wait_for("the main window", lambda: self.find_window("^" + CAPTION + "$"),
                               60)

    def start(self, command, **options):
        # E2E_DEBUG=1 lets what the processes write to standard error through.
        errors = None if os.environ.get("E2E_DEBUG") else subprocess.DEVNULL
        process = subprocess.Popen(command, env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=errors, **options)
        self.processes.append(process)
        return process

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], env=self.env, capture_output=True,
                              text=True, timeout=10).stdout.strip()

    def find_window(self, name):
        found = self.xdotool("search", "--onlyvisible", "--name", name)
        return found.splitlines()[0] if found else None

    def click(self, place, button="1", repeat=1):
        self.xdotool("mousemove", "--window", self.window, str(place[0]), str(place[1]), "click",
                     "--repeat", str(repeat), "--delay", "80", button)

    def key(self, *keys):
        self.xdotool("key", "--clearmodifiers", *keys)

    def clipboard(self):
        return subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.env,
                              capture_output=True, timeout=10).stdout

    def set_clipboard(self, text):
        # xclip keeps serving the selection from the background until another owner takes it.
        subprocess.run(["xclip", "-i", "-selection", "clipboard"], env=self.env,
                       input=text.encode(), timeout=10, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def type_into(self, place, text):
        """Replaces what the box at place holds with text, then presses Enter."""
        self.set_clipboard(text)
        self.click(place)
        self.key("ctrl+a", "ctrl+v", "Return")
        time.sleep(1.0)

    def copy_rows(self):
        """Copies every row's address with Ctrl+C, from the first row down."""
        copied = []
        self.click(FIRST_ROW)
        while True:
            self.key("ctrl+c")
            box = wait_for('the box "完成复制"', lambda: self.find_window("^信息：$"))
            self.xdotool("windowactivate", "--sync", box)
            self.key("Return")
            wait_for("the box to close", lambda: not self.find_window("^信息：$"))
            address = self.clipboard().decode()
            if copied and address == copied[-1]:
                return copied
            copied.append(address)
            self.key("Down")

    def dismiss_copy_box(self):
        box = wait_for('the box "完成复制"', lambda: self.find_window("^信息：$"))
        self.xdotool("windowactivate", "--sync", box)
        self.key("Return")
        wait_for("the box to close", lambda: not self.find_window("^信息：$"))

    def listed_addresses(self):
        """Every row's address in the order the list shows them: all rows selected with Ctrl+A,
        copied with Ctrl+C."""
        time.sleep(0.5)  # the click is never the second of a double click, which opens a row
        self.click(FIRST_ROW)
        self.key("ctrl+a", "ctrl+c")
        self.dismiss_copy_box()
        return self.clipboard().decode().split("\n")

    def screenshot_scrolled_right(self, path):
        """Saves the window with the list scrolled to its last column, then back to its first."""
        time.sleep(0.5)
        self.click(FIRST_ROW)
        self.key(*["Right"] * 8)
        time.sleep(0.3)
        self.screenshot(self.window, path)
        self.key("Home")
        time.sleep(0.5)

    def copy_first_row_url(self, by_key=False, screenshot=None):
        """Selects the first row and chooses "复制网址" from its right-click menu, or presses
        Ctrl+C; saves the box "完成复制" to screenshot when given."""
        self.click(FIRST_ROW)
        if by_key:
            self.key("ctrl+c")
        else:
            self.click(FIRST_ROW, button="3")
            time.sleep(0.5)  # the menu is a popup without a name to wait for
            self.key("Down", "Down", "Return")  # the second item
        box = wait_for('the box "完成复制"', lambda: self.find_window("^信息：$"))
        self.xdotool("windowactivate", "--sync", box)
        if screenshot:
            time.sleep(0.3)
            self.screenshot(box, screenshot)
        self.key("Return")
        wait_for("the box to close", lambda: not self.find_window("^信息：$"))
        return self.clipboard().decode()

    def geometry(self):
        """The window's client area: x, y, width, height on the screen."""
        found = dict(line.split("=") for line in
                     self.xdotool("getwindowgeometry", "--shell", self.window).splitlines())
        return tuple(int(found[key]) for key in ("X", "Y", "WIDTH", "HEIGHT"))

    def screenshot(self, window, path, crop=None):
        """Saves window with the frame the window manager draws, or the crop of its client area
        (width, height, x, y)."""
        command = ["import", "-window", window]
        if crop:
            command += ["-crop", "%dx%d+%d+%d" % crop, "+repage"]
        else:
            command += ["-frame"]
        subprocess.run(command + [path], env=self.env, check=True, timeout=10)

    def copy_from_row_menu_copies_nothing(self, place, when):
        """Right-clicks at place and chooses "复制网址": with no row to act on the menu's items are
        greyed out, so no box shows and the clipboard keeps what it had."""
        self.set_clipboard("before")
        self.click(place, button="3")
        time.sleep(0.5)
        self.key("Down", "Down", "Return")
        time.sleep(0.5)
        if self.find_window("^信息：$"):
            fail('"完成复制" was shown ' + when)
        self.key("Escape")
        if self.clipboard().decode() != "before":
            fail("copying %s replaced the clipboard" % when)

    def box_text(self, place):
        """The text of the edit box at place, copied with Ctrl+A and Ctrl+C."""
        self.set_clipboard("\x01")
        self.click(place)
        self.key("ctrl+a", "ctrl+c")
        return wait_for("the box's text on the clipboard",
                        lambda: (text := self.clipboard().decode()) != "\x01" and text)

    def close_window(self, program, when, seconds=10):
        """Closes the window with Alt+F4 and fails unless program then ends with status 0 within
        seconds."""
        self.xdotool("windowactivate", "--sync", self.window)
        self.key("alt+F4")
        try:
            status = program.wait(seconds)
        except subprocess.TimeoutExpired:
            fail("the program did not end " + when)
        if status != 0:
            fail("the program ended with status %d %s" % (status, when))

    def read_note(self):
        """The note's whole text, as a user copies it: selected with the mouse from its start
        to the window's right edge, then Ctrl+C."""
        _, _, width, height = self.geometry()
        y = str(height - NOTE_FROM_BOTTOM[1])
        self.set_clipboard("\x01")
        self.xdotool("mousemove", "--window", self.window, str(NOTE_FROM_BOTTOM[0]), y,
                     "mousedown", "1", "mousemove", "--window", self.window, str(width - 2), y,
                     "mouseup", "1")
        self.key("ctrl+c")
        return wait_for("the note on the clipboard",
                        lambda: (text := self.clipboard().decode()) != "\x01" and text)

    def cancel_button_centre(self):
        _, _, width, height = self.geometry()
        return (width - CANCEL_FROM_BOTTOM_RIGHT[0], height - CANCEL_FROM_BOTTOM_RIGHT[1])

    def cancel_button_area(self):
        """The place of "取消" in the window as ImageMagick crops: width, height, x, y."""
        x, y = self.cancel_button_centre()
        return (64, 25, x - 32, y - 12)

    def bar_end_looks_like(self, reference):
        """Whether the right end of the progress bar shows what reference shows."""
        current = os.path.join(self.workdir, "bar-end-now.png")
        self.screenshot(self.window, current, crop=self.cancel_button_area())
        differing = subprocess.run(["compare", "-metric", "AE", reference, current, "null:"],
                                   env=self.env, capture_output=True, text=True, timeout=10)
        return differing.stderr.strip() == "0"


def forum_holds(*arguments):
    """What the demo forum says it holds, its addresses under FORUM: --dump-threads for the
    board in the order of its listing pages, --dump-search KEYWORD for a title search's hits."""
    dumped = subprocess.run([DEMO_FORUM, "--base-url", FORUM, *arguments], capture_output=True,
                            check=True, timeout=30)
    return json.loads(dumped.stdout)


def search_hits(keyword):
    """The hits of a title search of the board, with the number of their result page."""
    return forum_holds("--dump-search", keyword)


def on_page(entries, page):
    return [entry for entry in entries if entry["page"] == page]


class HostileForum(http.server.ThreadingHTTPServer):
    """A forum under /bbs whose titles are markup built to hurt a window that lays tooltips out
    as rich text, and whose board counts 12345 pages. It notes when each request came."""

    def __init__(self):
        self.requests = []
        self.address = None
        forum = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                forum.requests.append((time.monotonic(), self.path))
                if not re.fullmatch(r"/bbs/forum-98-\d+\.html", self.path):
                    self.send_error(404)
                    return
                body = forum.listing_page().encode("gbk")
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=gbk")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *arguments):
                pass

        super().__init__(("127.0.0.1", 0), Handler)
        self.address = "http://127.0.0.1:%d/bbs" % self.server_address[1]
        threading.Thread(target=self.serve_forever, daemon=True).start()

    def listing_page(self):
        titles = [
            # Written as a forum escapes a title, and raw: either way markup once decoded.
            "&lt;table&gt;&lt;tr&gt;&lt;td&gt;" * 30 + "&lt;img src=&quot;/dev/zero&quot;&gt;"
            + "&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;" * 30,
            '<font color="red" size="7">账号异常，请重新登录</font><img src="/dev/zero">',
            "report&#x202E;gpj.exe",
        ]
        rows = "".join(
            '<tr><td><a href="%s/thread-%d-1-1.html" title="新窗口打开"></a></td><th>'
            '<a href="thread-%d-1-1.html" class="s xst">%s</a></th><td><cite>'
            '<a href="space-uid-1.html">作者%d</a></cite></td></tr>\n'
            % (self.address, 900 + i, 900 + i, title, i) for i, title in enumerate(titles))
        return ('<html><body><span title="共 12345 页"></span>\n<table>\n%s</table>'
                '</body></html>\n' % rows)


def hostile_forum(session):
    """Hovering a title of nested tables and pictures leaves the window responsive; a board of
    12345 pages shows its last page's number whole; the program ends normally."""
    forum = HostileForum()
    try:
        session.program = session.start([PROGRAM, "--forum", forum.address])
        session.window = wait_for("the window on the hostile forum",
                                  lambda: session.find_window("^" + CAPTION + "$"), 60)
        wait_for("page 1 of the hostile forum", lambda: len(forum.requests) >= 1)
        # The last run left the window larger; the clicks below go to the laid-out places.
        session.xdotool("windowsize", "--sync", session.window, "720", "430")
        wait_for("the window at its laid-out size", lambda: session.geometry()[2:] == (720, 430))
        time.sleep(1.0)
        if forum.requests[0][1] != "/bbs/forum-98-1.html":
            fail("a forum under /bbs was asked for %r" % forum.requests[0][1])
        if session.copy_first_row_url(by_key=True) != forum.address + "/thread-900-1-1.html":
            fail("the first row of a forum under /bbs does not point into it")
        # The tooltip of each hostile title shows, as plain text; the next click still reaches
        # the forum at once.
        session.xdotool("windowactivate", "--sync", session.window)
        for row in range(3):
            for nudge in (0, 3):  # Qt shows a tooltip where the pointer comes to rest
                session.xdotool("mousemove", "--window", session.window,
                                str(FIRST_TITLE[0] + nudge), str(FIRST_TITLE[1] + row * 18))
                time.sleep(0.2)
            time.sleep(1.5)
            if SCREENSHOT_DIR and row == 0:
                session.screenshot("root", os.path.join(SCREENSHOT_DIR, "hostile-tooltip.png"))
        asked_before = len(forum.requests)
        clicked = time.monotonic()
        session.click(JUMP_BUTTON)
        wait_for("the click after the hover to reach the forum",
                 lambda: len(forum.requests) > asked_before, 10)
        reached = forum.requests[asked_before][0] - clicked
        print("whole program: the click after hovering hostile titles reached the forum in "
              "%.2f s" % reached)
        if reached > 1.0:
            fail("after hovering hostile titles the next click took %.2f s" % reached)
        session.type_into(LISTING_PAGE_BOX, "12345")
        if forum.requests[-1][1] != "/bbs/forum-98-12345.html":
            fail("page 12345 was asked for as %r" % forum.requests[-1][1])
        if SCREENSHOT_DIR:
            session.screenshot(session.window, os.path.join(SCREENSHOT_DIR, "page-12345.png"))
        session.close_window(session.program, "after hovering hostile titles")
    finally:
        forum.shutdown()


def main():
    workdir = tempfile.mkdtemp()
    session = Session(workdir)
    try:
        session.start_all()

        # The window opens on listing page 1 without a click: its first row is the page's first
        # ordinary thread, which has new replies for a first visit.
        page_one = on_page(forum_holds("--dump-threads"), 1)
        if not page_one[0]["new_replies"]:
            fail("the demo forum's first thread on page 1 has no new replies")
        first_thread = page_one[0]["url"]
        if SCREENSHOT_DIR:
            session.screenshot(session.window, os.path.join(SCREENSHOT_DIR, "start.png"))
        note = session.read_note()
        if not note.startswith("获取完成！"):
            fail("the window opened with the note %r" % note)
        copied = session.copy_first_row_url(by_key=True)
        if copied != first_thread:
            fail("the window opened with %r first, expected page 1's %r" % (copied, first_thread))

        # The rows come in the forum's order. Ctrl and a column's place sort by it, numbers as
        # numbers, again the other way round; a header click does the same. The counts and the
        # last reply's time are the page's own: sorted by them, the rows stand in the order the
        # page's values give (the latest reply first on the page, so last when sorted).
        addresses = [thread["url"] for thread in page_one]
        if len(addresses) != 20:
            fail("page 1 of the demo forum is not twenty rows")

        def by(column, descending=False):
            values = [thread[column] for thread in page_one]
            order = sorted(range(len(addresses)),
                           key=lambda i: -values[i] if descending else values[i])
            return [addresses[i] for i in order]

        if session.listed_addresses() != addresses:
            fail("page 1 is not listed in the forum's order")
        for keys, want, what in (("ctrl+5", by("replies"), "replies"),
                                 ("ctrl+5", by("replies", True), "replies, the other way"),
                                 ("ctrl+6", by("views"), "views"),
                                 ("ctrl+7", addresses[::-1], "last reply")):
            session.key(keys)
            if session.listed_addresses() != want:
                fail("sorted by %s, the rows are not in the order of the page's values" % what)
        for want, what in ((addresses, "first"), (addresses[::-1], "second")):
            session.click(NUMBER_HEADER)
            if session.listed_addresses() != want:
                fail("after the %s click on 序号 the rows are not in order" % what)
        session.click(NUMBER_HEADER)
        if SCREENSHOT_DIR:
            session.screenshot_scrolled_right(os.path.join(SCREENSHOT_DIR, "details-default.png"))

        # Maximised, the window gives the list all the room; the screen is 1024 x 768.
        subprocess.run(["wmctrl", "-i", "-r", session.window, "-b",
                        "add,maximized_vert,maximized_horz"], env=session.env, check=True,
                       timeout=10)
        wait_for("the window to be maximised", lambda: session.geometry()[2] >= 1000)
        time.sleep(0.5)
        if SCREENSHOT_DIR:
            session.screenshot(session.window, os.path.join(SCREENSHOT_DIR, "maximised.png"))
            session.screenshot_scrolled_right(
                os.path.join(SCREENSHOT_DIR, "details-maximised.png"))
        copied = session.copy_first_row_url(
            screenshot=SCREENSHOT_DIR and os.path.join(SCREENSHOT_DIR, "copy-box.png"))
        if copied != first_thread:
            fail("copied %r, expected the first thread %r" % (copied, first_thread))
        # Back to the laid-out size, where the controls sit at the places above.
        subprocess.run(["wmctrl", "-i", "-r", session.window, "-b",
                        "remove,maximized_vert,maximized_horz"], env=session.env, check=True,
                       timeout=10)
        wait_for("the window at its laid-out size", lambda: session.geometry()[2] < 1000)
        time.sleep(0.5)

        # A double click hands the address to the default browser.
        session.click(FIRST_ROW, repeat=2)
        wait_for("the browser stub", lambda: os.path.exists(session.opened))
        with open(session.opened) as opened:
            if opened.read().split() != [first_thread]:
                fail("the browser was not handed exactly " + first_thread)
        # With no browser to be started the note says so, with the address to copy.
        open(session.browser_fails, "w").close()
        session.click(FIRST_ROW, repeat=2)
        note = wait_for("the note on the failed browser",
                        lambda: (text := session.read_note()).startswith("无法打开浏览器") and text)
        if note != "无法打开浏览器：" + first_thread:
            fail("with no browser the note read %r" % note)
        os.remove(session.browser_fails)

        # A Chinese keyword: the first result's address, with plain "&" separators. The forum
        # takes the search only with the form token of the visitor's own session, which the
        # program has from the pages it fetched.
        keyword = "源码"
        hits = search_hits(keyword)
        first_result = hits[0]["url"]
        session.set_clipboard(keyword)
        session.click(KEYWORD_BOX)
        session.key("ctrl+v")
        session.key("Return")  # searches as "搜索" does
        time.sleep(1.0)
        copied = session.copy_first_row_url(by_key=True)
        if copied != first_result or "&amp;" in copied or "&tid=" not in copied:
            fail("copied %r, expected the first result %r" % (copied, first_result))

        # The keyword has more than ten result pages: the pager links ten, and states the count.
        # Asking for page 99 shows the last page, and it lists its rows.
        last_page = hits[-1]["page"]
        if last_page <= 10:
            fail("the demo forum's results for %r have only %d pages" % (keyword, last_page))
        last_rows = [hit["url"] for hit in on_page(hits, last_page)]
        session.type_into(SEARCH_PAGE_BOX, "99")
        listed = session.copy_rows()
        if listed != last_rows:
            fail("page 99 of %r listed %r, expected the last page %d's %r"
                 % (keyword, listed, last_page, last_rows))

        # A keyword whose hits differ in letter case, which the forum highlights only where the
        # case is the keyword's own: every hit of page 1 is a row.
        mixed = "json"
        first_hits = on_page(search_hits(mixed), 1)
        page_rows = [hit["url"] for hit in first_hits]
        if len(page_rows) != 10 or all(mixed in hit["title"] for hit in first_hits):
            fail("the demo forum's page 1 for %r is not ten rows with some in another case"
                 % mixed)
        session.type_into(KEYWORD_BOX, mixed)
        listed = session.copy_rows()
        if listed != page_rows:
            fail("%r listed %r, expected page 1's %r" % (mixed, listed, page_rows))

        # A keyword with a single hit: the forum's answer has no pager, and its one row is
        # listed from that answer itself.
        one_hit = "HttpClient"
        hits = search_hits(one_hit)
        if len(hits) != 1:
            fail("the demo forum's answer for %r is not a single page of one row" % one_hit)
        only_result = hits[0]["url"]
        session.set_clipboard(one_hit)
        session.click(KEYWORD_BOX)
        session.key("ctrl+a", "ctrl+v")
        session.click(SEARCH_BUTTON)
        time.sleep(1.0)
        copied = session.copy_first_row_url(by_key=True)
        if copied != only_result:
            fail("copied %r, expected the only result %r" % (copied, only_result))

        # A right click below the only row lets go of it, and the row menu's items are greyed
        # out: choosing "复制网址" copies nothing and says nothing.
        session.copy_from_row_menu_copies_nothing(
            (FIRST_ROW[0], FIRST_ROW[1] + 3 * ROW_HEIGHT), "with no row selected")

        # A forum that takes requests in and never answers: Esc, then "取消", give the load up
        # and "取消" goes away again, long before the stall time-out.
        reference = os.path.join(session.workdir, "bar-end-idle.png")
        session.screenshot(session.window, reference, crop=session.cancel_button_area())
        session.type_into(LISTING_PAGE_BOX, "1")
        shown_first = session.copy_first_row_url(by_key=True)
        session.forum.send_signal(signal.SIGSTOP)
        try:
            # Esc during a load of page 2 leaves page 1 as it was: its rows, its page box.
            session.set_clipboard("2")
            session.click(LISTING_PAGE_BOX)
            session.key("ctrl+a", "ctrl+v", "Return")
            wait_for("取消 during the load", lambda: not session.bar_end_looks_like(reference))
            session.key("Escape")
            wait_for("the load to end after Esc", lambda: session.bar_end_looks_like(reference), 5)
            if SCREENSHOT_DIR:
                session.screenshot(session.window, os.path.join(SCREENSHOT_DIR, "cancelled.png"))
            if session.read_note() != "已取消":
                fail("a cancelled load's note read %r" % session.read_note())
            if session.copy_first_row_url(by_key=True) != shown_first:
                fail("a cancelled load of page 2 did not leave page 1's rows")
            box = session.box_text(LISTING_PAGE_BOX)
            if box != "1":
                fail("a cancelled load left the page box at %r" % box)
            for how in ("Esc", "取消"):
                session.click(JUMP_BUTTON)
                wait_for("取消 during the load", lambda: not session.bar_end_looks_like(reference))
                asked = time.monotonic()
                if how == "Esc":
                    session.key("Escape")
                else:
                    session.click(session.cancel_button_centre())
                wait_for("the load to end after " + how,
                         lambda: session.bar_end_looks_like(reference), 5)
                print("whole program: %s ended the load within %.2f s (screenshot polling)"
                      % (how, time.monotonic() - asked))
        finally:
            session.forum.send_signal(signal.SIGCONT)

        # Closing the window ends the program normally, once it has been made 800 x 600.
        subprocess.run(["wmctrl", "-i", "-r", session.window, "-b",
                        "remove,maximized_vert,maximized_horz"], env=session.env, check=True,
                       timeout=10)
        wait_for("the window to be restored", lambda: session.geometry()[2] < 1000)
        session.xdotool("windowsize", "--sync", session.window, "800", "600")
        wait_for("the window at 800 x 600", lambda: session.geometry()[2:] == (800, 600))
        session.close_window(session.program, "after its window was closed")

        # The next run, given no forum, reads the one chosen last time, and comes back as it was
        # left: its size, the keyword last searched, the thread opened shown as visited.
        visited_file = os.path.join(session.workdir, "state", "chengzhou-share", "visited-threads")
        with open(visited_file) as visited:
            if visited.read().split() != [str(page_one[0]["tid"])]:
                fail("the visited threads kept are not the thread opened")
        session.program = session.start([PROGRAM])
        session.window = wait_for("the next run's window",
                                  lambda: session.find_window("^" + CAPTION + "$"), 60)
        time.sleep(1.0)
        if session.geometry()[2:] != (800, 600):
            fail("the next run's window is %r, not 800 x 600" % (session.geometry()[2:],))
        if session.listed_addresses() != addresses:
            fail("the next run did not list page 1 of the forum chosen in the last")
        keyword_kept = session.box_text(KEYWORD_BOX)
        if keyword_kept != one_hit:
            fail("the next run's keyword box holds %r, not %r" % (keyword_kept, one_hit))
        if SCREENSHOT_DIR:
            session.click((FIRST_ROW[0], FIRST_ROW[1] + 2 * ROW_HEIGHT))
            time.sleep(0.3)
            session.screenshot(session.window, os.path.join(SCREENSHOT_DIR, "visited.png"))
        session.xdotool("windowactivate", "--sync", session.window)
        session.key("alt+F4")
        if session.program.wait(10) != 0:
            fail("the next run did not end with status 0")

        # A forum that takes requests in and never answers: the window still appears at once,
        # long before the stall time-out, and closing it during that first load ends the
        # program normally.
        session.forum.send_signal(signal.SIGSTOP)
        try:
            started = time.monotonic()
            waiting = session.start([PROGRAM, "--forum", FORUM])
            session.window = wait_for("the window in front of a silent forum",
                                      lambda: session.find_window("^" + CAPTION + "$"), 10)
            print("whole program: window shown %.2f s after start with a silent forum"
                  % (time.monotonic() - started))
            # With the list still empty the row menu's items are greyed out: choosing
            # "复制网址" copies nothing and says nothing.
            session.copy_from_row_menu_copies_nothing(FIRST_ROW, "from an empty list")
            session.close_window(waiting, "after closing during the first load", seconds=5)
        finally:
            session.forum.send_signal(signal.SIGCONT)
        hostile_forum(session)
        print("whole program: listing, sorting, maximising, copy, open, search (the last of many "
              "result pages, hits in mixed case), cancel, close, the next run as the last left it, "
              "a silent start and a hostile forum under a path all behaved")
    finally:
        session.stop()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
