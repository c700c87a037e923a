"""Python's re over the bench pages: the same search and sub-match reads as parse_bench, timed
with the page's decoding from GBK, as parse_bench times its conversion.

usage: parse_peer.py DIR   prints one "RESULT parse_python_<page> SECONDS ROWS" line per page
"""
import re
import sys
import time

PAGES = (("demo", "demo.html"), ("rows5000", "rows-5000.html"))


def search(pattern, page):
    rows = 0
    read = 0
    for match in pattern.finditer(page):
        rows += 1
        for group in (1, 2, 3):
            read += len(match.group(group))
    return rows


def seconds_per_search(pattern, data, rounds=5, min_seconds=0.5):
    """The fastest of a few rounds, as the other benchmarks of the run report."""
    rows = search(pattern, data.decode("gbk"))  # warm-up
    best = None
    for _ in range(rounds):
        runs = 0
        start = time.perf_counter()
        while True:
            search(pattern, data.decode("gbk"))
            runs += 1
            elapsed = time.perf_counter() - start
            if elapsed >= min_seconds:
                break
        best = elapsed / runs if best is None else min(best, elapsed / runs)
    return best, rows


def main():
    folder = sys.argv[1]
    with open(f"{folder}/pattern.txt", encoding="utf-8") as f:
        pattern = re.compile(f.read(), re.IGNORECASE | re.MULTILINE)
    for label, name in PAGES:
        with open(f"{folder}/{name}", "rb") as f:
            data = f.read()
        seconds, rows = seconds_per_search(pattern, data)
        print(f"RESULT parse_python_{label} {seconds:.9g} {rows}")


main()
