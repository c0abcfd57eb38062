#!/usr/bin/env python3
"""Tests of the balance report (scripts/balance.py).

    balance_test.py [CLASS...]   Targets Lines Verdicts Page Runner: made-up autoplay lines and a
                                 stand-in keyrings; EndToEnd: the real keyrings of
                                 $KEYRINGS_BALANCE_BINARY, 2 seeds x 3 levels.
"""
import html.parser
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, "scripts", "balance.py")
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import balance  # noqa: E402


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def autoplay_text(levels, seed=1):
    """The autoplayer's output for levels: a list of (taps, bought), bought a list of upgrades."""
    lines, money = [], 0
    for number, (taps, bought) in enumerate(levels, 1):
        income = taps + seed
        money += income - 50 * len(bought)
        lines.append("level %d: %d taps, %d merges, income %d, money %d, bought %s"
                     % (number, taps, taps // 2, income, money, ", ".join(bought) or "nothing"))
    lines.append("autoplay: %d levels, 1 taps, 1 merges, income 1, spent 1, money %d, upgrades none; "
                 "0 violations in 1000 frames" % (len(levels), money))
    return "\n".join(lines) + "\n"


def make_run(seed, count, purchases, taps=80):
    """A run of count levels with taps each (a number, or a dict level -> taps over 80) and a
    purchase at every level of purchases (a dict level -> list of upgrades, or a list of levels)."""
    if not isinstance(purchases, dict):
        purchases = {level: ["row"] for level in purchases}
    per_level = taps if isinstance(taps, dict) else {}
    levels = [(per_level.get(n, 80 if per_level else taps), purchases.get(n, [])) for n in range(1, count + 1)]
    return balance.parse_run(seed, autoplay_text(levels, seed))


TARGETS = balance.check_targets({"firstPurchaseBy": 2, "purchaseGap": {"atMost": 3, "upToLevel": 10},
                                 "tapsPerLevel": {"min": 40, "max": 120}})
GOOD_PURCHASES = [2, 4, 7, 10, 12]


def good_runs(count=12):
    return [make_run(seed, count, GOOD_PURCHASES) for seed in (1, 2, 3)]


class Targets(unittest.TestCase):
    """Every problem of balance.json is named by file and field, all of them at once."""

    GOOD = {"firstPurchaseBy": 2, "purchaseGap": {"atMost": 5, "upToLevel": 100},
            "tapsPerLevel": {"min": 40, "max": 120}}

    def problems(self, text):
        with self.assertRaises(balance.BalanceError) as caught:
            balance.parse_targets(text)
        return caught.exception.problems

    def edited(self, edit):
        data = json.loads(json.dumps(self.GOOD))
        edit(data)
        return json.dumps(data)

    def test_good_targets_are_read(self):
        t = balance.parse_targets(json.dumps(self.GOOD))
        self.assertEqual((t.first_purchase_by, t.gap_at_most, t.gap_up_to_level, t.taps_min, t.taps_max),
                         (2, 5, 100, 40, 120))

    def test_each_bad_field_is_named(self):
        range_min = "balance.json: tapsPerLevel.min: must be a whole number from 1 to 100000"
        cases = [
            (lambda d: d["tapsPerLevel"].update(min=0), range_min + " (found 0)"),
            (lambda d: d["tapsPerLevel"].update(min=100001), range_min + " (found 100001)"),
            (lambda d: d["tapsPerLevel"].update(min=40.5), range_min + " (found 40.5)"),
            (lambda d: d["tapsPerLevel"].update(min="40"), range_min + ' (found the string "40")'),
            (lambda d: d["tapsPerLevel"].update(min=True), range_min + " (found true)"),
            (lambda d: d["tapsPerLevel"].update(min=None), range_min + " (found null)"),
            (lambda d: d.update(firstPurchaseBy=-3),
             "balance.json: firstPurchaseBy: must be a whole number from 1 to 1000000 (found -3)"),
            (lambda d: d["purchaseGap"].update(upToLevel=[100]),
             "balance.json: purchaseGap.upToLevel: must be a whole number from 1 to 1000000 (found an array)"),
            (lambda d: d["purchaseGap"].pop("atMost"), "balance.json: purchaseGap.atMost: missing"),
            (lambda d: d.pop("tapsPerLevel"), "balance.json: tapsPerLevel: missing"),
            (lambda d: d.update(purchaseGap=5), "balance.json: purchaseGap: must be an object (found 5)"),
            (lambda d: d.update(firstPurchase=2), "balance.json: firstPurchase: unknown key"),
            (lambda d: d["purchaseGap"].update(atLeast=1), "balance.json: purchaseGap.atLeast: unknown key"),
            (lambda d: d["tapsPerLevel"].update(min=130),
             "balance.json: tapsPerLevel.max: must not be below tapsPerLevel.min (found 120 below 130)"),
        ]
        for edit, expected in cases:
            with self.subTest(expected=expected):
                self.assertEqual(self.problems(self.edited(edit)), [expected])

    def test_file_level_problems(self):
        cases = [
            ("[1, 2]", "balance.json: (file): must be an object (found an array)"),
            ('{"firstPurchaseBy": 2,', "balance.json: (file): not valid JSON: "),
            ('{"firstPurchaseBy": NaN}', "balance.json: (file): not valid JSON: "),
            ('{"firstPurchaseBy": 2, "firstPurchaseBy": 3}', "balance.json: firstPurchaseBy: duplicate key"),
            ("[" * 100000 + "]" * 100000, "balance.json: (file): nested too deep"),
        ]
        for text, expected in cases:
            with self.subTest(expected=expected):
                problems = self.problems(text)
                self.assertEqual(len(problems), 1, problems)
                self.assertTrue(problems[0].startswith(expected), problems[0])

    def test_every_problem_is_reported_at_once(self):
        problems = self.problems('{"firstPurchaseBy": 0, "purchaseGap": {}, "extra": 1}')
        self.assertEqual(problems, [
            "balance.json: extra: unknown key",
            "balance.json: firstPurchaseBy: must be a whole number from 1 to 1000000 (found 0)",
            "balance.json: purchaseGap.atMost: missing",
            "balance.json: purchaseGap.upToLevel: missing",
            "balance.json: tapsPerLevel: missing",
        ])

    def test_the_file_itself(self):
        with tempfile.TemporaryDirectory() as d:
            cases = [
                (lambda: None, "balance.json: (file): cannot be read from %s: No such file or directory" % d),
                (lambda: os.mkdir(os.path.join(d, "balance.json")), "balance.json: (file): not a regular file"),
                (lambda: (shutil.rmtree(os.path.join(d, "balance.json")),
                          write(os.path.join(d, "balance.json"), " " * (1 << 20) + "{}")),
                 "balance.json: (file): larger than 1 MiB"),
            ]
            for make, expected in cases:
                make()
                with self.subTest(expected=expected), self.assertRaises(balance.BalanceError) as caught:
                    balance.load_targets(d)
                self.assertTrue(caught.exception.problems[0].startswith(expected), caught.exception.problems)

    def test_the_designers_file_is_valid(self):
        balance.load_targets(os.path.join(ROOT, "assets"))


class Lines(unittest.TestCase):
    """The autoplayer's lines are read exactly; a run that did not play cleanly is an error."""

    def test_levels_and_purchases_are_read(self):
        text = ("level 1: 104 taps, 48 merges, income 102, money 102, bought nothing\n"
                "level 2: 82 taps, 38 merges, income 82, money -64, bought row\n"
                "level 3: 110 taps, 48 merges, income 155, money 69, bought column, key level\n"
                "autoplay: 3 levels, 296 taps, 134 merges, income 339, spent 270, money 69, upgrades 1 column, "
                "1 key level, 1 row; 0 violations in 9000 frames\n")
        run = balance.parse_run(7, text, 3)
        self.assertEqual([(l.number, l.taps, l.merges, l.income, l.money, l.bought) for l in run.levels],
                         [(1, 104, 48, 102, 102, ()), (2, 82, 38, 82, -64, ("row",)),
                          (3, 110, 48, 155, 69, ("column", "key level"))])
        self.assertEqual(run.purchase_levels(), [2, 3])

    def test_bad_runs_are_named(self):
        good = autoplay_text([(80, []), (90, ["row"])], seed=4)
        cases = [
            (good.replace("bought row", "bought rows"), "seed 4: output line 2: not a level line: level 2:"),
            (good.replace("90 taps", "ninety taps"), "seed 4: output line 2: not a level line"),
            (good.replace("level 2:", "level 3:"), "seed 4: output line 2: level 3 where level 2 was due"),
            (good.replace("autoplay: 2 levels", "autoplay: 5 levels"), "seed 4: the summary says 5 levels"),
            (good.replace("0 violations", "2 violations"), "seed 4: the autoplayer found 2 violations"),
            ("violation at frame 12: the log says: boom\n" + good, "seed 4: the autoplayer says: violation at"),
            (good + "autoplay stopped: level 3: playing did not end\n",
             "seed 4: the autoplayer says: autoplay stopped"),
            (good.splitlines()[0] + "\n", "seed 4: the autoplayer printed no summary line"),
            (good, "seed 4: 2 levels played, 3 asked for"),
        ]
        for text, expected in cases:
            with self.subTest(expected=expected), self.assertRaises(balance.BalanceError) as caught:
                balance.parse_run(4, text, 3)
            self.assertTrue(caught.exception.problems[0].startswith(expected), caught.exception.problems)

    def test_percentiles_interpolate_between_ranks(self):
        values = [50, 10, 40, 20, 30, 60, 70, 80, 90, 100]
        self.assertEqual([balance.percentile(values, q) for q in (0, 0.1, 0.5, 0.9, 1)], [10, 19, 55, 91, 100])
        self.assertEqual(balance.percentile([7], 0.9), 7)


class Verdicts(unittest.TestCase):
    """Each target on a data set made to miss it, and the worst case it names."""

    def judge(self, runs, targets=TARGETS):
        first, gap, taps = balance.verdicts(runs, targets)
        return {"first": first, "gap": gap, "taps": taps}

    def test_a_balanced_data_set_meets_every_target(self):
        v = self.judge(good_runs())
        self.assertEqual({k: x.met for k, x in v.items()}, {"first": True, "gap": True, "taps": True})
        self.assertEqual(v["first"].worst, "seed 1: first purchase at level 2")
        self.assertEqual(v["gap"].worst, "seed 1: 3 levels from the purchase at level 4 to the next at level 7")
        self.assertEqual(v["gap"].misses, "0 of 3 seeds miss it")

    def test_each_target_missed(self):
        # (target missed, runs, its worst case, how many miss it); the other targets stay met.
        runs = good_runs()
        cases = [
            ("first", [runs[0], make_run(2, 12, [3, 4, 7, 10]), runs[2]],
             "seed 2: first purchase at level 3", "1 of 3 seeds miss it"),
            ("gap", [make_run(1, 12, [2, 4, 8, 10]), runs[1], make_run(3, 12, [2, 3, 8, 9])],
             "seed 3: 5 levels from the purchase at level 3 to the next at level 8", "2 of 3 seeds miss it"),
            # The last purchase before level upToLevel - atMost: a gap that runs past the target's range.
            ("gap", [runs[0], make_run(2, 12, [2, 4, 6, 11]), runs[2]],
             "seed 2: last purchase at level 6, none after it up to level 10", "1 of 3 seeds miss it"),
            # A run shorter than upToLevel judges its own levels, the last stretch too.
            ("gap", [make_run(s, 8, [2, 4] if s == 2 else [2, 5, 8]) for s in (1, 2, 3)],
             "seed 2: last purchase at level 4, none after it up to level 8", "1 of 3 seeds miss it"),
            ("taps", [make_run(s, 12, GOOD_PURCHASES, {5: t}) for s, t in ((1, 30), (2, 35), (3, 90))],
             "level 5: median 35 taps, below 40 (fewest in seed 1: 30)", "1 of 12 levels outside"),
            ("taps", [make_run(s, 12, GOOD_PURCHASES, {7: t + 10, 9: t}) for s, t in ((1, 150), (2, 121), (3, 60))],
             "level 7: median 131 taps, above 120 (most in seed 1: 160)", "2 of 12 levels outside"),
        ]
        for target, data, worst, misses in cases:
            with self.subTest(worst=worst):
                v = self.judge(data)
                self.assertEqual((v[target].met, v[target].worst, v[target].misses), (False, worst, misses))
                self.assertEqual([k for k, x in v.items() if not x.met], [target])

    def test_a_seed_without_any_purchase_misses_both_purchase_targets(self):
        v = self.judge([make_run(1, 12, GOOD_PURCHASES), make_run(2, 12, [])])
        self.assertEqual((v["first"].met, v["first"].worst), (False, "seed 2: no purchase in 12 levels"))
        self.assertEqual((v["gap"].met, v["gap"].worst), (False, "seed 2: no purchase up to level 10"))
        self.assertTrue(v["taps"].met)

    def test_what_the_targets_leave_alone(self):
        cases = [
            # Purchases after upToLevel and a long gap beyond it.
            [make_run(s, 30, [2, 5, 8, 10, 25]) for s in (1, 2, 3)],
            # One seed far outside the taps range while the median stays inside.
            [make_run(s, 12, GOOD_PURCHASES, {5: t}) for s, t in ((1, 5), (2, 45), (3, 119))],
            # A run that ends before firstPurchaseBy without a purchase has not missed it yet.
            [make_run(s, 1, []) for s in (1, 2)],
        ]
        for runs in cases:
            with self.subTest(levels=len(runs[0].levels)):
                v = self.judge(runs)
                self.assertTrue(all(x.met for x in v.values()), [(k, x.worst) for k, x in v.items()])
        self.assertEqual(self.judge(cases[1])["taps"].worst,
                         "level 5: median 45 taps, inside (fewest in seed 1: 5)")


class TagBalance(html.parser.HTMLParser):
    """The page's elements nest properly (no tag left open or closed twice)."""

    VOID = {"meta", "br", "img", "line", "rect", "circle", "polygon", "polyline", "path"}

    def __init__(self):
        super().__init__()
        self.stack, self.errors, self.counts = [], [], {}

    def handle_starttag(self, tag, attrs):
        self.counts[tag] = self.counts.get(tag, 0) + 1
        if tag not in self.VOID:
            self.stack.append(tag)

    def handle_startendtag(self, tag, attrs):
        self.counts[tag] = self.counts.get(tag, 0) + 1

    def handle_endtag(self, tag):
        if tag in self.VOID and (not self.stack or self.stack[-1] != tag):
            return
        if not self.stack or self.stack[-1] != tag:
            self.errors.append("</%s> with %s open" % (tag, self.stack[-1:] or "nothing"))
        else:
            self.stack.pop()


class Page(unittest.TestCase):
    """The page is one file with nothing fetched, and it holds every chart and the verdict."""

    def render(self, runs, targets=TARGETS):
        return balance.render_html(runs, targets, balance.verdicts(runs, targets),
                                   {"line": "keyrings 0.1 <test>", "targets": "assets/balance.json"})

    def test_one_self_contained_page_with_every_chart(self):
        runs = [make_run(1, 12, {2: ["row"], 5: ["column", "key level"], 11: ["row"]}, {3: 20}),
                make_run(2, 12, {3: ["key level"], 4: ["row"]}),
                make_run(3, 12, GOOD_PURCHASES, {3: 30})]
        page = self.render(runs)
        for external in ("<script", "http:", "https:", "src=", "href=", "url(", "@import", "<link", "<iframe",
                         "<object", "<embed", "<img"):
            self.assertNotIn(external, page.lower())
        checker = TagBalance()
        checker.feed(page)
        checker.close()
        self.assertEqual(checker.errors, [])
        self.assertEqual(checker.stack, [])
        # Taps, income, money: a band and a median line each; purchases; gaps.
        self.assertEqual(checker.counts["svg"], 5)
        self.assertEqual(checker.counts["polygon"], 3)
        self.assertEqual(checker.counts["polyline"], 3)
        self.assertIn("keyrings 0.1 &lt;test&gt;", page)
        # The taps median outside the target is marked where it is: level 3 only.
        self.assertEqual(re.findall(r"<title>level (\d+): median (\d+), outside the target</title>", page),
                         [("3", "30")])
        # A dot for every upgrade bought, coloured by what it was.
        dots = re.findall(r'<circle cx="[\d.]+" cy="[\d.]+" r="[\d.]+" fill="(#\w+)"><title>seed (\d+), '
                          r'level (\d+): ([a-z ]+)</title>', page)
        self.assertEqual(sorted((int(s), int(l), w) for _, s, l, w in dots),
                         [(1, 2, "row"), (1, 5, "column"), (1, 5, "key level"), (1, 11, "row"), (2, 3, "key level"),
                          (2, 4, "row")] + [(3, l, "row") for l in GOOD_PURCHASES])
        self.assertTrue(all(c == balance.COLOURS[w] for c, _, _, w in dots))
        # Up to level 10 (upToLevel), seed 1's last purchase is at 5 and seed 2's at 4: both show as gaps.
        self.assertIn("<title>seed 1: levels 5 to 10, longer than 3</title>", page)
        self.assertIn("<title>seed 2: levels 4 to 10, longer than 3</title>", page)
        # The verdict table: every target with its worst case and verdict.
        rows = re.findall(r"<tr><td>([^<]+)</td><td>([^<]+)</td><td>[^<]+</td><td><span class=\"badge (\w+)\">",
                          page)
        self.assertEqual([(t[:9], w, m) for t, w, m in rows], [
            ("First pur", "seed 2: first purchase at level 3", "missed"),
            ("Purchases", "seed 2: last purchase at level 4, none after it up to level 10", "missed"),
            ("Median ta", "level 3: median 30 taps, below 40 (fewest in seed 1: 20)", "missed")])

    def test_the_median_line_follows_the_data(self):
        # Taps rising by level: the median line's points go up the chart (smaller y) level by level.
        runs = [make_run(s, 6, GOOD_PURCHASES, {n: 40 + 10 * n + s for n in range(1, 7)}) for s in (1, 2, 3)]
        page = self.render(runs)
        first = re.search(r'<polyline points="([^"]+)"', page).group(1).split()
        ys = [float(p.split(",")[1]) for p in first]
        xs = [float(p.split(",")[0]) for p in first]
        self.assertEqual(len(ys), 6)
        self.assertEqual(ys, sorted(ys, reverse=True))
        self.assertEqual(xs, sorted(xs))
        self.assertGreater(ys[0] - ys[-1], 50)

    def test_one_level_and_many_seeds_still_draw(self):
        page = self.render([make_run(s, 1, [1] if s % 2 else []) for s in range(1, 201)])
        self.assertEqual(page.count("<svg"), 5)
        self.assertEqual(len(re.findall(r"<title>seed \d+, level 1: row</title>", page)), 100)


FAKE_KEYRINGS = r"""#!/usr/bin/env python3
# A stand-in keyrings: prints the autoplayer's lines for --levels and --seed, or fails as
# FAKE_FAIL_SEED says; --version prints a version line.
import os, sys
args = sys.argv[1:]
if args == ["--version"]:
    print("keyrings 0.0 (fake)")
    sys.exit(0)
value = lambda name: args[args.index(name) + 1]
seed, levels, data = int(value("--seed")), int(value("--levels")), value("--data-dir")
assert os.path.isdir(data) and not os.listdir(data), data
open(os.path.join(data, "keyrings.lock"), "w").close()
if os.environ.get("FAKE_FAIL_SEED") == str(seed):
    print("level 1: 50 taps, 20 merges, income 50, money 50, bought nothing")
    print("keyrings: the designer data has problems", file=sys.stderr)
    sys.exit(1)
money = 0
for n in range(1, levels + 1):
    money += 60
    bought = "row" if n % (seed + 1) == 0 else "nothing"
    print("level %d: %d taps, 30 merges, income 60, money %d, bought %s" % (n, 50 + seed, money, bought))
print("autoplay: %d levels, 1 taps, 1 merges, income 1, spent 1, money 1, upgrades none; "
      "0 violations in 9 frames" % levels)
"""


class Runner(unittest.TestCase):
    """The command line: options, targets from KEYRINGS_ASSETS, the runs and the exit status, with a
    stand-in keyrings."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="balance-test-")
        self.fake = os.path.join(self.dir, "keyrings")
        write(self.fake, FAKE_KEYRINGS)
        os.chmod(self.fake, 0o755)
        self.assets = os.path.join(self.dir, "assets")
        os.mkdir(self.assets)
        self.write_targets({"firstPurchaseBy": 2, "purchaseGap": {"atMost": 2, "upToLevel": 6},
                            "tapsPerLevel": {"min": 40, "max": 120}})

    def tearDown(self):
        shutil.rmtree(self.dir)

    def write_targets(self, targets):
        write(os.path.join(self.assets, "balance.json"), json.dumps(targets) if isinstance(targets, dict) else targets)

    def run_balance(self, *args, **env):
        environment = dict(os.environ, KEYRINGS_ASSETS=self.assets, **env)
        environment.pop("KEYRINGS_BALANCE_BINARY", None)
        out = os.path.join(self.dir, "out")
        return subprocess.run([sys.executable, SCRIPT, "--binary", self.fake, "--out", out] + list(args),
                              env=environment, capture_output=True, text=True, timeout=60)

    def test_met_and_missed_targets_set_the_status(self):
        done = self.run_balance("--seeds", "2", "--levels", "6")
        self.assertEqual(done.returncode, 1, done.stderr)
        # Seed 1 buys at every second level, seed 2 at every third: its first purchase is late.
        self.assertIn("NOT MET  First purchase at or before level 2 in every seed: seed 2: first purchase at "
                      "level 3; 1 of 2 seeds miss it", done.stdout)
        self.assertRegex(done.stdout, r"Key Rings balance: 2 seeds x 6 levels, \d+\.\d s")
        page = read(os.path.join(self.dir, "out", "balance.html"))
        self.assertIn("keyrings 0.0 (fake)", page)
        self.assertEqual(len(re.findall(r"<title>seed 2, level \d: row</title>", page)), 2)
        self.write_targets({"firstPurchaseBy": 3, "purchaseGap": {"atMost": 3, "upToLevel": 6},
                            "tapsPerLevel": {"min": 50, "max": 52}})
        done = self.run_balance("--seeds", "2", "--levels", "6", "--jobs", "1")
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertEqual(done.stdout.count("\n  met "), 3, done.stdout)

    def test_errors_exit_with_2_and_name_the_problem(self):
        cases = [
            (["--seeds", "0"], {}, "argument --seeds: must be a whole number from 1 to 1000 (found '0')"),
            (["--levels", "1e3"], {}, "argument --levels: must be a whole number from 1 to 100000 (found '1e3')"),
            (["--out", ""], {}, "argument --out: must not be empty"),
            (["--seed", "3"], {}, "unrecognized arguments: --seed 3"),
            (["--seeds", "3", "--levels", "2"], {"FAKE_FAIL_SEED": "2"},
             "balance: seed 2: %s exited with status 1: keyrings: the designer data has problems" % self.fake),
        ]
        for args, env, expected in cases:
            with self.subTest(expected=expected):
                done = self.run_balance(*args, **env)
                self.assertEqual(done.returncode, 2, done.stdout + done.stderr)
                self.assertIn(expected, done.stderr)
        self.write_targets('{"firstPurchaseBy": 2}')
        shutil.rmtree(os.path.join(self.dir, "out"), ignore_errors=True)
        done = self.run_balance("--check")
        self.assertEqual(done.returncode, 2)
        self.assertEqual(done.stderr, "balance: balance.json: purchaseGap: missing\n"
                                      "balance: balance.json: tapsPerLevel: missing\n")
        self.assertFalse(os.path.exists(os.path.join(self.dir, "out")))


class EndToEnd(unittest.TestCase):
    """The real keyrings ($KEYRINGS_BALANCE_BINARY): 2 seeds x 3 levels on the designer data, with
    targets of this test."""

    def test_real_runs(self):
        binary = os.environ.get("KEYRINGS_BALANCE_BINARY")
        self.assertTrue(binary, "set KEYRINGS_BALANCE_BINARY to the keyrings to run")
        with tempfile.TemporaryDirectory(prefix="balance-e2e-") as d:
            assets = os.path.join(d, "assets")
            shutil.copytree(os.environ.get("KEYRINGS_ASSETS") or os.path.join(ROOT, "assets"), assets)
            # Taps of 1 or 2 a level: missed by any real level; the other targets out of reach.
            with open(os.path.join(assets, "balance.json"), "w") as f:
                json.dump({"firstPurchaseBy": 1000000, "purchaseGap": {"atMost": 1000000, "upToLevel": 1000000},
                           "tapsPerLevel": {"min": 1, "max": 2}}, f)
            # Through the entry point, which builds nothing when given a keyrings; a relative --out is
            # the caller's.
            done = subprocess.run(["bash", os.path.join(ROOT, "scripts", "balance"), "--seeds", "2", "--levels", "3",
                                   "--out", "out"], cwd=d, env=dict(os.environ, KEYRINGS_ASSETS=assets),
                                  capture_output=True, text=True, timeout=580)
            self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
            self.assertIn("Key Rings balance: 2 seeds x 3 levels", done.stdout)
            self.assertRegex(done.stdout, r"NOT MET  Median taps of every level from 1 to 2: level \d: median \d+")
            self.assertEqual(done.stdout.count("\n  met "), 2, done.stdout)
            page = read(os.path.join(d, "out", "balance.html"))
            self.assertEqual(page.count("<svg"), 5)
            self.assertEqual(len(re.findall(r"<tr><td>\d</td><td class=\"num\">3</td>", page)), 2)
            self.assertNotIn("<script", page)


if __name__ == "__main__":
    unittest.main()
