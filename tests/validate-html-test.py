#!/usr/bin/env python3
"""The validator's HTML report, read in a real browser.

Validates the plain gauge whose readout outlives a kill and the clean one
with an HTML report (two modules: each is validated in a process of its
own, which hands its findings and their pictures back), loads the page in headless Chromium and reads what it shows once
loaded: the verdict, each finding's check and reproduce command, its two
pictures decoded (their natural width), and the run's last line. The page
needs no script; the test's copy of it carries one that writes what the
browser decoded into the page, which Chromium then dumps.

Usage: validate-html-test.py WINE_RUN PANELHOST BROKEN_MODULE CLEAN_MODULE
"""
import html.parser
import os
import shutil
import subprocess
import sys
import tempfile

# Runs once the page and its pictures have loaded; the test's own.
PROBE = """<script>
window.addEventListener("load", () => {
  const out = document.createElement("pre");
  out.id = "probe";
  out.textContent = Array.from(document.images, i => i.getAttribute("src") + " " + i.naturalWidth).join("\\n");
  document.body.appendChild(out);
});
</script>"""


class Page(html.parser.HTMLParser):
    """The text of each element with an id or class the test reads."""

    def __init__(self):
        super().__init__()
        self.open = []  # (tag, keys) of the elements open
        self.texts = {}  # key: [text, ...], in page order

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        keys = ["#" + attrs["id"]] if "id" in attrs else []
        keys += ["." + c for c in attrs.get("class", "").split()]
        for key in keys:
            self.texts.setdefault(key, []).append("")
        if tag not in ("img", "meta", "br"):
            self.open.append((tag, keys))

    def handle_endtag(self, tag):
        while self.open and self.open.pop()[0] != tag:
            pass

    def handle_data(self, data):
        for _, keys in self.open:
            for key in keys:
                self.texts[key][-1] += data

    def text(self, key):
        assert key in self.texts, "the page shows no %s: %s" % (key, sorted(self.texts))
        return self.texts[key]


def chromium(page, profile):
    browser = shutil.which("chromium")
    assert browser, "no chromium: tools/setup.sh installs it"
    command = [browser, "--headless", "--disable-gpu", "--user-data-dir=" + profile,
               "--virtual-time-budget=10000", "--dump-dom", "file://" + page]
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")  # Chromium's sandbox refuses to run as root
    run = subprocess.run(command, capture_output=True, text=True, timeout=120)
    assert run.returncode == 0, "chromium: status %d: %s" % (run.returncode, run.stderr)
    return run.stdout


def main():
    wine_run, panelhost, module, clean = sys.argv[1:5]
    names = [os.path.basename(module), os.path.basename(clean)]
    with tempfile.TemporaryDirectory() as folder:
        report = os.path.join(folder, "report.html")
        run = subprocess.run([wine_run, panelhost, "--validate", "--level", "4", "--report", report, module, clean],
                             capture_output=True, text=True)
        assert run.returncode == 1, "status %d: %s%s" % (run.returncode, run.stdout, run.stderr)
        last = run.stdout.strip().splitlines()[-1]
        assert last.startswith("FAILURE: level 4, seed 0, 2 modules, checks run: module.file "), last
        reproduce = "panelhost --validate --level 4 --only state.after_kill " + module

        probed = os.path.join(folder, "probed.html")
        with open(report, encoding="utf-8") as source, open(probed, "w", encoding="utf-8") as copy:
            text = source.read()
            assert "<script" not in text, "the report itself needs no script"
            copy.write(text.replace("</body>", PROBE + "\n</body>"))
        page = Page()
        page.feed(chromium(probed, os.path.join(folder, "profile")))

        assert page.text("#verdict") == ["FAILURE"], page.text("#verdict")
        assert [n.strip() for n in page.text(".name")] == names, page.text(".name")
        assert page.text(".check") == ["state.after_kill"] * 3, page.text(".check")
        assert all(r.endswith(reproduce) for r in page.text(".reproduce")), page.text(".reproduce")
        assert page.text("#summary") == [last], (page.text("#summary"), last)

        pictures = [line.rsplit(" ", 1) for line in page.text("#probe")[0].splitlines()]
        assert len(pictures) == 6, pictures  # found and expected, for each drive
        for source, width in pictures:
            assert source.startswith("report-pictures/") and source.endswith(".png"), source
            assert int(width) > 0, "the browser did not decode " + source
    print("the browser shows the verdict, the findings, their pictures and the last line")


if __name__ == "__main__":
    main()
