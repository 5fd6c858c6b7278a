# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader gets from the game over AT-SPI.

  readers.py listen FILE   records the events that make Orca speak, one JSON object a line,
                           until it is stopped; writes FILE.ready once it listens
  readers.py tree FILE     writes the game's accessibility tree as JSON
  readers.py names NAME... waits until NAME... are among the names of the windows and their
                           buttons, then prints those names, one a line; exits with 1 and
                           prints the names found when they never are
  readers.py heard EVENTS active [TITLE]
  readers.py heard EVENTS said TRACE
  readers.py heard EVENTS focus NAME...
  readers.py heard EVENTS notice TEXT
                           waits until the events recorded so far hold the game's window (or
                           the window TITLE) activated, as many notifications as the journal's notice and the tour
                           that zufta-sim traces make, the keyboard landing on the buttons NAME...
                           last, in turn, or a notification that begins with TEXT
  readers.py check EVENTS TREE TRACE
                           checks them against the journal's notice and the tour that zufta-sim
                           traces from the seed
Each command but check waits, up to PATIENCE seconds, for what it looks for to be there: the
bridge fills the tree in while the window comes up.
"""
import json
import signal
import sys
import time

PATIENCE = 30

RANKS = ["шестёрка", "семёрка", "восьмёрка", "девятка", "десятка", "валет", "дама", "король", "туз"]
SUITS = ["пик", "червей", "бубён", "треф"]
VALUES = [6, 7, 8, 9, 10, 2, 3, 4, 11]
OUTCOMES = {"PlayerWon": "Поздравляем, вы победили!", "ComputerWon": "Увы, но вы проиграли!",
            "Tie": "Надо же, ничья??"}
TITLE = 'Карточная игра "Зуфта"'
# The status bar's notice of the journal that readers_test.sh writes with a damaged line; heard
# as the window comes, before the first card.
DAMAGED = "Журнал туров: пропущено повреждённых строк: 1"


def within(what, probe, last=lambda: None):
    """probe() until it gives something true, PATIENCE seconds at most; exits when it never does,
    after printing last()."""
    end = time.monotonic() + PATIENCE
    while True:
        try:
            found = probe()
        except Exception:  # the game's objects change under a walk of the tree
            found = None
        if found:
            return found
        if time.monotonic() > end:
            print(f"FAIL: no {what} within {PATIENCE} s")
            last()
            sys.exit(1)
        time.sleep(0.1)


def describe(obj):
    import pyatspi
    try:
        return {"role": obj.getRoleName(), "name": obj.name or "",
                "states": [pyatspi.stateToString(s) for s in obj.getState().getStates()]}
    except Exception as error:  # an object gone meanwhile
        return {"role": "?", "name": "", "states": [], "error": str(error)}


def listen(path):
    import pyatspi
    out = open(path, "w", encoding="utf-8")

    def record(event):
        entry = {"type": event.type, "detail1": event.detail1}
        entry.update(describe(event.source))
        out.write(json.dumps(entry, ensure_ascii=False) + "\n")
        out.flush()

    # What Orca 43 acts on: focus, window activation, the showing of notifications and alerts.
    for kind in ["window:activate", "object:state-changed:focused",
                 "object:state-changed:showing"]:
        pyatspi.Registry.registerEventListener(record, kind)
    signal.signal(signal.SIGTERM, lambda *_: pyatspi.Registry.stop())
    open(path + ".ready", "w").close()
    pyatspi.Registry.start()


def tree(path):
    import pyatspi

    def walk(obj):
        node = describe(obj)
        node["children"] = [walk(obj.getChildAtIndex(i)) for i in range(obj.childCount)]
        return node

    def game():
        desktop = pyatspi.Registry.getDesktop(0)
        windows = [app.getChildAtIndex(i) for app in desktop if app is not None
                   for i in range(app.childCount)]
        return [walk(w) for w in windows if w is not None and w.name == TITLE]

    json.dump(within("window of the game in the tree", game), open(path, "w", encoding="utf-8"),
              ensure_ascii=False, indent=1)


def names(wanted):
    import pyatspi

    def buttons(obj):
        found = [obj.name] if obj.getRole() == pyatspi.ROLE_PUSH_BUTTON else []
        for i in range(obj.childCount):
            found += buttons(obj.getChildAtIndex(i))
        return found

    def windows():
        found = []
        for app in pyatspi.Registry.getDesktop(0):
            for i in range(app.childCount if app is not None else 0):
                window = app.getChildAtIndex(i)
                found += [window.name] + buttons(window)
        return found

    def found_all():
        found = windows()
        return found if all(name in found for name in wanted) else None

    def print_found():
        try:
            print("\n".join(windows()))
        except Exception as error:
            print(f"(no tree: {error})")

    print("\n".join(within(" and ".join(wanted), found_all, print_found)))


def points(n):
    if n % 10 == 1 and n % 100 != 11:
        return f"{n} очко"
    if 2 <= n % 10 <= 4 and not 12 <= n % 100 <= 14:
        return f"{n} очка"
    return f"{n} очков"


def expected_speech(trace):
    """The notifications of the run: the journal's notice, then of the traced tours each card
    dealt, then the outcome."""
    said, score = [DAMAGED], {"player": 0, "computer": 0}
    for effect in trace:
        if effect["effect"] == "NewTour" or (effect["effect"] == "SetWidth"):
            score = {"player": 0, "computer": 0}
        if effect["effect"] == "PaintCard":
            card, side = effect["card"], effect["side"]
            score[side] += VALUES[card % 9]
            who = "Вам" if side == "player" else "Компьютеру"
            said.append(f"{who}: {RANKS[card % 9]} {SUITS[card // 9]}, {points(score[side])}.")
        if effect["effect"] == "ShowOutcome":
            said.append(OUTCOMES[effect["outcome"]])
    return said


def read_events(path):
    # The listener may be half way through a line.
    with open(path, encoding="utf-8") as lines:
        return [json.loads(line) for line in lines if line.endswith("\n")]


def spoken_in(events):
    return [e["name"] for e in events if e["role"] == "notification"
            and e["type"] == "object:state-changed:showing" and e["detail1"] == 1]


def focused_in(events):
    landed = [e["name"] for e in events
              if e["type"] == "object:state-changed:focused" and e["detail1"] == 1]
    # Qt may report the focus leaving a button and coming back to it; what a player follows is
    # the order of the distinct buttons that take the keyboard.
    return [name for i, name in enumerate(landed) if i == 0 or name != landed[i - 1]]


def heard(events_path, what, *arguments):
    if what == "active":
        title = arguments[0] if arguments else TITLE
        within(f"activation of the window '{title}'", lambda: [
            e for e in read_events(events_path)
            if e["type"] == "window:activate" and e["name"] == title])
    elif what == "said":
        trace = [json.loads(line) for line in open(arguments[0], encoding="utf-8")]
        expected = expected_speech(trace)
        # As many notifications as the tour makes; check says whether they are the right ones.
        within(f"{len(expected)} notifications of the tour",
               lambda: len(spoken_in(read_events(events_path))) >= len(expected))
    elif what == "focus":
        wanted = list(arguments)
        within(f"keyboard on {' then '.join(wanted)}",
               lambda: focused_in(read_events(events_path))[-len(wanted):] == wanted)
    elif what == "notice":
        within(f"notification '{arguments[0]}...'", lambda: [
            name for name in spoken_in(read_events(events_path))
            if name.startswith(arguments[0])])
    else:
        sys.exit(f"readers.py: nothing to hear as '{what}'")


def check(events_path, tree_path, trace_path):
    events = read_events(events_path)
    trace = [json.loads(line) for line in open(trace_path, encoding="utf-8")]
    game = json.load(open(tree_path, encoding="utf-8"))
    failures = []

    def expect(ok, what):
        if not ok:
            failures.append(what)

    activated = [e for e in events if e["type"] == "window:activate" and e["name"] == TITLE]
    expect(activated and all(e["role"] == "frame" for e in activated),
           f"the window activates as a frame: {activated}")

    spoken = spoken_in(events)
    expected = expected_speech(trace)
    expect(spoken == expected, f"notifications {spoken}, expected {expected}")

    focused = focused_in(events)
    expect(focused[-2:] == ["Следующий тур", "Взять карту"],
           f"the keyboard goes to the next tour after the pass, then to taking: {focused}")

    expect(len(game) == 1, "the window is in the tree once")
    everything = []

    def flatten(node):
        everything.append(node)
        for child in node["children"]:
            flatten(child)

    for window in game:
        expect(window["role"] == "frame", f"the window is a frame, not a {window['role']}")
        flatten(window)
    unnamed = [n["role"] for n in everything if not n["name"] and n["role"] != "separator"]
    expect(not unnamed, f"unnamed objects: {unnamed}")
    names = [n["name"] for n in everything]
    for caption in ["Ваши очки:", "Очки компьютера:", "Туров сыграно:", "Ваших побед:",
                    "Побед компа:"]:
        expect(caption not in names, f"the caption {caption} is read apart from its number")
        expect(sum(name.startswith(caption + " ") for name in names) == 1,
               f"{caption} is read with its number once")
    expect("Колода: 5 карт рубашкой вверх" in names, f"the deck gives its backs: {names}")
    # The status bar is read by what it shows, the notice while it is up; its label not apart.
    bars = [n for n in everything if n["role"] == "status bar"]
    expect(len(bars) == 1 and not bars[0]["children"]
           and bars[0]["name"] in [DAMAGED, "Строка состояния"],
           f"the status bar named with its text alone: {bars}")

    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print(f"PASS: {len(spoken)} notifications, the window a frame, {len(everything)} objects "
              "named, each caption read once, the keyboard on an available action")
    return 1 if failures else 0


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "listen":
        listen(sys.argv[2])
    elif command == "tree":
        tree(sys.argv[2])
    elif command == "names":
        names(sys.argv[2:])
    elif command == "heard":
        heard(*sys.argv[2:])
    else:
        sys.exit(check(*sys.argv[2:5]))
