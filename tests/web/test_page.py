#!/usr/bin/env python3
"""The web page in headless Chromium against dungeon-cli: the page's PNG
SHA-256 and its downloads must be the desktop's files, byte for byte, an
address with ?seed= must give the map again, step mode must end in the map
of the seed, the page must work offline once opened, and a browser without
WebAssembly must be told so.

    test_page.py WEB_FOLDER DUNGEON_CLI
"""
import functools
import hashlib
import http.server
import os
import re
import subprocess
import sys
import tempfile
import threading
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

WEB, CLI = sys.argv[1], sys.argv[2]
STYLES = {"0": "Kavrel", "3": "Tabletop RPG white"}
EXPORT_NAME = re.compile(r"^Map_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.(png|json|txt|dd2vtt)$")


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def native_files(folder, seed, level, style, extra=()):
    """The PNG, map JSON, text map and scene dungeon-cli writes for the map."""
    paths = {kind: os.path.join(folder, f"{seed}-{level}-{style}.{kind}") for kind in ("png", "json", "txt", "dd2vtt")}
    subprocess.run([CLI, "generate", "--seed", str(seed), "--level", str(level), "--style", STYLES[style],
                    "--png", paths["png"], "--json", paths["json"], "--ascii", paths["txt"], "--uvtt", paths["dd2vtt"],
                    *extra],
                   check=True, stdout=subprocess.DEVNULL)
    result = {}
    for kind, path in paths.items():
        with open(path, "rb") as file:
            result[kind] = file.read()
    return result


class WebPage(unittest.TestCase):
    @staticmethod
    def serve():
        """A server of the page's folder on a free port, and its address."""
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=WEB))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        return server, f"http://127.0.0.1:{server.server_address[1]}/"

    @classmethod
    def setUpClass(cls):
        cls.server, cls.base = cls.serve()
        cls.profile = tempfile.TemporaryDirectory()
        cls.files = tempfile.TemporaryDirectory()
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     f"--user-data-dir={cls.profile.name}", "--window-size=1280,1000"):
            options.add_argument(flag)
        cls.browser = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.shutdown()
        cls.profile.cleanup()
        cls.files.cleanup()

    def open(self, query, base=None):
        self.browser.get((base or self.base) + "index.html" + query)
        return self.digest_after(None)

    def digest_after(self, previous):
        """The digest shown once a map other than the one of previous is made."""
        def shown(browser):
            text = browser.find_element(By.ID, "png-sha256").text
            status = browser.find_element(By.ID, "status")
            if "problem" in status.get_attribute("class"):
                raise AssertionError(status.text)
            return text if text and text != previous else None
        return WebDriverWait(self.browser, 30).until(shown)

    def downloads(self, folder):
        """Clicks the four download links; the files the browser saved in
        folder, by kind."""
        os.makedirs(folder)
        self.browser.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": folder})
        for kind in ("png", "json", "text", "uvtt"):
            self.browser.find_element(By.ID, "download-" + kind).click()
        def saved(_):
            names = os.listdir(folder)
            done = [name for name in names if not name.endswith(".crdownload")]
            return done if len(done) == 4 and len(names) == 4 else None
        files = {}
        for name in WebDriverWait(self.browser, 30).until(saved):
            with open(os.path.join(folder, name), "rb") as file:
                files[name.rsplit(".", 1)[1]] = (name, file.read())
        return files

    def test_fixed_seeds_give_the_desktop_png_and_downloads(self):
        cases = [(seed, level, style) for level, seed in ((3, 101), (4, 202), (6, 303), (8, 404)) for style in STYLES]
        for seed, level, style in cases:
            with self.subTest(seed=seed, level=level, style=STYLES[style]):
                native = native_files(self.files.name, seed, level, style)
                digest = self.open(f"?seed={seed}&level={level}&style={style}")
                self.assertEqual(digest, hashlib.sha256(native["png"]).hexdigest())
                saved = self.downloads(os.path.join(self.files.name, f"{seed}-{level}-{style}"))
                self.assertEqual(sorted(saved), ["dd2vtt", "json", "png", "txt"])
                for kind, (name, data) in saved.items():
                    self.assertRegex(name, EXPORT_NAME)
                    self.assertEqual(data, native[kind], f"{kind} download differs from dungeon-cli's")

    def test_map_options_reach_the_picture(self):
        native = native_files(self.files.name, 77, 6, "3", ("--furniture", "--grain", "--no-grid", "--size", "1280"))
        digest = self.open("?seed=77&level=6&style=3&furniture=1&grain=1&grid=0&size=1280")
        self.assertEqual(digest, hashlib.sha256(native["png"]).hexdigest())

    def test_typed_seed_goes_into_the_address_and_the_link_reproduces(self):
        first = self.open("")
        seed = self.browser.find_element(By.ID, "seed")
        seed.clear()
        seed.send_keys("4711" + Keys.ENTER)
        typed = self.digest_after(first)
        address = self.browser.current_url
        self.assertIn("seed=4711", address)
        self.browser.find_element(By.TAG_NAME, "body").send_keys(Keys.F5)
        self.assertNotEqual(self.digest_after(typed), typed, "F5 makes a map of a new seed")
        self.browser.get(address)
        self.assertEqual(self.digest_after(None), typed)

    def test_step_mode_ends_in_the_map_of_the_seed(self):
        direct = self.open("?seed=4711&level=6")
        caption = self.browser.find_element(By.ID, "caption")
        for button in ("step", "step", "step-play"):
            self.browser.find_element(By.ID, button).click()
        WebDriverWait(self.browser, 30).until(lambda _: re.search(r"step ([5-9]|\d\d+) of", caption.text))
        self.browser.find_element(By.ID, "step-play").click()  # pause
        paused = caption.text
        self.assertEqual(self.browser.find_element(By.ID, "png-sha256").text, "", "a growing map has no digest")
        self.browser.find_element(By.ID, "step").click()
        WebDriverWait(self.browser, 30).until(lambda _: caption.text != paused)
        self.assertRegex(caption.text, r"^Seed 4711, level 6: step \d+ of \d+, \d+ areas$")
        self.browser.find_element(By.ID, "step-finalize").click()
        self.assertEqual(self.digest_after(None), direct)

    def test_a_browser_without_webassembly_is_told_so(self):
        script = self.browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                              {"source": "delete window.WebAssembly;"})
        try:
            self.browser.get(self.base + "index.html?seed=5")
            status = self.browser.find_element(By.ID, "status")
            self.assertIn("cannot run WebAssembly", status.text)
            self.assertIn("problem", status.get_attribute("class"))
            self.assertTrue(self.browser.find_element(By.ID, "generate").get_attribute("disabled"))
        finally:
            self.browser.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", script)

    def test_the_page_works_offline_once_opened(self):
        server, base = self.serve()
        try:
            online = self.open("?seed=31&level=4", base)
            self.browser.execute_async_script("navigator.serviceWorker.ready.then(() => arguments[0]())")
            self.open("?seed=31&level=4", base)  # now through the worker, which keeps every file
        finally:
            server.shutdown()
            server.server_close()
        self.assertEqual(self.open("?seed=31&level=4", base), online)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
