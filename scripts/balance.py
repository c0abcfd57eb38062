#!/usr/bin/env python3
"""The balance report: the autoplayer over many seeds, judged against the designer's targets.

    balance.py [--seeds N] [--levels M] [--out DIR] [--binary KEYRINGS] [--jobs J] [--check]

Runs `keyrings --headless --autoplay --levels M --seed S --data-dir <fresh temporary directory>`
for seeds 1..N, several at once, reads the autoplayer's per-level lines, and writes one
self-contained page DIR/balance.html (inline SVG, nothing fetched): taps, income and money per
level (median and 10th-90th percentile band), each seed's purchases by level, the gaps between
purchases, and the verdict against the targets in balance.json ($KEYRINGS_ASSETS, else the source
tree's assets/). A short summary and the verdict go to standard output.

Exit status: 0 every target met, 1 a target not met, 2 a bad command line, bad targets or a failed
run. --check only checks the command line and the targets (scripts/balance does so before it
builds). The binary is --binary, else $KEYRINGS_BALANCE_BINARY, else build/release/app/keyrings.

The parts (target checks, line parsing, statistics, verdicts, the page) are plain functions, so
tests/balance checks them without the game.
"""
import argparse
import html
import json
import math
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TARGETS_FILE = "balance.json"
MAX_TARGETS_BYTES = 1 << 20
MAX_SEEDS = 1000
MAX_LEVELS = 100000  # the game takes up to 1,000,000, but a balance run of more is days long
UPGRADES = ("row", "column", "key level")


class BalanceError(Exception):
    """A usage, targets or run error: the report cannot be made (exit status 2). One problem a line."""

    def __init__(self, problems):
        self.problems = [problems] if isinstance(problems, str) else list(problems)
        super().__init__("\n".join(self.problems))


# ---------------------------------------------------------------------------------------------
# Targets

# Every field: its path in the file, the range of its whole number.
TARGET_FIELDS = {
    "firstPurchaseBy": (1, 1000000),
    "purchaseGap": {"atMost": (1, 1000000), "upToLevel": (1, 1000000)},
    "tapsPerLevel": {"min": (1, 100000), "max": (1, 100000)},
}


class Targets:
    def __init__(self, first_purchase_by, gap_at_most, gap_up_to_level, taps_min, taps_max):
        self.first_purchase_by = first_purchase_by
        self.gap_at_most = gap_at_most
        self.gap_up_to_level = gap_up_to_level
        self.taps_min = taps_min
        self.taps_max = taps_max


def _describe(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if value is None:
        return "null"
    if isinstance(value, str):
        return "the string " + json.dumps(value)[:60]
    if isinstance(value, dict):
        return "an object"
    if isinstance(value, list):
        return "an array"
    return json.dumps(value)


def check_targets(data, name=TARGETS_FILE):
    """Targets from the parsed JSON of balance.json; raises BalanceError naming every problem."""
    problems = []
    values = {}

    def check_object(obj, fields, where):
        if not isinstance(obj, dict):
            problems.append("%s: %s: must be an object (found %s)" % (name, where or "(file)", _describe(obj)))
            return
        for key in obj:
            if key not in fields:
                problems.append("%s: %s: unknown key" % (name, where + "." + key if where else key))
        for key, bounds in fields.items():
            path = where + "." + key if where else key
            if key not in obj:
                problems.append("%s: %s: missing" % (name, path))
            elif isinstance(bounds, dict):
                check_object(obj[key], bounds, path)
            else:
                low, high = bounds
                value = obj[key]
                if isinstance(value, bool) or not isinstance(value, int) or not low <= value <= high:
                    problems.append("%s: %s: must be a whole number from %d to %d (found %s)"
                                    % (name, path, low, high, _describe(value)))
                else:
                    values[path] = value

    check_object(data, TARGET_FIELDS, "")
    if "tapsPerLevel.min" in values and "tapsPerLevel.max" in values and \
            values["tapsPerLevel.min"] > values["tapsPerLevel.max"]:
        problems.append("%s: tapsPerLevel.max: must not be below tapsPerLevel.min (found %d below %d)"
                        % (name, values["tapsPerLevel.max"], values["tapsPerLevel.min"]))
    if problems:
        raise BalanceError(problems)
    return Targets(values["firstPurchaseBy"], values["purchaseGap.atMost"], values["purchaseGap.upToLevel"],
                   values["tapsPerLevel.min"], values["tapsPerLevel.max"])


def parse_targets(text, name=TARGETS_FILE):
    """Targets from the text of balance.json: one JSON object, no key twice in an object."""
    def no_duplicates(pairs):
        obj = {}
        for key, value in pairs:
            if key in obj:
                raise BalanceError("%s: %s: duplicate key" % (name, key))
            obj[key] = value
        return obj

    try:
        data = json.loads(text, object_pairs_hook=no_duplicates,
                          parse_constant=lambda c: (_ for _ in ()).throw(ValueError("%s is not JSON" % c)))
    except RecursionError:
        raise BalanceError("%s: (file): nested too deep" % name)
    except ValueError as e:
        raise BalanceError("%s: (file): not valid JSON: %s" % (name, e))
    return check_targets(data, name)


def assets_dir():
    return os.environ.get("KEYRINGS_ASSETS") or os.path.join(ROOT, "assets")


def load_targets(directory):
    """Targets from DIR/balance.json: a regular file of at most 1 MiB holding one JSON object."""
    path = os.path.join(directory, TARGETS_FILE)
    try:
        fd = os.open(path, os.O_RDONLY | getattr(os, "O_NONBLOCK", 0))
    except OSError as e:
        raise BalanceError("%s: (file): cannot be read from %s: %s" % (TARGETS_FILE, directory, e.strerror))
    try:
        if not stat.S_ISREG(os.fstat(fd).st_mode):
            raise BalanceError("%s: (file): not a regular file (%s)" % (TARGETS_FILE, path))
        data = os.read(fd, MAX_TARGETS_BYTES + 1)
        while len(data) <= MAX_TARGETS_BYTES:
            more = os.read(fd, MAX_TARGETS_BYTES + 1 - len(data))
            if not more:
                break
            data += more
    except OSError as e:
        raise BalanceError("%s: (file): cannot be read from %s: %s" % (TARGETS_FILE, directory, e.strerror))
    finally:
        os.close(fd)
    if len(data) > MAX_TARGETS_BYTES:
        raise BalanceError("%s: (file): larger than 1 MiB" % TARGETS_FILE)
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        raise BalanceError("%s: (file): not UTF-8 text" % TARGETS_FILE)
    return parse_targets(text)


# ---------------------------------------------------------------------------------------------
# The autoplayer's lines

LEVEL_LINE = re.compile(r"level (\d+): (\d+) taps, (\d+) merges, income (-?\d+), money (-?\d+), bought (.+)")
SUMMARY_LINE = re.compile(r"autoplay: (\d+) levels, .*; (\d+) violations in \d+ frames")


class Level:
    def __init__(self, number, taps, merges, income, money, bought):
        self.number = number
        self.taps = taps
        self.merges = merges
        self.income = income
        self.money = money
        self.bought = bought  # tuple of UPGRADES, in the order bought


class Run:
    def __init__(self, seed, levels):
        self.seed = seed
        self.levels = levels

    def purchase_levels(self, up_to=None):
        return [l.number for l in self.levels if l.bought and (up_to is None or l.number <= up_to)]


def parse_run(seed, text, levels_wanted=None):
    """One seed's run from the autoplayer's output. Raises BalanceError when the run did not play
    every level cleanly: a line it cannot read, a violation, a stall, levels missing or out of order."""
    where = "seed %d" % seed
    levels, summary = [], None
    for number, line in enumerate(text.splitlines(), 1):
        line = line.rstrip("\r")
        if line.startswith("level "):
            m = LEVEL_LINE.fullmatch(line)
            bought = ()
            if m and m.group(6) != "nothing":
                bought = tuple(m.group(6).split(", "))
            if not m or any(b not in UPGRADES for b in bought):
                raise BalanceError("%s: output line %d: not a level line: %s" % (where, number, line[:200]))
            level = Level(int(m.group(1)), int(m.group(2)), int(m.group(3)), int(m.group(4)), int(m.group(5)),
                          bought)
            if level.number != len(levels) + 1:
                raise BalanceError("%s: output line %d: level %d where level %d was due"
                                   % (where, number, level.number, len(levels) + 1))
            levels.append(level)
        elif line.startswith("violation at frame") or line.startswith("autoplay stopped:"):
            raise BalanceError("%s: the autoplayer says: %s" % (where, line[:300]))
        elif line.startswith("autoplay:"):
            summary = SUMMARY_LINE.fullmatch(line)
            if not summary:
                raise BalanceError("%s: output line %d: not a summary line: %s" % (where, number, line[:200]))
    if summary is None:
        raise BalanceError("%s: the autoplayer printed no summary line (autoplay: ...)" % where)
    if int(summary.group(1)) != len(levels):
        raise BalanceError("%s: the summary says %s levels, the output has %d"
                           % (where, summary.group(1), len(levels)))
    if int(summary.group(2)) != 0:
        raise BalanceError("%s: the autoplayer found %s violations" % (where, summary.group(2)))
    if levels_wanted is not None and len(levels) != levels_wanted:
        raise BalanceError("%s: %d levels played, %d asked for" % (where, len(levels), levels_wanted))
    if not levels:
        raise BalanceError("%s: no level played" % where)
    return Run(seed, levels)


# ---------------------------------------------------------------------------------------------
# Statistics

def percentile(values, q):
    """The q-quantile (0 to 1) of values, interpolated linearly between the nearest ranks."""
    ordered = sorted(values)
    if not ordered:
        raise ValueError("no values")
    position = q * (len(ordered) - 1)
    low = int(math.floor(position))
    high = min(low + 1, len(ordered) - 1)
    return ordered[low] + (ordered[high] - ordered[low]) * (position - low)


def per_level(runs, field):
    """For each level any run reached: (level, 10th percentile, median, 90th percentile) of field."""
    count = max(len(r.levels) for r in runs)
    rows = []
    for i in range(count):
        values = [getattr(r.levels[i], field) for r in runs if i < len(r.levels)]
        rows.append((i + 1, percentile(values, 0.1), percentile(values, 0.5), percentile(values, 0.9)))
    return rows


def purchase_gaps(run, up_to):
    """The gaps between consecutive purchase levels of a run, purchases up to level up_to."""
    p = run.purchase_levels(up_to)
    return [(p[i], p[i + 1]) for i in range(len(p) - 1)]


# ---------------------------------------------------------------------------------------------
# Verdicts

class Verdict:
    def __init__(self, target, worst, met, misses):
        self.target = target  # what the designer asked for
        self.worst = worst  # the worst case found: which seed, which level
        self.met = met
        self.misses = misses  # how many seeds or levels miss it, as words


def _number(v):
    return "%d" % v if float(v).is_integer() else "%.1f" % v


def first_purchase_verdict(runs, t):
    """Every seed buys something at or before level firstPurchaseBy (a run that ends earlier without
    a purchase has not missed it yet)."""
    worst, worst_key, failed = None, None, 0
    for r in runs:
        bought = r.purchase_levels()
        if bought:
            first = bought[0]
            key, text = first, "seed %d: first purchase at level %d" % (r.seed, first)
            missed = first > t.first_purchase_by
        else:
            key, text = math.inf, "seed %d: no purchase in %d levels" % (r.seed, len(r.levels))
            missed = len(r.levels) >= t.first_purchase_by
        failed += missed
        if worst_key is None or key > worst_key:
            worst, worst_key = text, key
    return Verdict("First purchase at or before level %d in every seed" % t.first_purchase_by, worst, failed == 0,
                   "%d of %d seeds miss it" % (failed, len(runs)))


def purchase_gap_verdict(runs, t):
    """In every seed, consecutive purchases at most atMost levels apart up to upToLevel, and the last
    purchase no earlier than the horizon minus atMost, where the horizon is upToLevel or the run's
    last level if it ends before (a stretch without purchase longer than that is a gap already)."""
    worst, worst_gap, failed = None, -1, 0
    for r in runs:
        horizon = min(t.gap_up_to_level, len(r.levels))
        bought = r.purchase_levels(horizon)
        seed_failed = False
        for a, b in purchase_gaps(r, horizon):
            seed_failed |= b - a > t.gap_at_most
            if b - a > worst_gap:
                worst_gap = b - a
                worst = ("seed %d: %d levels from the purchase at level %d to the next at level %d"
                         % (r.seed, b - a, a, b))
        last = bought[-1] if bought else 0
        if horizon - last > t.gap_at_most:
            seed_failed = True
            if horizon - last > worst_gap:
                worst_gap = horizon - last
                worst = ("seed %d: last purchase at level %d, none after it up to level %d" % (r.seed, last, horizon)
                         if bought else "seed %d: no purchase up to level %d" % (r.seed, horizon))
        failed += seed_failed
    if worst is None:
        worst = "no two purchases up to level %d in any seed" % t.gap_up_to_level
    return Verdict("Purchases at most %d levels apart up to level %d in every seed (the last no earlier than "
                   "level %d)" % (t.gap_at_most, t.gap_up_to_level, max(t.gap_up_to_level - t.gap_at_most, 0)),
                   worst, failed == 0, "%d of %d seeds miss it" % (failed, len(runs)))


def taps_verdict(runs, t):
    """The median over seeds of every level's taps lies within [min, max]. The worst level is the
    one furthest outside, or the one nearest a bound when all are inside."""
    worst, worst_score, failed = None, None, 0
    rows = per_level(runs, "taps")
    for level, _, median, _ in rows:
        below, above = t.taps_min - median, median - t.taps_max
        score = max(below, above)  # > 0 outside, <= 0 inside (minus the margin)
        failed += score > 0
        if worst_score is None or score > worst_score:
            seeds = [(r.levels[level - 1].taps, r.seed) for r in runs if level <= len(r.levels)]
            taps, seed = min(seeds) if below >= above else max(seeds)
            extreme = "%s in seed %d: %d" % ("fewest" if below >= above else "most", seed, taps)
            side = "below %d" % t.taps_min if below > 0 else "above %d" % t.taps_max if above > 0 else "inside"
            worst = "level %d: median %s taps, %s (%s)" % (level, _number(median), side, extreme)
            worst_score = score
    return Verdict("Median taps of every level from %d to %d" % (t.taps_min, t.taps_max), worst, failed == 0,
                   "%d of %d levels outside" % (failed, len(rows)))


def verdicts(runs, targets):
    return [first_purchase_verdict(runs, targets), purchase_gap_verdict(runs, targets), taps_verdict(runs, targets)]


# ---------------------------------------------------------------------------------------------
# The page

COLOURS = {"row": "#0072b2", "column": "#e69f00", "key level": "#009e73"}
BAND_BLUE = ("#2f5f98", "#c9dcf0")
BAND_GOLD = ("#a86b00", "#f3e0b5")
BAND_GREEN = ("#2e7d4f", "#cfe8d8")
W, LEFT, RIGHT, TOP, BOTTOM = 1000, 70, 24, 34, 44


def _n(v):
    return ("%.1f" % v).rstrip("0").rstrip(".")


def tick_step(span, count=5):
    """A round step (1, 2 or 5 times a power of ten) that splits span into about count parts."""
    if span <= 0:
        return 1
    raw = span / count
    magnitude = 10 ** math.floor(math.log10(raw))
    for m in (1, 2, 5, 10):
        if raw <= m * magnitude:
            return m * magnitude
    return 10 * magnitude


def _ticks(low, high, count=5, whole=True):
    step = tick_step(high - low, count)
    if whole:
        step = max(1, step)
    first = math.ceil(low / step) * step
    out, v = [], first
    while v <= high + step * 1e-9:
        out.append(v)
        v += step
    return out


def _label(v):
    """An axis label: whole numbers with thousands separators, 1.5k style above a million."""
    if abs(v) >= 1e6:
        return ("%.3g" % (v / 1e6)) + "M"
    return "{:,}".format(int(round(v))) if float(v).is_integer() or abs(v) >= 100 else _n(v)


def _log_ticks(low, high):
    """Ticks of a log axis from low to high (powers of ten, with 2 and 5 between when few)."""
    decades = range(int(math.floor(math.log10(low))), int(math.ceil(math.log10(high))) + 1)
    steps = (1, 2, 5) if len(decades) <= 4 else (1,)
    return [m * 10 ** d for d in decades for m in steps if low <= m * 10 ** d <= high * (1 + 1e-9)]


class Frame:
    """A plot area of an SVG chart: level on x (1 to levels), a value range on y, linear or (for
    values over several orders of magnitude) logarithmic, where values below 1 sit at 1."""

    def __init__(self, height, levels, y_low, y_high, log=False):
        self.height = height
        self.levels = max(levels, 1)
        self.plot_w = W - LEFT - RIGHT
        self.plot_h = height - TOP - BOTTOM
        self.log = log
        if log:
            self.y_low = 10 ** math.floor(math.log10(max(y_low, 1)))
            self.y_high = 10 ** math.ceil(math.log10(max(y_high, self.y_low * 10)))
            return
        step = tick_step(y_high - y_low)
        self.y_low = math.floor(y_low / step) * step
        self.y_high = max(math.ceil(y_high / step) * step, self.y_low + step)

    def x(self, level):
        if self.levels == 1:
            return LEFT + self.plot_w / 2
        return LEFT + self.plot_w * (level - 1) / (self.levels - 1)

    def y(self, v):
        if self.log:
            low, high = math.log10(self.y_low), math.log10(self.y_high)
            return TOP + self.plot_h * (1 - (math.log10(max(v, self.y_low)) - low) / (high - low))
        return TOP + self.plot_h * (1 - (v - self.y_low) / (self.y_high - self.y_low))

    def y_ticks(self):
        return _log_ticks(self.y_low, self.y_high) if self.log else _ticks(self.y_low, self.y_high)

    def open(self, label):
        out = ['<svg viewBox="0 0 %d %d" role="img" aria-label="%s">' % (W, self.height, html.escape(label))]
        for v in self.y_ticks():
            y = self.y(v)
            out.append('<line class="grid" x1="%d" x2="%d" y1="%s" y2="%s"/>' % (LEFT, W - RIGHT, _n(y), _n(y)))
            out.append('<text class="tick" x="%d" y="%s" text-anchor="end">%s</text>'
                       % (LEFT - 8, _n(y + 4), _label(v)))
        for level in _ticks(1, self.levels, 10):
            x = self.x(level)
            out.append('<line class="axis" x1="%s" x2="%s" y1="%d" y2="%d"/>'
                       % (_n(x), _n(x), TOP + self.plot_h, TOP + self.plot_h + 5))
            out.append('<text class="tick" x="%s" y="%d" text-anchor="middle">%d</text>'
                       % (_n(x), TOP + self.plot_h + 20, level))
        out.append('<text class="label" x="%d" y="%d" text-anchor="middle">level</text>'
                   % (LEFT + self.plot_w / 2, self.height - 6))
        return out

    def close(self):
        return ['<rect class="frame" x="%d" y="%d" width="%d" height="%d"/>' % (LEFT, TOP, self.plot_w, self.plot_h),
                "</svg>"]


def _legend(items, x=LEFT + 4, y=18):
    out = []
    for kind, colour, text in items:
        if kind == "line":
            out.append('<line x1="%d" x2="%d" y1="%d" y2="%d" stroke="%s" stroke-width="2.5"/>'
                       % (x, x + 22, y - 4, y - 4, colour))
        elif kind == "band":
            out.append('<rect x="%d" y="%d" width="22" height="10" fill="%s"/>' % (x, y - 9, colour))
        elif kind == "dashed":
            out.append('<line x1="%d" x2="%d" y1="%d" y2="%d" stroke="%s" stroke-width="1.5" stroke-dasharray="5 3"/>'
                       % (x, x + 22, y - 4, y - 4, colour))
        elif kind == "dot":
            out.append('<circle cx="%d" cy="%d" r="5" fill="%s"/>' % (x + 8, y - 4, colour))
        else:
            x -= 28
        out.append('<text class="legend" x="%d" y="%d">%s</text>' % (x + 28, y, html.escape(text)))
        x += 40 + 7 * len(text)
    return out


def band_chart(label, rows, colours, target=None):
    """Median line and 10th-90th percentile band per level; target (low, high) shades the allowed
    range of the median."""
    line_colour, band_colour = colours
    low = min(r[1] for r in rows)
    high = max(r[3] for r in rows)
    if target:
        low, high = min(low, target[0]), max(high, target[1])
    # Values over more than two orders of magnitude (money, income) read better on a log axis.
    log = target is None and high >= 100 * max(low, 1)
    frame = Frame(300, len(rows), low if log else min(low, 0), high, log)
    out = frame.open(label)
    if target:
        y1, y2 = frame.y(target[1]), frame.y(target[0])
        out.append('<rect x="%d" y="%s" width="%d" height="%s" fill="#2e7d4f" fill-opacity="0.08"/>'
                   % (LEFT, _n(y1), frame.plot_w, _n(y2 - y1)))
        for v in target:
            out.append('<line x1="%d" x2="%d" y1="%s" y2="%s" stroke="#2e7d4f" stroke-width="1.5" '
                       'stroke-dasharray="5 3"/>' % (LEFT, W - RIGHT, _n(frame.y(v)), _n(frame.y(v))))
    if len(rows) == 1:
        level, p10, median, p90 = rows[0]
        x = frame.x(level)
        out.append('<line x1="%s" x2="%s" y1="%s" y2="%s" stroke="%s" stroke-width="10"/>'
                   % (_n(x), _n(x), _n(frame.y(p90)), _n(frame.y(p10)), band_colour))
        out.append('<circle cx="%s" cy="%s" r="4" fill="%s"/>' % (_n(x), _n(frame.y(median)), line_colour))
    else:
        upper = " ".join("%s,%s" % (_n(frame.x(r[0])), _n(frame.y(r[3]))) for r in rows)
        lower = " ".join("%s,%s" % (_n(frame.x(r[0])), _n(frame.y(r[1]))) for r in reversed(rows))
        out.append('<polygon points="%s %s" fill="%s" fill-opacity="0.85"/>' % (upper, lower, band_colour))
        median = " ".join("%s,%s" % (_n(frame.x(r[0])), _n(frame.y(r[2]))) for r in rows)
        out.append('<polyline points="%s" fill="none" stroke="%s" stroke-width="2.2" stroke-linejoin="round"/>'
                   % (median, line_colour))
    legend = [("line", line_colour, "median over seeds"), ("band", band_colour, "10th to 90th percentile")]
    if target:
        legend.append(("dashed", "#2e7d4f", "target %d to %d" % target))
        outside = [r for r in rows if not target[0] <= r[2] <= target[1]]
        for level, _, median, _ in outside:
            out.append('<circle cx="%s" cy="%s" r="4" fill="#d62728"><title>level %d: median %s, outside the '
                       'target</title></circle>' % (_n(frame.x(level)), _n(frame.y(median)), level, _number(median)))
        if outside:
            legend.append(("dot", "#d62728", "median outside the target"))
    if log:
        legend.append(("none", "", "log scale"))
    out += _legend(legend)
    out += frame.close()
    return "\n".join(out)


def purchase_chart(runs, targets):
    """A dot per purchase: level on x, seed on y, coloured by what was bought; a red bar behind a
    gap longer than the target allows."""
    levels = max(len(r.levels) for r in runs)
    row_h = max(6, min(26, 420 // len(runs)))
    height = TOP + BOTTOM + row_h * len(runs)
    frame = Frame(height, levels, 0, 1)
    frame.plot_h = row_h * len(runs)
    out = ['<svg viewBox="0 0 %d %d" role="img" aria-label="purchases by level and seed">' % (W, height)]
    for level in _ticks(1, levels, 10):
        x = frame.x(level)
        out.append('<line class="grid" x1="%s" x2="%s" y1="%d" y2="%d"/>' % (_n(x), _n(x), TOP, TOP + frame.plot_h))
        out.append('<text class="tick" x="%s" y="%d" text-anchor="middle">%d</text>'
                   % (_n(x), TOP + frame.plot_h + 20, level))
    out.append('<text class="label" x="%d" y="%d" text-anchor="middle">level</text>' % (LEFT + frame.plot_w / 2,
                                                                                         height - 6))
    radius = max(2.0, min(5.0, row_h / 3, frame.plot_w / levels / 2.2))
    label_every = max(1, int(math.ceil(14 / row_h)))
    for i, r in enumerate(runs):
        y = TOP + row_h * (i + 0.5)
        if i % label_every == 0:
            out.append('<text class="tick" x="%d" y="%s" text-anchor="end">seed %d</text>' % (LEFT - 8, _n(y + 4),
                                                                                                r.seed))
        horizon = min(targets.gap_up_to_level, len(r.levels))
        spans = [(a, b) for a, b in purchase_gaps(r, horizon) if b - a > targets.gap_at_most]
        bought = r.purchase_levels(horizon)
        last = bought[-1] if bought else 0
        if horizon - last > targets.gap_at_most:
            spans.append((max(last, 1), horizon))
        for a, b in spans:
            out.append('<rect x="%s" y="%s" width="%s" height="%s" rx="2" fill="#d62728" fill-opacity="0.14">'
                       '<title>seed %d: levels %d to %d, longer than %d</title></rect>'
                       % (_n(frame.x(a)), _n(y - row_h * 0.42), _n(max(frame.x(b) - frame.x(a), 2)),
                          _n(row_h * 0.84), r.seed, a, b, targets.gap_at_most))
        for l in r.levels:
            for k, what in enumerate(l.bought):
                cx = frame.x(l.number) + (k - (len(l.bought) - 1) / 2) * radius * 1.6
                out.append('<circle cx="%s" cy="%s" r="%s" fill="%s"><title>seed %d, level %d: %s</title></circle>'
                           % (_n(cx), _n(y), _n(radius), COLOURS[what], r.seed, l.number, what))
    if targets.first_purchase_by <= levels:
        x = frame.x(targets.first_purchase_by)
        out.append('<line x1="%s" x2="%s" y1="%d" y2="%d" stroke="#555" stroke-dasharray="4 3"/>'
                   % (_n(x), _n(x), TOP - 4, TOP + frame.plot_h))
    out += _legend([("dot", COLOURS[w], w) for w in UPGRADES] +
                   [("band", "#f4c7c7", "gap longer than %d levels" % targets.gap_at_most),
                    ("dashed", "#555", "level %d (first purchase by)" % targets.first_purchase_by)])
    out.append('<rect class="frame" x="%d" y="%d" width="%d" height="%d"/>' % (LEFT, TOP, frame.plot_w, frame.plot_h))
    out.append("</svg>")
    return "\n".join(out)


def gap_chart(runs, targets):
    """How many gaps of each length (levels between consecutive purchases, up to upToLevel) the seeds
    have; bars beyond atMost in red."""
    gaps = [b - a for r in runs for a, b in purchase_gaps(r, min(targets.gap_up_to_level, len(r.levels)))]
    longest = max(gaps + [targets.gap_at_most + 1])
    width = max(1, int(math.ceil(longest / 60)))  # at most 60 bars
    bins = {}
    for g in gaps:
        bins[(g - 1) // width] = bins.get((g - 1) // width, 0) + 1
    count = (longest - 1) // width + 1
    top = max(bins.values()) if bins else 1
    height = 280
    frame = Frame(height, 1, 0, top * 1.08)
    out = ['<svg viewBox="0 0 %d %d" role="img" aria-label="gaps between purchases">' % (W, height)]
    for v in _ticks(frame.y_low, frame.y_high):
        y = frame.y(v)
        out.append('<line class="grid" x1="%d" x2="%d" y1="%s" y2="%s"/>' % (LEFT, W - RIGHT, _n(y), _n(y)))
        out.append('<text class="tick" x="%d" y="%s" text-anchor="end">%s</text>' % (LEFT - 8, _n(y + 4),
                                                                                      _label(v)))
    slot = frame.plot_w / count
    label_every = max(1, int(math.ceil(28 / slot)))
    for i in range(count):
        low, high = i * width + 1, (i + 1) * width
        x = LEFT + slot * i
        n = bins.get(i, 0)
        name = "%d" % low if width == 1 else "%d-%d" % (low, high)
        if n:
            colour = "#d62728" if high > targets.gap_at_most else "#4a7fb5"
            out.append('<rect x="%s" y="%s" width="%s" height="%s" fill="%s"><title>gap %s: %d</title></rect>'
                       % (_n(x + slot * 0.12), _n(min(frame.y(n), frame.y(0) - 3)), _n(slot * 0.76),
                          _n(max(frame.y(0) - frame.y(n), 3)), colour, name, n))
            if slot >= 24:
                out.append('<text class="tick" x="%s" y="%s" text-anchor="middle">%d</text>'
                           % (_n(x + slot / 2), _n(frame.y(n) - 5), n))
        if i % label_every == 0:
            out.append('<text class="tick" x="%s" y="%d" text-anchor="middle">%s</text>'
                       % (_n(x + slot / 2), TOP + frame.plot_h + 20, name))
    limit = LEFT + slot * (targets.gap_at_most / width)
    out.append('<line x1="%s" x2="%s" y1="%d" y2="%d" stroke="#2e7d4f" stroke-width="1.5" stroke-dasharray="5 3"/>'
               % (_n(limit), _n(limit), TOP, TOP + frame.plot_h))
    out.append('<text class="label" x="%d" y="%d" text-anchor="middle">levels from one purchase to the next</text>'
               % (LEFT + frame.plot_w / 2, height - 6))
    out += _legend([("band", "#4a7fb5", "within the target"), ("band", "#d62728", "longer than %d" %
                                                                 targets.gap_at_most),
                    ("dashed", "#2e7d4f", "at most %d" % targets.gap_at_most)])
    out.append('<rect class="frame" x="%d" y="%d" width="%d" height="%d"/>' % (LEFT, TOP, frame.plot_w, frame.plot_h))
    out.append("</svg>")
    return "\n".join(out), gaps


STYLE = """
body { margin: 0; background: #f4f5f7; color: #1d2330; font: 15px/1.45 "DejaVu Sans", Verdana, sans-serif; }
main { max-width: 1080px; margin: 0 auto; padding: 24px 20px 40px; }
h1 { font-size: 26px; margin: 8px 0 4px; }
h2 { font-size: 18px; margin: 0 0 2px; }
p.meta, p.note { color: #5a6273; margin: 0 0 14px; font-size: 13px; }
section { background: #fff; border-radius: 10px; box-shadow: 0 1px 3px rgba(20,30,50,.12);
          padding: 16px 20px 12px; margin: 16px 0; }
.overall { font-size: 17px; font-weight: bold; padding: 10px 14px; border-radius: 8px; margin: 14px 0 4px; }
.overall.met { background: #e3f3e8; color: #1e6b3c; }
.overall.missed { background: #fbe5e5; color: #a11d1d; }
table { border-collapse: collapse; width: 100%; font-size: 14px; }
th { text-align: left; color: #5a6273; font-weight: normal; border-bottom: 2px solid #dde1e8; padding: 6px 8px; }
td { border-bottom: 1px solid #eceef2; padding: 8px; vertical-align: top; }
td.num { text-align: right; font-variant-numeric: tabular-nums; }
.badge { display: inline-block; min-width: 62px; text-align: center; border-radius: 12px; padding: 1px 10px;
         font-weight: bold; font-size: 13px; }
.badge.met { background: #d7efdf; color: #1e6b3c; }
.badge.missed { background: #f8d4d4; color: #a11d1d; }
svg { width: 100%; height: auto; display: block; font-family: "DejaVu Sans", Verdana, sans-serif; }
svg .grid { stroke: #e6e8ee; }
svg .axis { stroke: #9aa1ad; }
svg .frame { fill: none; stroke: #9aa1ad; }
svg .tick { font-size: 12px; fill: #5a6273; }
svg .label { font-size: 13px; fill: #3a4150; }
svg .legend { font-size: 13px; fill: #3a4150; }
"""


def render_html(runs, targets, results, meta):
    """The whole page as one string: no script, no font, image or style sheet from anywhere else."""
    met = all(v.met for v in results)
    e = html.escape
    levels = max(len(r.levels) for r in runs)
    parts = ["<!DOCTYPE html>", '<html lang="en">', "<head>", '<meta charset="utf-8">',
             '<meta name="viewport" content="width=device-width, initial-scale=1">',
             "<title>Key Rings balance: %d seeds, %d levels</title>" % (len(runs), levels),
             "<style>%s</style>" % STYLE, "</head>", "<body>", "<main>",
             "<h1>Key Rings balance</h1>",
             '<p class="meta">%d seeds (%d to %d) &times; %d levels of the autoplayer &middot; %s</p>'
             % (len(runs), runs[0].seed, runs[-1].seed, levels, e(meta.get("line", ""))),
             '<div class="overall %s">%s</div>' % ("met" if met else "missed",
                                                  "Every target is met" if met else
                                                  "%d of %d targets not met" % (sum(not v.met for v in results),
                                                                                len(results)))]
    parts += ["<section>", "<h2>Verdict</h2>",
              '<p class="note">Targets from %s.</p>' % e(meta.get("targets", TARGETS_FILE)),
              "<table><tr><th>Target</th><th>Worst case</th><th>Misses</th><th>Verdict</th></tr>"]
    for v in results:
        parts.append('<tr><td>%s</td><td>%s</td><td>%s</td><td><span class="badge %s">%s</span></td></tr>'
                     % (e(v.target), e(v.worst), e(v.misses), "met" if v.met else "missed",
                        "met" if v.met else "not met"))
    parts.append("</table></section>")

    def section(title, note, svg):
        parts.extend(["<section>", "<h2>%s</h2>" % e(title), '<p class="note">%s</p>' % e(note), svg, "</section>"])

    section("Taps per level", "Taps the autoplayer needed to end each level, over the seeds; the green band is the "
            "range the median must stay in.", band_chart("taps per level", per_level(runs, "taps"), BAND_BLUE,
                                                         (targets.taps_min, targets.taps_max)))
    section("Income per level", "Money paid out for the keys on the rings at the end of each level.",
            band_chart("income per level", per_level(runs, "income"), BAND_GOLD))
    section("Money per level", "Money held after each level, once its reward is collected and its purchase made.",
            band_chart("money per level", per_level(runs, "money"), BAND_GREEN))
    section("Purchases", "Every upgrade each seed bought, by the level it was bought after (hover a dot for "
            "details); a red bar marks a stretch without a purchase longer than the target allows.",
            purchase_chart(runs, targets))
    svg, gaps = gap_chart(runs, targets)
    note = "Levels between consecutive purchases of a seed, up to level %d, over all seeds" % targets.gap_up_to_level
    if gaps:
        note += ": %d gaps, median %s, longest %d." % (len(gaps), _number(percentile(gaps, 0.5)), max(gaps))
    else:
        note += ": none (no seed bought twice)."
    section("Gaps between purchases", note, svg)

    parts += ["<section>", "<h2>Seeds</h2>",
              "<table><tr><th>Seed</th><th>Levels</th><th>Taps</th><th>Income</th><th>Money at the end</th>"
              "<th>Purchases</th><th>First purchase</th><th>Longest gap</th></tr>"]
    for r in runs:
        bought = r.purchase_levels()
        counts = {}
        for l in r.levels:
            for b in l.bought:
                counts[b] = counts.get(b, 0) + 1
        what = ", ".join("%d %s%s" % (counts[w], w, "" if counts[w] == 1 else "s") for w in UPGRADES
                         if w in counts) or "none"
        gaps = [b - a for a, b in purchase_gaps(r, None)]
        parts.append('<tr><td>%d</td><td class="num">%s</td><td class="num">%s</td><td class="num">%s</td>'
                     '<td class="num">%s</td><td>%s</td><td class="num">%s</td><td class="num">%s</td></tr>'
                     % (r.seed, "{:,}".format(len(r.levels)), "{:,}".format(sum(l.taps for l in r.levels)),
                        "{:,}".format(sum(l.income for l in r.levels)), "{:,}".format(r.levels[-1].money), e(what),
                        bought[0] if bought else "&ndash;",
                        max(gaps) if gaps else "&ndash;"))
    parts += ["</table></section>", "</main>", "</body>", "</html>", ""]
    return "\n".join(parts)


def summary_text(runs, targets, results, elapsed=None):
    """The text for standard output: a few figures, then the verdict, one target a line."""
    levels = max(len(r.levels) for r in runs)
    taps = per_level(runs, "taps")
    medians = [row[2] for row in taps]
    purchases = [len(r.purchase_levels()) for r in runs]
    money = [r.levels[-1].money for r in runs]
    gaps = [b - a for r in runs for a, b in purchase_gaps(r, None)]
    lines = ["Key Rings balance: %d seeds x %d levels" % (len(runs), levels)
             + (", %.1f s" % elapsed if elapsed is not None else ""),
             "  median taps per level: %s to %s (overall median %s)"
             % (_number(min(medians)), _number(max(medians)), _number(percentile(medians, 0.5))),
             "  purchases per seed: median %s (%d to %d); gaps between purchases: median %s, longest %s"
             % (_number(percentile(purchases, 0.5)), min(purchases), max(purchases),
                _number(percentile(gaps, 0.5)) if gaps else "-", max(gaps) if gaps else "-"),
             "  money after level %d: median %s (%d to %d)" % (levels, _number(percentile(money, 0.5)), min(money),
                                                               max(money)),
             "Verdict:"]
    for v in results:
        lines.append("  %-8s %s: %s; %s" % ("met" if v.met else "NOT MET", v.target, v.worst, v.misses))
    return "\n".join(lines)


# ---------------------------------------------------------------------------------------------
# Running the autoplayer

def run_seeds(binary, seeds, levels, jobs, timeout):
    """Runs the autoplayer for each seed, at most jobs at once, each with a fresh data directory.
    Returns the runs in seed order; raises BalanceError naming every seed that failed."""
    root = tempfile.mkdtemp(prefix="keyrings-balance-")
    try:
        pending, active, outputs, problems = list(seeds), {}, {}, []
        while pending or active:
            while pending and len(active) < jobs:
                seed = pending.pop(0)
                data = os.path.join(root, "seed-%d" % seed)
                os.mkdir(data)
                out = open(os.path.join(root, "seed-%d.out" % seed), "w+b")
                err = open(os.path.join(root, "seed-%d.err" % seed), "w+b")
                try:
                    process = subprocess.Popen([binary, "--headless", "--autoplay", "--levels", str(levels),
                                                "--seed", str(seed), "--data-dir", data],
                                               stdin=subprocess.DEVNULL, stdout=out, stderr=err)
                except OSError as e:
                    out.close()
                    err.close()
                    for p, _, _, _ in active.values():
                        p.kill()
                        p.wait()
                    raise BalanceError("cannot run %s: %s" % (binary, e.strerror))
                active[seed] = (process, out, err, time.monotonic())
            time.sleep(0.05)
            for seed, (process, out, err, started) in list(active.items()):
                status = process.poll()
                if status is None and time.monotonic() - started > timeout:
                    process.kill()
                    process.wait()
                    problems.append("seed %d: the autoplayer did not finish within %d s" % (seed, timeout))
                elif status is None:
                    continue
                del active[seed]
                out.seek(0)
                err.seek(0)
                text = out.read().decode("utf-8", "replace")
                errors = err.read().decode("utf-8", "replace").strip().splitlines()
                out.close()
                err.close()
                shutil.rmtree(os.path.join(root, "seed-%d" % seed), ignore_errors=True)
                if status is None:
                    continue
                if status != 0:
                    why = "; ".join(errors[-3:]) or "no message"
                    problems.append("seed %d: %s exited with status %d: %s" % (seed, binary, status, why[:400]))
                    continue
                outputs[seed] = text
        if problems:
            raise BalanceError(sorted(problems, key=lambda p: int(p.split(":")[0].split()[1])))
        runs, problems = [], []
        for seed in seeds:
            try:
                runs.append(parse_run(seed, outputs[seed], levels))
            except BalanceError as e:
                problems += e.problems
        if problems:
            raise BalanceError(problems)
        return runs
    finally:
        shutil.rmtree(root, ignore_errors=True)


def whole(low, high):
    def parse(text):
        if not re.fullmatch(r"[0-9]+", text) or not low <= int(text) <= high:
            raise argparse.ArgumentTypeError("must be a whole number from %d to %d (found %r)" % (low, high, text))
        return int(text)
    return parse


def nonempty(text):
    if not text:
        raise argparse.ArgumentTypeError("must not be empty")
    return text


def parse_arguments(argv):
    parser = argparse.ArgumentParser(prog="scripts/balance", allow_abbrev=False,
                                     description="Autoplays seeds 1..N for M levels and judges the balance "
                                                 "against assets/balance.json.")
    parser.add_argument("--seeds", type=whole(1, MAX_SEEDS), default=10, help="seeds 1..N (default 10)")
    parser.add_argument("--levels", type=whole(1, MAX_LEVELS), default=100, help="levels per seed (default 100)")
    parser.add_argument("--out", type=nonempty, default=os.path.join(ROOT, "build", "balance"),
                        help="directory of balance.html (default build/balance)")
    parser.add_argument("--binary", type=nonempty, default=os.environ.get("KEYRINGS_BALANCE_BINARY") or
                        os.path.join(ROOT, "build", "release", "app", "keyrings"),
                        help="the keyrings to run (default $KEYRINGS_BALANCE_BINARY, else the release build's)")
    parser.add_argument("--jobs", type=whole(1, 1024), default=os.cpu_count() or 1,
                        help="runs at once (default: one per core)")
    parser.add_argument("--check", action="store_true", help="only check the command line and the targets")
    return parser.parse_args(argv)


def main(argv=None):
    args = parse_arguments(sys.argv[1:] if argv is None else argv)  # exits with 2 on a bad command line
    started = time.monotonic()
    try:
        directory = assets_dir()
        targets = load_targets(directory)
        if args.check:
            return 0
        if not (os.path.isfile(args.binary) and os.access(args.binary, os.X_OK)):
            raise BalanceError("no keyrings program at %s" % args.binary)
        try:
            os.makedirs(args.out, exist_ok=True)
        except OSError as e:
            raise BalanceError("--out %s: cannot make the directory: %s" % (args.out, e.strerror))
        version = subprocess.run([args.binary, "--version"], stdin=subprocess.DEVNULL, capture_output=True,
                                 timeout=60).stdout.decode("utf-8", "replace").strip().splitlines()
        runs = run_seeds(args.binary, list(range(1, args.seeds + 1)), args.levels, args.jobs,
                         timeout=120 + 3 * args.levels)
        elapsed = time.monotonic() - started
        results = verdicts(runs, targets)
        meta = {"line": "%s \u00b7 %s \u00b7 %.1f s" % (version[0] if version else "keyrings",
                                                          time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()), elapsed),
                "targets": os.path.join(directory, TARGETS_FILE)}
        page = os.path.join(args.out, "balance.html")
        temporary = page + ".partial"
        with open(temporary, "w", encoding="utf-8") as f:
            f.write(render_html(runs, targets, results, meta))
        os.replace(temporary, page)
    except BalanceError as e:
        for line in e.problems:
            print("balance: " + line, file=sys.stderr)
        return 2
    except (OSError, subprocess.SubprocessError) as e:
        print("balance: %s" % e, file=sys.stderr)
        return 2
    print(summary_text(runs, targets, results, elapsed))
    print("Page: %s" % page)
    return 0 if all(v.met for v in results) else 1


if __name__ == "__main__":
    sys.exit(main())
