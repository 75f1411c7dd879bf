#!/usr/bin/env python3
"""The dungeon book in a real browser.

Builds a dungeon of every level with dungeon-cli into a scratch folder,
opens its index.html from the folder (no server) in headless Chromium and
checks that every picture decodes at the PNG's own size, every link's
target exists, every area number of a level's picture appears once in its
key, and that printing gives one page per level.

Usage: check_book.py DUNGEON_CLI DATA_FOLDER [SCREENSHOT.png [BOOK.pdf]]
Exits 77 (skipped) when Chromium, its driver or Selenium is missing.
"""
import base64
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
from urllib.parse import unquote, urlparse

SKIP = 77


def skip(reason):
    print("SKIPPED: " + reason)
    sys.exit(SKIP)


def browser():
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
    except ImportError:
        skip("python3-selenium is not installed (scripts/install-deps.sh installs it)")
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    driver = shutil.which("chromedriver")
    if not chromium or not driver:
        skip("chromium and chromium-driver are not installed (scripts/install-deps.sh installs them)")
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--allow-file-access-from-files", "--window-size=1100,1500",
                 "--user-data-dir=" + tempfile.mkdtemp(prefix="book-browser-")):
        options.add_argument(flag)
    return webdriver.Chrome(service=Service(driver), options=options)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path + " is not a PNG file"
    return struct.unpack(">II", head[16:24])


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    cli, data = sys.argv[1], sys.argv[2]
    screenshot = sys.argv[3] if len(sys.argv) > 3 else None
    pdf_copy = sys.argv[4] if len(sys.argv) > 4 else None
    driver = browser()
    scratch = tempfile.mkdtemp(prefix="book-check-")
    failures = []
    try:
        program = os.path.join(scratch, "program")
        shutil.copytree(data, os.path.join(program, "Data"))
        book = os.path.join(scratch, "book")
        subprocess.run([cli, "dungeon", "--seed", "4711", "--folder", book, "--program-folder", program],
                       check=True, stdout=subprocess.DEVNULL)
        index = json.load(open(os.path.join(book, "dungeon.json")))
        levels = [level["index"] for level in index["levels"]]

        driver.get("file://" + os.path.join(book, "index.html"))
        driver.execute_script("return document.readyState")

        # Pictures: decoded, and as large as the files say.
        pictures = driver.execute_script(
            "return Array.from(document.images, i => [i.getAttribute('src'), i.complete, i.naturalWidth, i.naturalHeight]);")
        if len(pictures) != len(levels):
            failures.append("%d pictures for %d levels" % (len(pictures), len(levels)))
        for src, complete, width, height in pictures:
            expected = png_size(os.path.join(book, src))
            if not complete or (width, height) != expected:
                failures.append("%s decodes as %dx%d, the file is %dx%d" % (src, width, height, *expected))

        # Links: an anchor in the page, or a file beside it.
        links = driver.execute_script(
            "return Array.from(document.querySelectorAll('a[href]'), a => [a.getAttribute('href'), a.href]);")
        ids = set(driver.execute_script("return Array.from(document.querySelectorAll('[id]'), e => e.id);"))
        for href, resolved in links:
            if href.startswith("#"):
                if href[1:] not in ids:
                    failures.append("link %s has no target" % href)
            else:
                url = urlparse(resolved)
                if url.scheme != "file" or not os.path.isfile(unquote(url.path)):
                    failures.append("link %s points to no file" % href)

        # Every number the picture writes appears once in the level's key.
        keys = driver.execute_script(
            "return Array.from(document.querySelectorAll('section.level'), s => "
            "[s.id, Array.from(s.querySelectorAll('.key b.n'), b => b.textContent)]);")
        for (section, numbers), level in zip(keys, levels):
            stem = "level-%02d" % level
            labels = sorted(area["label"] for area in json.load(open(os.path.join(book, stem + ".json")))["areas"]
                            if area["label"] is not None)
            if section != stem:
                failures.append("section %s where %s was expected" % (section, stem))
            if sorted(int(n) for n in numbers) != labels or len(set(numbers)) != len(numbers):
                failures.append("%s: the key numbers %s, the picture 1..%d" % (stem, numbers, len(labels)))

        if screenshot:
            driver.save_screenshot(screenshot)

        # Printed: one page per level.
        pdf = base64.b64decode(driver.execute_cdp_cmd(
            "Page.printToPDF", {"preferCSSPageSize": True, "printBackground": True})["data"])
        if pdf_copy:
            open(pdf_copy, "wb").write(pdf)
        pages = len(re.findall(rb"/Type\s*/Page(?![a-zA-Z])", pdf))
        if pages != len(levels):
            failures.append("printing gives %d pages for %d levels" % (pages, len(levels)))
    finally:
        driver.quit()
        shutil.rmtree(scratch, ignore_errors=True)

    for failure in failures:
        print("FAILED: " + failure)
    if not failures:
        print("book of %d levels: pictures, links, keys and %d printed pages check out" % (len(levels), len(levels)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
