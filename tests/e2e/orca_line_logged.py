#!/usr/bin/python3
"""Debian's Orca, started as its own launcher starts it, but for a test: speech and braille off,
its debug log written a line at a time (so that a test reads what it would have said as it says
it), and none of the launcher's dealings with other Orca processes of the user (it refuses to
start beside one, or kills them): tests and other sessions run beside each other.

  orca_line_logged.py DEBUG-FILE PREFERENCES-FOLDER
"""

import sys

from orca import debug

debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(sys.argv[1], "w", buffering=1)

from orca import orca  # noqa: E402 (after the debug settings, which it reads as it loads)

manager = orca.getSettingsManager()
if not manager:
    sys.exit("no settings manager")
manager.activate(sys.argv[2], {"enableSpeech": False, "enableBraille": False})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
