#!/usr/bin/python3
"""A screen reader's view of the program, through pyatspi on the accessibility bus the test
runs: what a test asks is one command, whose findings go to standard output a line each.

  tree              the application's windows and controls, once its dialog is there
  events COUNT      'ready', then the focus and window events as they come, COUNT of them
  until NAME        the same, until the focus comes to the object of that name
  set VALUE         sets the spin button's value, then prints its value and text
  press NAME        the default action of the button of that name
"""

import sys
import time

import pyatspi

BOUND = 20  # seconds: a fault's limit, never a wait for something to happen

STATES = [
    pyatspi.STATE_ACTIVE, pyatspi.STATE_ENABLED, pyatspi.STATE_FOCUSABLE,
    pyatspi.STATE_FOCUSED, pyatspi.STATE_IS_DEFAULT, pyatspi.STATE_SHOWING,
]


def applications():
    desktop = pyatspi.Registry.getDesktop(0)
    return [a for a in desktop if a is not None and a.name == "trelvo"]


def dialog():
    """The program's dialog with all its controls, waiting for it to come up."""
    end = time.monotonic() + BOUND
    while time.monotonic() < end:
        for app in applications():
            for window in app:
                if window is not None and window.getRole() == pyatspi.ROLE_DIALOG \
                        and window.childCount == 5:
                    return app, window
        time.sleep(0.05)
    sys.exit("no dialog of the program on the bus")


def describe(a):
    states = a.getState()
    line = "%s|%s|%s" % (a.getRoleName(), a.name,
                         ",".join(pyatspi.stateToString(s) for s in STATES
                                  if states.contains(s)))
    try:
        v = a.queryValue()
        line += "|%g..%g=%g" % (v.minimumValue, v.maximumValue, v.currentValue)
    except NotImplementedError:
        pass
    return line


def find(window, role, name=None):
    for child in window:
        if child.getRole() == role and (name is None or child.name == name):
            return child
    sys.exit("no %s named %s" % (role, name))


def tree():
    app, window = dialog()
    print(describe(app))
    print(describe(window))
    for child in window:
        print(describe(child))
        if child.getRole() == pyatspi.ROLE_SPIN_BUTTON:
            labels = [t.name for r in child.getRelationSet()
                      if r.getRelationType() == pyatspi.RELATION_LABELLED_BY
                      for t in (r.getTarget(i) for i in range(r.getNTargets()))]
            print("labelled by|%s" % ",".join(labels))
    x, y, w, h = find(window, pyatspi.ROLE_SPIN_BUTTON).queryComponent().getExtents(
        pyatspi.WINDOW_COORDS)
    print("spin button in the window|%d,%d %dx%d" % (x, y, w, h))


def events(count, until=None):
    from gi.repository import GLib
    dialog()
    seen = []

    def heard(event):
        if event.type.startswith("object:state-changed:focused"):
            if event.detail1 != 1:
                return
            line = "focus|%s|%s" % (event.source.getRoleName(), event.source.name)
            try:
                line += "|%g" % event.source.queryValue().currentValue
            except NotImplementedError:
                pass
        else:
            line = "%s|%s" % (event.type.rstrip(":"), event.source.name)
        print(line, flush=True)
        seen.append(line)
        done = line.startswith("focus|") and line.split("|")[2] == until if until \
            else len(seen) >= count
        if done:
            seen.append(None)
            pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(
        heard, "object:state-changed:focused", "window:activate", "window:deactivate")
    print("ready", flush=True)
    GLib.timeout_add_seconds(BOUND * 2, lambda: pyatspi.Registry.stop())
    pyatspi.Registry.start()
    return 0 if seen and seen[-1] is None else 1


def set_value(value):
    _, window = dialog()
    spin = find(window, pyatspi.ROLE_SPIN_BUTTON)
    spin.queryValue().currentValue = value
    print("value|%g|%s" % (spin.queryValue().currentValue, spin.queryText().getText(0, -1)))


def press(name):
    _, window = dialog()
    button = find(window, pyatspi.ROLE_PUSH_BUTTON, name)
    action = button.queryAction()
    print("pressed|%s|%s" % (action.getName(0), action.doAction(0)))


def main(args):
    command = args[0]
    if command == "tree":
        tree()
    elif command == "events":
        return events(int(args[1]))
    elif command == "until":
        return events(0, until=args[1])
    elif command == "set":
        set_value(float(args[1]))
    elif command == "press":
        press(args[1])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
