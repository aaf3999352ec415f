#!/usr/bin/env python3
"""The validator's report files, read by parsers that are not ours.

Validates a library with P6 instructions and a C runtime call beside a
module that passes, with a JUnit and a JSON report, then reads each back:
one test case per check and module, the failing check failed where it
was found and nowhere else, and the JSON's verdict, checks and findings
agree with it.

Usage: validate-reports-test.py WINE_RUN PANELHOST P6LIBRARY MODULE
"""
import json
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree


def main():
    wine_run, panelhost, p6_library, module = sys.argv[1:5]
    p6_name, module_name = os.path.basename(p6_library), os.path.basename(module)
    with tempfile.TemporaryDirectory() as folder:
        xml_path, json_path = os.path.join(folder, "report.xml"), os.path.join(folder, "report.json")
        run = subprocess.run([wine_run, panelhost, "--validate", "--level", "1", "--seed", "42",
                              "--report", xml_path, "--report", json_path, p6_library, module],
                             capture_output=True, text=True)
        assert run.returncode == 1, "status %d: %s%s" % (run.returncode, run.stdout, run.stderr)
        last = run.stdout.strip().splitlines()[-1]
        assert last.startswith("FAILURE: level 1, seed 42, 2 modules, checks run: module.file "), last

        root = ElementTree.parse(xml_path).getroot()
        assert root.tag == "testsuites", root.tag
        suites = {suite.get("name"): suite for suite in root.findall("testsuite")}
        assert set(suites) == {p6_name, module_name}, suites.keys()
        report = json.load(open(json_path, encoding="utf-8"))
        checks = report["checks"]
        assert report["verdict"] == "FAILURE" and report["level"] == 1 and report["seed"] == 42, report
        assert "module.instructions" in checks and all(not c.startswith("frame.") for c in checks), checks

        for name, suite in suites.items():
            cases = {case.get("name"): case for case in suite.findall("testcase")}
            assert sorted(cases) == sorted(checks), (name, sorted(cases))
            failed = {check for check, case in cases.items() if case.find("failure") is not None}
            assert int(suite.get("failures")) == len(failed), (name, suite.get("failures"), failed)
            expected = expected_p6() if name == p6_name else set()
            assert failed == expected, (name, failed)
        failure = suites[p6_name].find("testcase[@name='module.instructions']/failure")
        assert "not a Pentium instruction" in failure.get("message"), failure.get("message")
        assert int(root.get("tests")) == 2 * len(checks), root.get("tests")

        by_module = {m["module"]: m for m in report["modules"]}
        assert by_module[module_name]["verdict"] == "SUCCESS" and not by_module[module_name]["findings"]
        p6 = by_module[p6_name]
        assert p6["verdict"] == "FAILURE", p6
        assert {f["id"] for f in p6["findings"] if f["severity"] == "error"} == expected_p6(), p6["findings"]
    print("the JUnit and JSON reports read back as the run said")


def expected_p6():
    return {"module.exports", "module.imports", "module.instructions"}


if __name__ == "__main__":
    main()
