#!/usr/bin/env python3
"""Drives the real program in a real X server against the bundled demo forum.

Usage: whole_program_test.py PROGRAM DEMO_FORUM

The program's forum address is compiled in (http://127.0.0.1:8098 by default), so the demo
forum is started on that port. Clicks go to the places the window's control table gives.
"""
import http.cookiejar
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

PROGRAM, DEMO_FORUM = sys.argv[1], sys.argv[2]
FORUM = "http://127.0.0.1:8098"
CAPTION = "澄舟论坛源码分享"

# Client-area centres of the controls the test uses: container place + control place + half size.
JUMP_BUTTON = (317 + 105 + 22, 8 + 21 + 14)     # 按钮1 "跳转到" in 分组框1
KEYWORD_BOX = (3 + 4 + 38, 8 + 25 + 14)         # 编辑框2 in 分组框2
SEARCH_BUTTON = (3 + 82 + 21, 8 + 25 + 14)      # 按钮4 "搜索" in 分组框2
FIRST_ROW = (150, 74 + 34)                      # 超级列表框1, below its header

# Copies of the program's patterns (forum/forum_site.cpp). Thread links may be written with the
# forum's address in front or relative to it; either way the program lists FORUM + "/" + link.
OPTIONAL_FORUM = "(?:" + re.escape(FORUM) + "/)?"
LINK_TEXT = r"((?:(?!</?a[\s>]).)*?)"
TEXT_BEFORE_HIGHLIGHT = r"((?:(?!</?a[\s>]|<strong><font).)*?)"
AUTHOR_NAME = r"(?=[^<]*<)\s*(?:<a [^>]*>(?=[^<]*<)\s*)?((?:[^<\s](?:[^<]*[^<\s])?)?)\s*<"
LISTING_ROW = re.compile(
    r'<a href="' + OPTIONAL_FORUM + r'(thread-\d+-1-\d+\.html)" title="(?:(?:有新回复|关闭的主题|投票|'
    r'商品|悬赏|活动|辩论) - )*新窗口打开"[^新c]*(?:(?:新(?!窗口打开)|c(?!lass="s xst"))[^新c]*)*'
    r'class="s xst">' + LINK_TEXT + "</a>" + r"[^新<]*(?:(?:新(?!窗口打开)|<(?!cite>))[^新<]*)*<cite>"
    + AUTHOR_NAME, re.I | re.M)
SEARCH_GAP = (r'(?:(?!<a href="' + OPTIONAL_FORUM + r'forum\.php\?mod=viewthread)[\s\S])*?')
SEARCH_ROW = re.compile(
    r'<a href="' + OPTIONAL_FORUM + r'(forum\.php\?mod=viewthread&)amp.(tid=\d*?&)amp.'
    r'(highlight=[^"\r\n]*)"[^>]*>' + TEXT_BEFORE_HIGHLIGHT + r'<strong><font color="[^"\r\n]*">'
    r"([^<\r\n]*)</font></strong>" + LINK_TEXT + "</a>" + SEARCH_GAP + r"</span>\s*-\s*<span>"
    + AUTHOR_NAME,
    re.I | re.M)
# The page's own list of its ordinary threads, each with its icon link's title.
ORDINARY_THREAD = re.compile(
    r'<tbody id="normalthread_(\d+)">\s*<tr>\s*<td class="icn">\s*<a href="[^"]*" title="([^"]*)"')
FORM_HASH = re.compile(r'<input type="hidden" name="formhash" value="(\w+)" />')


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
        if port_answers(8098):
            fail("port 8098 is taken; the demo forum needs it")
        self.start([DEMO_FORUM, "--port", "8098", "--quiet"])
        wait_for("the demo forum", lambda: port_answers(8098))
        # The user's default browser: a stub that records what it is asked to open.
        stubs = os.path.join(self.workdir, "bin")
        os.mkdir(stubs)
        self.opened = os.path.join(self.workdir, "opened.txt")
        with open(os.path.join(stubs, "xdg-open"), "w") as stub:
            stub.write('#!/bin/sh\nprintf "%s\\n" "$*" >> "' + self.opened + '"\n')
        os.chmod(os.path.join(stubs, "xdg-open"), 0o755)
        self.env["PATH"] = stubs + os.pathsep + self.env["PATH"]
        self.env.pop("QT_QPA_PLATFORM", None)
        self.program = self.start([PROGRAM])
        # The window shows once the first page has been fetched; a loaded machine takes a while.
        self.window = wait_for("the main window", lambda: self.find_window("^" + CAPTION + "$"),
                               60)

    def start(self, command, **options):
        process = subprocess.Popen(command, env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, **options)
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

    def copy_first_row_url(self):
        """Selects the first row and chooses "复制网址" from its right-click menu."""
        self.click(FIRST_ROW)
        self.click(FIRST_ROW, button="3")
        time.sleep(0.5)  # the menu is a popup without a name to wait for
        self.key("Down", "Down", "Return")  # the second item
        box = wait_for('the box "完成复制"', lambda: self.find_window("^信息：$"))
        self.xdotool("windowactivate", "--sync", box)
        self.key("Return")
        wait_for("the box to close", lambda: not self.find_window("^信息：$"))
        return self.clipboard().decode()


class Visitor:
    """A browser's view of the forum: one session, its cookies kept from page to page."""

    def __init__(self):
        self.opener = urllib.request.build_opener(
            urllib.request.HTTPCookieProcessor(http.cookiejar.CookieJar()))

    def fetch(self, url, form=None):
        data = urllib.parse.urlencode(form).encode() if form else None
        with self.opener.open(url, data=data, timeout=10) as answer:
            return answer.read().decode("gbk")


def main():
    workdir = tempfile.mkdtemp()
    session = Session(workdir)
    try:
        session.start_all()

        # 跳转到 loads listing page 1; its first row is the page's first ordinary thread, which
        # has new replies for a first visit, and its address is copied.
        visitor = Visitor()
        page_one = visitor.fetch(FORUM + "/forum-98-1.html")
        first_ordinary = ORDINARY_THREAD.search(page_one)
        if not first_ordinary or not first_ordinary.group(2).startswith("有新回复"):
            fail("the demo forum's first ordinary thread has no new replies")
        first_row = LISTING_ROW.search(page_one)
        if first_row.group(1).split("-")[1] != first_ordinary.group(1):
            fail("the pattern's first row is not the page's first ordinary thread")
        first_thread = FORUM + "/" + first_row.group(1)
        session.click(JUMP_BUTTON)
        time.sleep(1.0)
        copied = session.copy_first_row_url()
        if copied != first_thread:
            fail("copied %r, expected the first thread %r" % (copied, first_thread))

        # A double click hands the address to the default browser.
        session.click(FIRST_ROW, repeat=2)
        wait_for("the browser stub", lambda: os.path.exists(session.opened))
        with open(session.opened) as opened:
            if opened.read().split() != [first_thread]:
                fail("the browser was not handed exactly " + first_thread)

        # A Chinese keyword: the first result's address, with plain "&" separators. The forum
        # takes the search only with the form token of the visitor's own session, which the
        # program has from the pages it fetched.
        keyword = "源码"
        answer = visitor.fetch(FORUM + "/search.php?searchsubmit=yes",
                               {"mod": "forum", "formhash": FORM_HASH.search(page_one).group(1),
                                "srchtype": "title", "srhfid": "98",
                                "srhlocality": "forum::forumdisplay",
                                "srchtxt": keyword.encode("gbk"), "searchsubmit": "true"})
        first_result = FORUM + "/" + "".join(SEARCH_ROW.search(answer).group(1, 2, 3))
        session.set_clipboard(keyword)
        session.click(KEYWORD_BOX)
        session.key("ctrl+v")
        session.click(SEARCH_BUTTON)
        time.sleep(1.0)
        copied = session.copy_first_row_url()
        if copied != first_result or "&amp;" in copied or "&tid=" not in copied:
            fail("copied %r, expected the first result %r" % (copied, first_result))

        # Closing the window ends the program normally.
        session.xdotool("windowactivate", "--sync", session.window)
        session.key("alt+F4")
        try:
            status = session.program.wait(10)
        except subprocess.TimeoutExpired:
            fail("the program did not end after its window was closed")
        if status != 0:
            fail("the program ended with status %d" % status)
        print("whole program: listing, copy, open, search and close all behaved")
    finally:
        session.stop()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
